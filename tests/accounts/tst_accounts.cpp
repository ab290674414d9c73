/*
 * Tests the accounts of a bench and its audit trail: what each role may do, how the first account
 * is made, how failed logins lock an account, and whether changed or deleted trail entries are
 * found. Every test starts on a local database that init() opens and cleanup() closes. The
 * tampering cases share one table of SQL statements and one check, used on that database and on a
 * PostgreSQL server. The last test takes the server away and brings it back to see that waiting
 * entries arrive in order.
 */
#include "accountpassword.h"
#include "accountrole.h"
#include "accountstore.h"
#include "archivedatabase.h"
#include "archiveservice.h"
#include "archivewriter.h"
#include "testarchive.h"
#include "audittrail.h"
#include "postgresserver.h"
#include "scopedworkdir.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

using AccountRole::Permission;
using AccountRole::Role;

const QString Admin = QStringLiteral("admin");
const QString AdminPassword = QStringLiteral("correct horse");

Account accountNamed(const QString &name, Role role)
{
    Account a;
    a.name = name;
    a.fullName = name + QStringLiteral(" full");
    a.role = role;
    return a;
}

// Five entries: seq 1 .. 5.
bool appendFive(const QSqlDatabase &db)
{
    AuditTrail trail(db);
    for (int i = 1; i <= 5; ++i) {
        AuditEntry e;
        e.who = QStringLiteral("tester");
        e.objectType = QString::fromLatin1(AuditEntry::Setting);
        e.objectId = QStringLiteral("external_kerroin");
        e.action = QStringLiteral("changed");
        // Entry i changes i to i + 1, so entry 3 reads 3 to 4, and the 9 that a tampering case
        // writes there is a real change.
        e.oldValue = QString::number(i);
        e.newValue = QString::number(i + 1);
        // append() fills in the number it gave; checking it here makes sure that the statements in
        // tamperCases() hit the entry they mean.
        if (!trail.append(&e) || e.seq != i) {
            qWarning("%s", qPrintable(trail.lastError()));
            return false;
        }
    }
    return true;
}

}

// Qt Test calls init() and cleanup() around every data row, so no row sees what an earlier one
// stored, and takes a test's rows from the slot with the _data ending.
class TestAccounts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rolePermits_data();
    void rolePermits();
    void firstAccountIsAdministratorsAndSwitchesTheBench();
    void lockOutDelayGrows();
    void tamperedLocalTrailBreaksAtTheEntry_data();
    void tamperedLocalTrailBreaksAtTheEntry();
    void tamperedServerTrailBreaksAtTheEntry_data();
    void tamperedServerTrailBreaksAtTheEntry();
    void benchEntriesReachTheServerTrailOnceItAnswers();

private:
    QScopedPointer<ScopedWorkDir> m_dir;
    QSqlDatabase m_db;
};

void TestAccounts::init()
{
    m_dir.reset(new ScopedWorkDir);
    QString error;
    QVERIFY2(ArchiveDatabase::openLocal(m_dir->filePath(QStringLiteral("tests.sqlite")),
                                        QStringLiteral("accounts test"), &m_db, &error),
             qPrintable(error));
}

void TestAccounts::cleanup()
{
    // The database file lies in the directory, so its connection is closed before the directory
    // object goes.
    ArchiveDatabase::close(&m_db);
    m_dir.reset();
}

void TestAccounts::rolePermits_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QList<int>>("allowed");
    const auto all = [](std::initializer_list<Permission> list) {
        QList<int> ints;
        for (const Permission p : list)
            ints << int(p);
        return ints;
    };
    QTest::newRow("operator") << int(Role::Operator) << all({Permission::RecordTests});
    QTest::newRow("supervisor")
        << int(Role::Supervisor)
        << all({Permission::RecordTests, Permission::EditMethods, Permission::InvalidateTests,
                Permission::Release, Permission::ViewAudit});
    QTest::newRow("administrator")
        << int(Role::Administrator)
        << all({Permission::RecordTests, Permission::EditMethods, Permission::InvalidateTests,
                Permission::Release, Permission::ViewAudit, Permission::Calibrate,
                Permission::ManageAccounts});
}

