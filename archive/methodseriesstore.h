#ifndef METHODSERIESSTORE_H
#define METHODSERIESSTORE_H

#include "seriesmember.h"
#include "signaturestore.h"
#include "testmethod.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The archive's methods and series over one open connection, SQLite or
// PostgreSQL. Every change to a method or a series goes through this class,
// each in a transaction of its own that starts with its write, so two benches
// (or the window and the command line) changing at once are taken one after
// the other. Every value is bound.
//
// A method's versions are kept for good: a test names the version it ran
// under, so deleting a method only hides it from the list. A locked method is
// changed, unlocked or deleted only when the caller says the administrator
// password was given (adminAllowed); otherwise the change is refused and
// refusedAsLocked() tells so. A released series (or test) is changed only
// by a correction, which clears the release; refusedAsReleased() tells of a
// change refused for want of one.
class MethodSeriesStore
{
public:
    struct SeriesInfo
    {
        qint64 id = 0;
        QString name;
        qint64 methodId = 0;
        QString methodName;
        QDateTime created; // UTC
        int tests = 0;
    };

    explicit MethodSeriesStore(const QSqlDatabase &db);

    QString lastError() const { return m_error; }
    bool refusedAsLocked() const { return m_refusedAsLocked; }
    bool refusedAsReleased() const { return m_refusedAsReleased; }

    // The latest version of every method not deleted, by name.
    QVector<TestMethod> methods();
    // Version 0: the latest. False with an empty lastError when there is none.
    bool method(const QString &name, int version, TestMethod *method);
    bool method(qint64 id, int version, TestMethod *method);
    // Every version of a method, by number.
    QHash<int, TestMethod> versions(qint64 id);
    // Saves the method under its name as its next version (a new method gets
    // version 1; a deleted one of that name comes back). A definition equal to
    // the latest makes no new version. Sets the method's id, version and lock.
    bool saveMethod(TestMethod *method, bool adminAllowed);
    bool setLocked(const QString &name, bool locked, bool adminAllowed);
    bool deleteMethod(const QString &name, bool adminAllowed);

    QVector<SeriesInfo> series();
    bool series(const QString &name, SeriesInfo *info);
    // 0 on failure (a name taken, an unknown method).
    qint64 createSeries(const QString &name, qint64 methodId);
    // Gives the test the next specimen number of the series; a test already in
    // the series keeps its number, one in another series is refused.
    bool addTest(qint64 seriesId, const QString &testUuid, int *number,
                 const SignatureStore::Correction &correction = {});
    // Changes the test and the series: refused when either is released,
    // unless it is a correction.
    bool setValidity(qint64 seriesId, const QString &testUuid, bool valid, const QString &reason,
                     const SignatureStore::Correction &correction = {});
    // The series' tests the archive holds, by number, with their stored results.
    bool members(qint64 seriesId, QVector<SeriesMember> *members);

private:
    bool fail(const QSqlQuery &query);
    bool fail(const QString &message);
    bool exec(QSqlQuery &query);
    bool begin();
    bool commit();
    void rollback();
    // Reads the method row; false with an empty error when there is none.
    bool methodRow(const QString &name, qint64 *id, bool *locked, bool *deleted, int *latest);
    bool refuseLocked(const QString &name);
    bool loadVersion(qint64 id, int version, TestMethod *method);
    // Inside the open transaction: the series (and the test, if given) may change.
    bool mayChange(qint64 seriesId, const QString &testUuid,
                   const SignatureStore::Correction &correction);

    QSqlDatabase m_db;
    QString m_error;
    bool m_refusedAsLocked = false;
    bool m_refusedAsReleased = false;
    bool m_inTransaction = false;
};

#endif
