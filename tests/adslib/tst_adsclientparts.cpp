/*
 * Checks two parts of the ADS client without a PLC or a router: the loader that turns an INI file
 * into an AdsConfig, and the map that gives out handles to the program. The loader is fed real
 * files in a temporary directory, and both the resulting fields and the number of lines in its
 * diagnostics are compared. The map is driven in memory by adding, releasing and marking entries
 * stale, as a reconnect to a restarted PLC would need.
 */
#include "adsconfig.h"
#include "amsframe.h"
#include "clienthandlemap.h"

#include <QtTest>

#include <sstream>

class TestAdsClientParts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs readsConfig_data() with readsConfig() by name and runs the latter once for
    // each row, so renaming one means renaming both.
    void readsConfig_data();
    void readsConfig();
    void missingConfigGivesDefaults();
    void sameSymbolKeepsItsProgramHandle();
    void restartedPlcNumberNeverCollides();
};

void TestAdsClientParts::readsConfig_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("clientNetId"); // empty: registers at the router
    QTest::addColumn<int>("clientPort");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("complaints");

    QTest::newRow("empty") << "" << "127.0.0.1" << 48898 << "" << 30000 << 200 << 0;
    QTest::newRow("direct, every key")
        << "[router]\nhost=10.0.0.5\nport=48899\nnetid=10.0.0.5.1.1\n[client]\nnetid=10.0.0.9.1.1\nport=32750\ntimeout_ms=500\n"
        << "10.0.0.5" << 48899 << "10.0.0.9.1.1" << 32750 << 500 << 0;
    QTest::newRow("names in other case, blanks, comments")
        << "; local router\n[Router]\n  Port = 48900 \n# none\n[CLIENT]\nTimeout_MS=50\n"
        << "127.0.0.1" << 48900 << "" << 30000 << 50 << 0;
    // A semicolon ends the value with or without a blank before it: "30000;source port" must give
    // 30000 and no complaint.
    QTest::newRow("comments after the values")
        << "[router]\nhost=192.168.0.10        ; the router's address\nport=48898 ; its port\n"
           "[client]\nnetid=192.168.0.20.1.1   ; direct\nport=30000;source port\ntimeout_ms=200 ; ms\n"
        << "192.168.0.10" << 48898 << "192.168.0.20.1.1" << 30000 << 200 << 0;
    QTest::newRow("quoted host") << "[router]\nhost=\"localhost\"\n" << "localhost" << 48898 << "" << 30000 << 200 << 0;
    QTest::newRow("port 0") << "[router]\nport=0\n" << "127.0.0.1" << 48898 << "" << 30000 << 200 << 1;
    // Cut to 16 bits, 70000 would pass as port 4464, so the range has to be checked before the
    // value is narrowed.
    QTest::newRow("port above 65535") << "[router]\nport=70000\n" << "127.0.0.1" << 48898 << "" << 30000 << 200 << 1;
    QTest::newRow("port with sign") << "[router]\nport=+48900\n" << "127.0.0.1" << 48898 << "" << 30000 << 200 << 1;
    // Stopping at the first letter would give 250; the expected 200 shows that the whole value
    // must be a number.
    QTest::newRow("time-out with unit") << "[client]\ntimeout_ms=250ms\n" << "127.0.0.1" << 48898 << "" << 30000 << 200 << 1;
    QTest::newRow("time-out 0") << "[client]\ntimeout_ms=0\n" << "127.0.0.1" << 48898 << "" << 30000 << 200 << 1;
    QTest::newRow("empty host") << "[router]\nhost=\n" << "127.0.0.1" << 48898 << "" << 30000 << 200 << 1;
    // Two bad values give two complaints. The NetId has five parts instead of six, so the client
    // must not go direct.
    QTest::newRow("short NetId stays with the router")
        << "[client]\nnetid=10.0.0.9.1\nport=abc\n" << "127.0.0.1" << 48898 << "" << 30000 << 200 << 2;
    QTest::newRow("key outside its section") << "port=1234\n" << "127.0.0.1" << 48898 << "" << 30000 << 200 << 0;
}