void TestAccounts::rolePermits()
{
    QFETCH(int, role);
    QFETCH(QList<int>, allowed);
    // Runs through the whole range by number, so a permission missing from the allowed list must
    // be denied; this relies on RecordTests being the first and ManageAccounts the last.
    for (int p = int(Permission::RecordTests); p <= int(Permission::ManageAccounts); ++p)
        QVERIFY2(AccountRole::permits(Role(role), Permission(p)) == allowed.contains(p),
                 qPrintable(QStringLiteral("permission %1").arg(p)));
    Role parsed = Role::Operator;
    QVERIFY(AccountRole::fromName(AccountRole::name(Role(role)), &parsed));
    QCOMPARE(int(parsed), role);
}

void TestAccounts::firstAccountIsAdministratorsAndSwitchesTheBench()
{
    AccountStore store(m_db);
    QVERIFY(!store.hasAccounts());
    // The password is good enough here, so the refusal comes from the role: the first account must
    // be an administrator.
    QVERIFY(!store.create(accountNamed(QStringLiteral("op"), Role::Operator), AdminPassword,
                          QStringLiteral("labuser")));
    QVERIFY(store.lastError().contains("administrator"));
    QVERIFY(!store.hasAccounts());
    QVERIFY(!store.create(accountNamed(Admin, Role::Administrator), QStringLiteral("short"),
                          QStringLiteral("labuser")));
    QVERIFY2(store.create(accountNamed(Admin, Role::Administrator), AdminPassword,
                          QStringLiteral("labuser")),
             qPrintable(store.lastError()));
    QVERIFY(store.hasAccounts());
    QVERIFY(!store.create(accountNamed(Admin, Role::Operator), AdminPassword, Admin));
    QVERIFY(store.create(accountNamed(QStringLiteral("op"), Role::Operator), AdminPassword, Admin));
    // The only administrator cannot lose the role, nor be deactivated.
    QVERIFY(!store.setRole(Admin, Role::Supervisor, Admin));
    QVERIFY(!store.setActive(Admin, false, Admin));
    QVERIFY(store.setRole(QStringLiteral("op"), Role::Supervisor, Admin));

    AuditTrail trail(m_db);
    const QVector<AuditEntry> entries = trail.list(AuditTrail::Filter());
    // Three successful calls leave four entries, since the first also records that accounts were
    // enabled; the refused ones leave none. The list runs from the oldest entry, with the role
    // change last at index 3.
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0).who, QStringLiteral("labuser"));
    QCOMPARE(entries.at(0).objectId, Admin);
    QCOMPARE(entries.at(1).objectType, QString::fromLatin1(AuditEntry::Bench));
    QCOMPARE(entries.at(1).action, QStringLiteral("accounts enabled"));
    QCOMPARE(entries.at(3).oldValue, QStringLiteral("operator"));
    QCOMPARE(entries.at(3).newValue, QStringLiteral("supervisor"));
    QVERIFY(trail.verify().intact);

    // The password is stored as an Argon2id string only.
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("SELECT password_hash FROM accounts WHERE name = 'admin'")));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toString().startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!q.value(0).toString().contains(AdminPassword));
}

