#ifndef TESTLEASE_H
#define TESTLEASE_H

#include <QString>

// The hold of a program on the test it records: an exclusive lock on a file
// beside the archive file, named by the test's uuid. Another program on the
// same folder sees the test is live and leaves it alone (never offers it as
// left open by a crash); the system lets go of the lock when the holder ends,
// whether it closed the test or crashed.
class TestLease
{
public:
    // Takes the lease; held() says whether it was got.
    TestLease(const QString &archiveFile, const QString &uuid);
    // Lets go and removes the file.
    ~TestLease();
    TestLease(const TestLease &) = delete;
    TestLease &operator=(const TestLease &) = delete;

    bool held() const { return m_fd >= 0; }

    // Whether another program holds the test's lease now.
    static bool heldElsewhere(const QString &archiveFile, const QString &uuid);

private:
    static QString pathOf(const QString &archiveFile, const QString &uuid);

    QString m_path;
    int m_fd = -1;
};

#endif