void TestAdsClientParts::readsConfig()
{
    QFETCH(QString, ini);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, clientNetId);
    QFETCH(int, clientPort);
    QFETCH(int, timeoutMs);
    QFETCH(int, complaints);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ads.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini.toUtf8());
    // QFile buffers what is written. Closing it first lets load(), which opens the path by itself,
    // see the whole text.
    file.close();

    std::ostringstream diagnostics;
    const AdsConfig config = AdsConfig::load(path.toStdString(), diagnostics);
    QCOMPARE(QString::fromStdString(config.routerHost), host);
    QCOMPARE(int(config.routerPort), port);
    // An empty expected NetId stands for a client that is not direct, which saves a column of its
    // own.
    QCOMPARE(config.direct, !clientNetId.isEmpty());
    if (config.direct)
        QCOMPARE(QString::fromStdString(Ams::formatNetId(config.clientNetId)), clientNetId);
    QCOMPARE(int(config.clientPort), clientPort);
    QCOMPARE(config.timeoutMs, timeoutMs);
    // Complaints are counted by line ends, so a message spread over two lines would count as two.
    const std::string report = diagnostics.str();
    QCOMPARE(int(std::count(report.begin(), report.end(), '\n')), complaints);
}

// The file is never created. Its absence is a normal case: the defaults apply and nothing is
// reported.
void TestAdsClientParts::missingConfigGivesDefaults()
{
    QTemporaryDir dir;
    std::ostringstream diagnostics;
    const AdsConfig config = AdsConfig::load(dir.filePath(QStringLiteral("ads.ini")).toStdString(), diagnostics);
    QCOMPARE(config.routerPort, uint16_t(48898));
    QVERIFY(!config.direct);
    QVERIFY(!config.hasRouterNetId);
    QVERIFY(diagnostics.str().empty());
}

// The map counts uses: two adds of one symbol share one entry, and only the second release removes
// it.
void TestAdsClientParts::sameSymbolKeepsItsProgramHandle()
{
    const AmsAddress plc{{{127, 0, 0, 1, 1, 1}}, 851};
    ClientHandleMap map;
    QCOMPARE(map.add("MAIN.force_", plc, 0x10001), 0x10001u);
    // The PLC gives the same handle for the same symbol in other letter case.
    QCOMPARE(map.add("MAIN.Force_", plc, 0x10001), 0x10001u);
    QCOMPARE(map.size(), std::size_t(1));
    map.release(0x10001);
    QVERIFY(map.find(0x10001));
    map.release(0x10001);
    QVERIFY(!map.find(0x10001));
}

void TestAdsClientParts::restartedPlcNumberNeverCollides()
{
    const AmsAddress plc{{{127, 0, 0, 1, 1, 1}}, 851};
    ClientHandleMap map;
    QCOMPARE(map.add("MAIN.Force_", plc, 1), 1u);
    QCOMPARE(map.add("MAIN.Stretch_", plc, 2), 2u);
    // Stale entries stay in the map, since the program may still hold their handles.
    map.markAllStale();
    // After the restart the PLC numbers from 1 again, now for another symbol.
    const uint32_t ext = map.add("MAIN.Force_ext_", plc, 1);
    // Handles 1 and 2 still belong to the stale entries, so the new symbol needs another one
    // although the PLC calls it 1. The entry keeps both numbers apart.
    QVERIFY(ext != 0 && ext != 1 && ext != 2);
    QCOMPARE(map.find(ext)->plcHandle, 1u);
    QCOMPARE(map.find(1)->name, std::string("MAIN.Force_"));
    QVERIFY(map.find(1)->stale);
    // Handle 0 means "none" to the program.
    QVERIFY(map.add("MAIN.Other_", plc, 0) != 0);
}

QTEST_APPLESS_MAIN(TestAdsClientParts)
#include "tst_adsclientparts.moc"