void TestAccounts::lockOutDelayGrows()
{
    AccountStore store(m_db);
    QVERIFY(store.create(accountNamed(Admin, Role::Administrator), AdminPassword, Admin));
    // The time is passed to logIn(), so the test moves through lock periods without waiting.
    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    const QString wrong = QStringLiteral("wrong password");

    // Starts at 1 because the failure numbered FreeFailures is the one that locks: with a limit of
    // 5, say, four are refused and the fifth gives Locked.
    for (int i = 1; i < AccountStore::FreeFailures; ++i)
        QCOMPARE(int(store.logIn(Admin, wrong, t0).outcome), int(AccountStore::Outcome::Refused));
    AccountStore::Login login = store.logIn(Admin, wrong, t0);
    QCOMPARE(int(login.outcome), int(AccountStore::Outcome::Locked));
    QCOMPARE(t0.secsTo(login.lockedUntil), qint64(AccountStore::FirstLockSeconds));
    // While locked, even the right password is refused unchecked.
    QCOMPARE(int(store.logIn(Admin, AdminPassword, t0.addSecs(10)).outcome),
             int(AccountStore::Outcome::Locked));

    // Each attempt is made at the very moment the lock ends, which must count as unlocked: the
    // wrong password is then checked and doubles the delay. The three rounds expect 2, 4 and 8
    // times FirstLockSeconds, which holds only while MaxLockSeconds does not cut them short.
    QDateTime now = login.lockedUntil;
    qint64 previous = AccountStore::FirstLockSeconds;
    for (int round = 0; round < 3; ++round) {
        login = store.logIn(Admin, wrong, now);
        QCOMPARE(int(login.outcome), int(AccountStore::Outcome::Locked));
        const qint64 delay = now.secsTo(login.lockedUntil);
        QCOMPARE(delay, 2 * previous);
        previous = delay;
        now = login.lockedUntil;
    }
    // After very many failures the doubling must stop at the cap and not overflow.
    QCOMPARE(AccountStore::lockSeconds(1000), AccountStore::MaxLockSeconds);

    login = store.logIn(Admin, AdminPassword, now);
    QCOMPARE(int(login.outcome), int(AccountStore::Outcome::LoggedIn));
    QCOMPARE(login.account.role, Role::Administrator);
    QCOMPARE(login.account.failedLogins, 0);
    // The count starts again after a good login.
    QCOMPARE(int(store.logIn(Admin, wrong, now).outcome), int(AccountStore::Outcome::Refused));
    // A name without an account gets the same answer as a wrong password.
    login = store.logIn(QStringLiteral("nobody-here"), wrong, now);
    QCOMPARE(int(login.outcome), int(AccountStore::Outcome::Refused));
    // The answers must not tell whether a name exists. This is Admin's second failure since the
    // good login, so it must still be below the lock to carry the same message.
    QCOMPARE(login.message, store.logIn(Admin, wrong, now).message);
    // An over-long password is refused before any hashing.
    QVERIFY(AccountPassword::hash(QString(AccountPassword::MaxLength + 1, QLatin1Char('x'))).isEmpty());
}

namespace {

// Gives each statement the number of the first entry that verify() must report, with 0 for an
// intact trail. The statements fit the five entries of appendFive().
void tamperCases()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("firstBad");
    QTest::newRow("intact") << QString() << qint64(0);
    QTest::newRow("value edited")
        << QStringLiteral("UPDATE audit_entries SET new_value = '9' WHERE seq = 3") << qint64(3);
    QTest::newRow("who edited")
        << QStringLiteral("UPDATE audit_entries SET who = 'someone' WHERE seq = 1") << qint64(1);
    // A made-up hash must fail at its own entry, 2, and not only at entry 3 after it.
    QTest::newRow("entry and its hash rewritten")
        << QStringLiteral("UPDATE audit_entries SET hash = '%1' WHERE seq = 2")
               .arg(QString(64, QLatin1Char('a')))
        << qint64(2);
    QTest::newRow("middle deleted") << QStringLiteral("DELETE FROM audit_entries WHERE seq = 3")
                                    << qint64(3);
    // No later entry is left to show the gap, yet the loss must be noticed and the missing number
    // itself reported; with all entries gone that is 1.
    QTest::newRow("newest deleted") << QStringLiteral("DELETE FROM audit_entries WHERE seq = 5")
                                    << qint64(5);
    QTest::newRow("all deleted") << QStringLiteral("DELETE FROM audit_entries") << qint64(1);
}

// A failed QCOMPARE returns from this helper only, not from the test that called it; the failure
// is still recorded.
void checkVerification(const QSqlDatabase &db, qint64 firstBad)
{
    const AuditTrail::Verification result = AuditTrail(db).verify();
    QCOMPARE(result.intact, firstBad == 0);
    QCOMPARE(result.firstBad, firstBad);
    if (firstBad != 0)
        QVERIFY2(result.problem.contains(QString::number(firstBad)), qPrintable(result.problem));
    else
        QCOMPARE(result.entries, qint64(5));
}

}

void TestAccounts::tamperedLocalTrailBreaksAtTheEntry_data()
{
    tamperCases();
}

void TestAccounts::tamperedLocalTrailBreaksAtTheEntry()
{
    QFETCH(QString, sql);
    QFETCH(qint64, firstBad);
    QVERIFY(appendFive(m_db));
    if (!sql.isEmpty()) {
        QSqlQuery q(m_db);
        QVERIFY(q.exec(sql));
    }
    checkVerification(m_db, firstBad);
}

