/*
 * Writes small archive.ini files into a scratch directory, loads them with ArchiveConfig::load and
 * checks the result; no server is contacted. Three table-driven tests cover a missing or
 * server-less file, which must give the local file, accepted server settings, and values that must
 * be refused. For accepted settings the option string goes through libpq's own parser and is
 * compared with an exact map, so both a lost and an unexpected option fail the test.
 */
#include "archiveconfig.h"
#include "scopedworkdir.h"

#include <QtTest>

#include <libpq-fe.h>

namespace {

bool writeIni(const QString &dir, const QByteArray &content)
{
    // The destructor closes and flushes the file, so the content is on disk by the time a caller
    // loads it. Empty content writes 0 bytes and still counts as success.
    QFile ini(QDir(dir).filePath(QStringLiteral("archive.ini")));
    return ini.open(QIODevice::WriteOnly) && ini.write(content) == content.size();
}

// The keywords libpq reads from the option list, as Qt's driver hands it over
// (";" between the options becomes a space).
QMap<QString, QString> parsedByLibpq(const QString &options, QString *error)
{
    QString text = options;
    // This replaces a ";" inside a quoted value too, so a path containing one could not arrive as
    // written.
    text.replace(QLatin1Char(';'), QLatin1Char(' '));
    char *message = nullptr;
    PQconninfoOption *parsed = PQconninfoParse(text.toUtf8().constData(), &message);
    QMap<QString, QString> values;
    if (!parsed) {
        *error = QString::fromUtf8(message ? message : "unparsable");
        // libpq allocated the message, so libpq's own function has to free it.
        PQfreemem(message);
        return values;
    }
    // The array ends at an entry with a null keyword. PQconninfoParse fills in no defaults and
    // leaves unset options with a null val, so the map holds just what the string said.
    for (PQconninfoOption *o = parsed; o->keyword; ++o) {
        if (o->val)
            values.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    }
    PQconninfoFree(parsed);
    return values;
}

// Expected for every accepted file. The comparison is exact, so a time-out added to or changed in
// serverConnectOptions() must be changed here too. tcp_user_timeout counts milliseconds, the
// others seconds or probes.
const QMap<QString, QString> TimeOuts{{"connect_timeout", "3"},   {"keepalives", "1"},
                                      {"keepalives_idle", "5"},   {"keepalives_interval", "2"},
                                      {"keepalives_count", "2"},  {"tcp_user_timeout", "6000"}};

}

class TestArchiveConfig : public QObject
{
    Q_OBJECT

private slots:
    void withoutServerTheLocalFile_data();
    void withoutServerTheLocalFile();
    void serverOptionsReachLibpqAsWritten_data();
    void serverOptionsReachLibpqAsWritten();
    void hostileValuesAreRefused_data();
    void hostileValuesAreRefused();
};

void TestArchiveConfig::withoutServerTheLocalFile_data()
{
    QTest::addColumn<bool>("withIni");
    QTest::addColumn<QByteArray>("ini");
    // A missing file is no error: load() must succeed and choose the local file.
    QTest::newRow("no archive.ini") << false << QByteArray();
    QTest::newRow("no server group") << true << QByteArray("[other]\nhost=db\n");
    QTest::newRow("empty file") << true << QByteArray();
}

void TestArchiveConfig::withoutServerTheLocalFile()
{
    QFETCH(bool, withIni);
    QFETCH(QByteArray, ini);
    ScopedWorkDir dir;
    if (withIni)
        QVERIFY(writeIni(dir.path(), ini));
    ArchiveConfig config;
    QString error;
    QVERIFY2(ArchiveConfig::load(dir.path(), &config, &error), qPrintable(error));
    QVERIFY(!config.usesServer());
    QCOMPARE(config.localFile, QDir(dir.path()).absoluteFilePath("tests.sqlite"));
    QCOMPARE(config.localLabel(), QStringLiteral("tests.sqlite"));
}

void TestArchiveConfig::serverOptionsReachLibpqAsWritten_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("label");
    // "%1" stands for the scratch directory, which is known only once the test runs.
    QTest::addColumn<QStringList>("expected"); // keyword=value beyond the time-outs

    // Host, port, database and user are not expected among the options, so their presence would
    // fail the comparison. The relative passfile is resolved against the directory of archive.ini,
    // and its space must survive quoting. With no sslmode given, a remote host gets verify-full.
    QTest::newRow("host and password file with a space")
        << QByteArray("[server]\nhost=db.lab.example\nport=6543\ndatabase=tests\nuser=bench_1\n"
                      "passfile=secrets/lab pass\n")
        << "db.lab.example" << QStringList{"passfile=%1/secrets/lab pass", "sslmode=verify-full"};
    QTest::newRow("less than verify-full, said in the file, and the CA")
        << QByteArray("[server]\nhost=10.1.2.3\ndatabase=t\nuser=u\nsslmode=require\n"
                      "sslrootcert=lab-ca.crt\n")
        << "10.1.2.3" << QStringList{"sslmode=require", "sslrootcert=%1/lab-ca.crt"};
    QTest::newRow("loopback: libpq's own default")
        << QByteArray("[server]\nhost=localhost\ndatabase=t\nuser=u\n") << "localhost" << QStringList();
    // A service name is enough without host, database or user; it becomes the label, and no
    // sslmode is added.
    QTest::newRow("service only") << QByteArray("[server]\nservice=lab-archive\n") << "lab-archive"
                                  << QStringList{"service=lab-archive"};
    // "::1" counts as loopback like localhost, so no sslmode is expected; an absolute path stays
    // unchanged.
    QTest::newRow("IPv6 host, absolute password file")
        << QByteArray("[server]\nhost=::1\ndatabase=t\nuser=u\npassfile=/etc/tensimo/pgpass\n")
        << "::1" << QStringList{"passfile=/etc/tensimo/pgpass"};
}

