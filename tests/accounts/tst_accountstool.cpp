/*
 * Runs the archive's command-line tool as a separate process in a temporary working directory and
 * checks its exit codes, messages and JSON output. runTool() starts one process per command and
 * types the log-in at it, so state passes from one command to the next only through the database
 * and files the tool works on. makeAccounts() leaves an administrator and an operator, and with
 * them the first three audit entries. The tests count on from there, so the entry numbers they
 * expect depend on which commands ran before, and in what order.
 */
#include "postgresserver.h"
#include "scopedworkdir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The exit code stays -1 and both texts stay empty when the tool fails to start, crashes or runs
// over the time limit, so a check for any expected code then fails.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The tool in workDir, with `input` as what is typed at it.
ToolRun runTool(const QString &workDir, const QStringList &arguments,
                const QByteArray &input = QByteArray())
{
    QProcess tool;
    tool.start(QStringLiteral(ARCHIVE_TOOL), QStringList{QStringLiteral("--workdir"), workDir}
                                                 + arguments);
    tool.write(input);
    // Gives the tool an end of file after the last typed line, so a read with nothing left returns
    // instead of using up the 30 seconds below.
    tool.closeWriteChannel();
    ToolRun run;
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

// Output that is no JSON array, such as an error message, gives an empty array, which a check of
// the size then reports.
QJsonArray jsonOf(const ToolRun &run)
{
    return QJsonDocument::fromJson(run.out).array();
}

const QByteArray BossPassword = "boss password 1";

// The first administrator, made without a login, then an operator by them.
void makeAccounts(const QString &workDir)
{
    // With no accounts yet the tool takes no log-in, so the one line typed is the new account's
    // password. This run leaves entries 1 and 2: the account created, and accounts enabled.
    ToolRun run = runTool(workDir, {"accounts", "add", "boss", "administrator", "--full-name",
                                    "Bo Boss"},
                          BossPassword + '\n');
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // From the second account on, three lines are typed: the administrator's name, their password,
    // then the password of the account being made. This leaves entry 3.
    run = runTool(workDir, {"accounts", "add", "op", "operator"},
                  "boss\n" + BossPassword + "\noperator pass\n");
    QVERIFY2(run.exitCode == 0, run.err.constData());
}

}

// Each test function works in directories of its own, so none depends on another's accounts or
// trail. The class is declared in a .cpp file, which is why the moc output is included at the end.
class TestAccountsTool : public QObject
{
    Q_OBJECT

private slots:
    void changesNeedAnAdministratorOnceAccountsExist();
    void auditVerifyNamesTheEntryEditedOrDeleted_data();
    void auditVerifyNamesTheEntryEditedOrDeleted();
    void twoBenchesShareAccountsAndTrailOnTheServer();
    void methodChangesNeedASupervisorAndAreAudited();
};