void TestAccounts::tamperedServerTrailBreaksAtTheEntry_data()
{
    tamperCases();
}

void TestAccounts::tamperedServerTrailBreaksAtTheEntry()
{
    QFETCH(QString, sql);
    QFETCH(qint64, firstBad);
    PostgresServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QFile ini(m_dir->filePath(QStringLiteral("archive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(server.archiveIni(server.passwordFile()));
    ini.close();
    ArchiveConfig config;
    QVERIFY2(ArchiveConfig::load(m_dir->path(), &config, &error), qPrintable(error));
    QSqlDatabase db;
    QVERIFY2(ArchiveDatabase::openServer(config, QStringLiteral("accounts server"), &db, &error),
             qPrintable(error));
    QVERIFY(appendFive(db));
    // The statement runs through server.psql() rather than over db, and verify() must then see its
    // effect on db.
    if (!sql.isEmpty())
        QVERIFY2(server.psql(sql, &error), qPrintable(error));
    checkVerification(db, firstBad);
    ArchiveDatabase::close(&db);
}

void TestAccounts::benchEntriesReachTheServerTrailOnceItAnswers()
{
    PostgresServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QFile ini(m_dir->filePath(QStringLiteral("archive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(server.archiveIni(server.passwordFile()));
    ini.close();
    ArchiveConfig config;
    QVERIFY2(ArchiveConfig::load(m_dir->path(), &config, &error), qPrintable(error));
    // Opens the archive afresh on each call; when that fails the list is empty, so the polling
    // below goes on until the server answers.
    const auto serverEntries = [&config] {
        TestArchive archive(QStringLiteral("server trail"));
        return archive.open(config) ? AuditTrail(archive.database()).list(AuditTrail::Filter())
                                    : QVector<AuditEntry>();
    };
    // An entry of another bench is on the server first.
    {
        // This entry comes first on the server, so the bench's three must follow it as 2 to 4. The
        // end of the block destroys the archive object before the service starts.
        TestArchive other(QStringLiteral("other bench"));
        QVERIFY(other.open(config));
        AuditEntry e;
        e.who = QStringLiteral("bench2");
        e.objectType = QString::fromLatin1(AuditEntry::Setting);
        QVERIFY(AuditTrail(other.database()).append(&e));
    }
    ArchiveService service(config);
    // The service is made while the server runs and loses it before the entries are handed over,
    // so they have to wait on the bench.
    QVERIFY2(server.stop(&error), qPrintable(error));
    for (int i = 0; i < 3; ++i) {
        AuditEntry e;
        e.who = QStringLiteral("bench1");
        e.objectType = QString::fromLatin1(AuditEntry::ZeroPoint);
        e.newValue = QString::number(i);
        // Called by name through the meta-object, so the call runs in the thread the writer lives
        // in; calls queued from one thread keep their order.
        QMetaObject::invokeMethod(service.writer(), "appendAudit", Q_ARG(AuditEntry, e));
    }
    QVERIFY2(server.start(&error), qPrintable(error));
    // Repeats the query for up to 30 seconds, as the entries arrive some time after the server is
    // back.
    QTRY_COMPARE_WITH_TIMEOUT(serverEntries().size(), 4, 30000);
    const QVector<AuditEntry> entries = serverEntries();
    // The last value sent arrives last, numbered after the other bench's entry: 1 + 3 = 4.
    QCOMPARE(entries.at(3).newValue, QStringLiteral("2"));
    QCOMPARE(entries.at(3).seq, qint64(4));
    TestArchive archive(QStringLiteral("server verify"));
    QVERIFY(archive.open(config));
    QVERIFY(AuditTrail(archive.database()).verify().intact);
    // The bench's own file keeps its chain as well.
    TestArchive local(QStringLiteral("local verify"));
    QVERIFY(local.openLocal(config));
    // The local trail holds this bench's three entries only, so its count differs from the
    // server's four.
    const AuditTrail::Verification spool = AuditTrail(local.database()).verify();
    QVERIFY(spool.intact);
    QCOMPARE(spool.entries, qint64(3));
}

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
