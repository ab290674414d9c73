#ifndef ARCHIVETASK_H
#define ARCHIVETASK_H

#include "archiveconfig.h"
#include "testarchive.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QtConcurrent>

#include <functional>

// What a read of the archive gave: its value, or why there is none.
template <typename Value> struct ArchiveResult
{
    bool ok = false;
    QString error;
    Value value{};
};

// Reads (and small writes such as the recovered state) run on a pool
// thread through a connection of their own, so that neither a large test
// nor a slow server holds up the window. The answer comes back on the
// receiver's thread, and not at all once the receiver is gone.
namespace ArchiveTask {

enum class Where {
    Configured, // the server when archive.ini names one, else the file
    LocalFile   // the file on this bench, which holds every test recorded here
};

// A connection name no other task uses.
QString connectionName();

template <typename Value>
void run(const ArchiveConfig &config, Where where, QObject *receiver,
         std::function<bool(TestArchive &, Value *)> read,
         std::function<void(const ArchiveResult<Value> &)> done)
{
    auto *watcher = new QFutureWatcher<ArchiveResult<Value>>(receiver);
    QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, done] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([config, where, read] {
        ArchiveResult<Value> result;
        TestArchive archive(connectionName());
        const bool opened =
            where == Where::LocalFile ? archive.openLocal(config) : archive.open(config);
        result.ok = opened && read(archive, &result.value);
        if (!result.ok)
            result.error = archive.errorString();
        archive.close();
        return result;
    }));
}

}

#endif