void TestAccountsTool::changesNeedAnAdministratorOnceAccountsExist()
{
    ScopedWorkDir dir;
    makeAccounts(dir.path());

    // Without credentials, with an operator's, or with a wrong password: refused, and nothing is made.
    for (const QByteArray &input :
         {QByteArray(), QByteArray("op\noperator pass\nnew pass 12\n"),
          QByteArray("boss\nwrong\nnew pass 12\n")}) {
        // Where a log-in is typed, the third line is the new account's password, so a log-in
        // wrongly accepted would go through to a made account and not stop at a missing password.
        const ToolRun run = runTool(dir.path(), {"accounts", "add", "intruder", "administrator"}, input);
        QCOMPARE(run.exitCode, 1);
    }
    const QJsonArray accounts = jsonOf(runTool(dir.path(), {"accounts", "list", "--json"}));
    QCOMPARE(accounts.size(), 2);
    QCOMPARE(accounts.at(0).toObject().value("name").toString(), QStringLiteral("boss"));
    QCOMPARE(accounts.at(0).toObject().value("role").toString(), QStringLiteral("administrator"));
    QCOMPARE(accounts.at(1).toObject().value("role").toString(), QStringLiteral("operator"));

    ToolRun run = runTool(dir.path(), {"accounts", "role", "op", "supervisor"},
                          "boss\n" + BossPassword + '\n');
    QVERIFY2(run.exitCode == 0, run.err.constData());

    const QJsonArray entries = jsonOf(runTool(dir.path(), {"audit", "list", "--json"}));
    // Each entry is flattened to who, action and object, as in "boss created op". The entry for
    // accounts being enabled has no object, so its text ends in a space.
    QStringList actions;
    for (const QJsonValue &e : entries)
        actions << e.toObject().value("who").toString() + QLatin1Char(' ')
                + e.toObject().value("action").toString() + QLatin1Char(' ')
                + e.toObject().value("object_id").toString();
    // The entries made before any log-in carry a name this test cannot know beforehand, so it is
    // read from the trail. An empty trail gives an empty name and fails the next check.
    const QString systemUser = entries.at(0).toObject().value("who").toString();
    QVERIFY(!systemUser.isEmpty());
    QCOMPARE(actions, QStringList({systemUser + " created boss", systemUser + " accounts enabled ",
                                   "boss created op", "boss role changed op"}));
    // The object filter is type and name joined by a colon. Two of the four entries are about op:
    // its creation and its change of role.
    const QJsonArray aboutOp =
        jsonOf(runTool(dir.path(), {"audit", "list", "--json", "--object", "account:op"}));
    QCOMPARE(aboutOp.size(), 2);
    QCOMPARE(aboutOp.at(1).toObject().value("old_value").toString(), QStringLiteral("operator"));
    QCOMPARE(aboutOp.at(1).toObject().value("new_value").toString(), QStringLiteral("supervisor"));
    // boss acted in entries 3 and 4; the entry about boss being created belongs to the system user
    // and is not counted.
    QCOMPARE(jsonOf(runTool(dir.path(), {"audit", "list", "--json", "--user", "boss"})).size(), 2);
    // A date that cannot be read ends with 2, apart from the 1 of a refused log-in.
    QCOMPARE(runTool(dir.path(), {"audit", "list", "--from", "yesterday"}).exitCode, 2);
}

void TestAccountsTool::auditVerifyNamesTheEntryEditedOrDeleted_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    // Entry 4 is the change of role, whose old value was operator, so this alters a stored value
    // and leaves the numbering whole.
    QTest::newRow("old value edited")
        << "UPDATE audit_entries SET old_value = 'administrator' WHERE seq = 4" << "entry 4";
    // The gap itself is to be named: entry 2, not entry 3, which is the next one present.
    QTest::newRow("entry deleted") << "DELETE FROM audit_entries WHERE seq = 2" << "entry 2";
}

