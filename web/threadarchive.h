#ifndef THREADARCHIVE_H
#define THREADARCHIVE_H

#include "archiveconfig.h"

#include <QString>
#include <QThreadStorage>

class TestArchive;

// The archive for the server's worker threads: each thread reads through a
// connection of its own, opened on its first request, as a database
// connection belongs to the thread that opened it.
class ThreadArchive
{
public:
    explicit ThreadArchive(const ArchiveConfig &config) : m_config(config) {}
    // The threads that read through it other than the calling one must have ended.
    ~ThreadArchive() { reset(); }
    ThreadArchive(const ThreadArchive &) = delete;
    ThreadArchive &operator=(const ThreadArchive &) = delete;

    // The calling thread's archive; null with the reason when it cannot be opened.
    TestArchive *archive(QString *error);
    // After a failure other than a missing test: the next request opens anew,
    // so a server that went away and came back is read again.
    void reset();

    const ArchiveConfig &config() const { return m_config; }

private:
    ArchiveConfig m_config;
    QThreadStorage<TestArchive *> m_archives;
};

#endif