void TestArchiveConfig::serverOptionsReachLibpqAsWritten()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, label);
    QFETCH(QStringList, expected);
    ScopedWorkDir dir;
    QVERIFY(writeIni(dir.path(), ini));
    ArchiveConfig config;
    QString error;
    QVERIFY2(ArchiveConfig::load(dir.path(), &config, &error), qPrintable(error));
    QVERIFY(config.usesServer());
    QCOMPARE(config.serverLabel(), label);

    QMap<QString, QString> want = TimeOuts;
    for (const QString &pair : expected) {
        // Splits at the first "=", so "sslmode=require" gives the key "sslmode" and the value
        // "require", and a later "=" would stay in the value.
        const int eq = pair.indexOf('=');
        QString value = pair.mid(eq + 1);
        value.replace(QStringLiteral("%1"), QDir(dir.path()).absolutePath());
        want.insert(pair.left(eq), value);
    }
    const QMap<QString, QString> got = parsedByLibpq(config.serverConnectOptions(), &error);
    // The same string served load(), so this also requires that a successful load left no message
    // behind.
    QCOMPARE(error, QString());
    QCOMPARE(got, want);
}

void TestArchiveConfig::hostileValuesAreRefused_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("key"); // named in the message

    // Complete and valid by itself, so the line appended in a row below is what causes the
    // refusal.
    const QByteArray base("[server]\nhost=db\ndatabase=tests\nuser=bench\n");
    QTest::newRow("host with an option") << QByteArray("[server]\nhost=db sslmode=disable\ndatabase=t\nuser=u\n") << "host";
    QTest::newRow("host with a quote") << QByteArray("[server]\nhost=db' dbname='postgres\ndatabase=t\nuser=u\n") << "host";
    QTest::newRow("database with an option") << QByteArray("[server]\nhost=db\ndatabase=t options=-csearch_path=x\nuser=u\n") << "database";
    QTest::newRow("user with a quote") << QByteArray("[server]\nhost=db\ndatabase=t\nuser=u'\n") << "user";
    QTest::newRow("passfile leaving its quotes") << base + "passfile=/tmp/x' host='evil\n" << "passfile";
    QTest::newRow("passfile with an option separator") << base + "passfile=\"/tmp/x;host=evil\"\n" << "passfile";
    // The file text ends in two backslashes before the quote, which unescape to one. Inside
    // libpq's quotes that one would escape the closing quote.
    QTest::newRow("passfile with an escape") << base + "passfile=\"/tmp/x\\\\\"\n" << "passfile";
    QTest::newRow("passfile with an equals sign") << base + "passfile=/tmp/a host=b\n" << "passfile";
    QTest::newRow("service with an option") << QByteArray("[server]\nservice=lab host=evil\n") << "service";
    QTest::newRow("port with an option") << base + "port=5432 host=evil\n" << "port";
    QTest::newRow("port out of range") << base + "port=70000\n" << "port";
    QTest::newRow("port zero") << base + "port=0\n" << "port";
    QTest::newRow("time-out with an option") << base + "connect_timeout=3 host=evil\n" << "connect_timeout";
    // libpq reads a comma in host as a list of hosts, so such a value must not pass as one name.
    QTest::newRow("list value") << QByteArray("[server]\nhost=a,b\ndatabase=t\nuser=u\n") << "host";
    QTest::newRow("unknown key") << base + "sslkey=client.key\n" << "sslkey";
    QTest::newRow("sslmode with an option") << base + "sslmode=disable host=evil\n" << "sslmode";
    QTest::newRow("sslmode unknown") << base + "sslmode=none\n" << "sslmode";
    QTest::newRow("sslrootcert leaving its quotes") << base + "sslrootcert=/x' host='evil\n" << "sslrootcert";
    // The expected text is not the key but the hint that the message must give, a password file.
    QTest::newRow("password in the file") << base + "password=hunter2\n" << "password file";
    QTest::newRow("no database") << QByteArray("[server]\nhost=db\nuser=u\n") << "host, database and user";
}

void TestArchiveConfig::hostileValuesAreRefused()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, key);
    ScopedWorkDir dir;
    QVERIFY(writeIni(dir.path(), ini));
    ArchiveConfig config;
    QString error;
    QVERIFY(!ArchiveConfig::load(dir.path(), &config, &error));
    QVERIFY2(error.contains(key), qPrintable(error));
    // The message names the key but must not echo the value, which could be a password.
    QVERIFY2(!error.contains("evil") && !error.contains("hunter2"), qPrintable(error));
    // A refused file leaves the local archive, never a half-read server.
    QVERIFY(!config.usesServer());
}

QTEST_MAIN(TestArchiveConfig)
#include "tst_archiveconfig.moc"