void TestAccountsTool::auditVerifyNamesTheEntryEditedOrDeleted()
{
    QFETCH(QString, sql);
    QFETCH(QString, named);
    ScopedWorkDir dir;
    makeAccounts(dir.path());
    // Adds entry 4, which the first data row edits.
    QVERIFY2(runTool(dir.path(), {"accounts", "role", "op", "supervisor"},
                     "boss\n" + BossPassword + '\n')
                 .exitCode
                 == 0,
             "role");
    // Verified intact first, so that the break found later can only come from the SQL.
    ToolRun run = runTool(dir.path(), {"audit", "verify"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("intact: 4 entries"), run.out.constData());
    {
        // The connection and its query live in this block because Qt wants nothing to use a
        // connection any more when removeDatabase() is called for it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(dir.filePath(QStringLiteral("tests.sqlite")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(sql));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    run = runTool(dir.path(), {"audit", "verify"});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.out.contains("broken at " + named.toUtf8()), run.out.constData());
}

void TestAccountsTool::twoBenchesShareAccountsAndTrailOnTheServer()
{
    PostgresServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    ScopedWorkDir benchA;
    QTemporaryDir benchB;
    for (const QString &workDir : {benchA.path(), benchB.path()}) {
        QFile ini(QDir(workDir).filePath(QStringLiteral("archive.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The file closes at the end of each pass, so the settings are on disk before the tool
        // first reads them.
        ini.write(server.archiveIni(server.passwordFile()));
    }
    makeAccounts(benchA.path());
    // The other bench sees the accounts, and an account made there logs in here.
    QCOMPARE(jsonOf(runTool(benchB.path(), {"accounts", "list", "--json"})).size(), 2);
    ToolRun run = runTool(benchB.path(), {"accounts", "add", "sup", "supervisor"},
                          "boss\n" + BossPassword + "\nsupervisor pass\n");
    QVERIFY2(run.exitCode == 0, run.err.constData());
    run = runTool(benchA.path(), {"accounts", "password", "op"},
                  "boss\n" + BossPassword + "\nnew operator pass\n");
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // A wrong password on one bench counts on the other.
    runTool(benchA.path(), {"accounts", "deactivate", "op"}, "boss\nwrong 1\n");
    runTool(benchB.path(), {"accounts", "deactivate", "op"}, "boss\nwrong 2\n");
    // The failures on both benches add up: this is the third, and it locks the account. Counted
    // per bench it would be only the second on bench A.
    run = runTool(benchA.path(), {"accounts", "deactivate", "op"}, "boss\nwrong 3\n");
    QVERIFY2(run.err.contains("locked"), run.err.constData());

    // Three entries from makeAccounts(), one for sup and one for the changed password make five;
    // the failed log-ins add none.
    run = runTool(benchB.path(), {"audit", "verify"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("intact: 5 entries"), run.out.constData());
    QVERIFY2(server.psql(QStringLiteral("DELETE FROM audit_entries WHERE seq = 3"), &error),
             qPrintable(error));
    run = runTool(benchA.path(), {"audit", "verify"});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.out.contains("broken at entry 3"), run.out.constData());
}

void TestAccountsTool::methodChangesNeedASupervisorAndAreAudited()
{
    ScopedWorkDir dir;
    makeAccounts(dir.path());
    QFile method(dir.filePath(QStringLiteral("wire.json")));
    QVERIFY(method.open(QIODevice::WriteOnly));
    method.write(R"({"format": "tensimo-method", "format_version": 1, "name": "Wire 300",
        "specimen": {"shape": "round", "d0_mm": 4, "L0_mm": 200}})");
    // Closed here so that the tool, another process, finds the whole text on disk.
    method.close();
    // The same import is tried without a log-in, as the operator and as the administrator; only
    // the last goes through.
    const QStringList import = {"methods", "import", method.fileName()};
    QCOMPARE(runTool(dir.path(), import).exitCode, 1);
    ToolRun run = runTool(dir.path(), import, "op\noperator pass\n");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("may not"), run.err.constData());
    QVERIFY(jsonOf(runTool(dir.path(), {"methods", "list", "--json"})).isEmpty());
    run = runTool(dir.path(), import, "boss\n" + BossPassword + '\n');
    QVERIFY2(run.exitCode == 0, run.err.constData());
    run = runTool(dir.path(), {"methods", "lock", "Wire 300"}, "boss\n" + BossPassword + '\n');
    QVERIFY2(run.exitCode == 0, run.err.constData());

    const QJsonArray entries =
        jsonOf(runTool(dir.path(), {"audit", "list", "--json", "--object", "method:Wire 300"}));
    // The refused imports left no entry for this method, only the administrator's import and lock
    // did.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).toObject().value("who").toString(), QStringLiteral("boss"));
    QCOMPARE(entries.at(0).toObject().value("action").toString(), QStringLiteral("saved"));
    QCOMPARE(entries.at(0).toObject().value("new_value").toString(), QStringLiteral("1"));
    QCOMPARE(entries.at(1).toObject().value("action").toString(), QStringLiteral("locked"));
    QCOMPARE(runTool(dir.path(), {"audit", "verify"}).exitCode, 0);
}

QTEST_GUILESS_MAIN(TestAccountsTool)
#include "tst_accountstool.moc"
