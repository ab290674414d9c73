/*
 * Runs the client's ADS calls against two kinds of server: the bench simulator, whose faults can
 * be switched on and off, and a scripted server whose handler builds the reply frames itself. A
 * test writes ads.ini, opens the port, asks for handles by name and then reads by handle while the
 * server delays, drops, garbles or restarts. The port belongs to the process, not to a test
 * object, so cleanup() has to close it before the next test writes another ini. Buffers are often
 * preset to a marker value, which shows whether a failed call wrote to them.
 */
#include "adsclient.h"
#include "amsframe.h"
#include "benchconstants.h"
#include "benchsimulator.h"
#include "scopedworkdir.h"
#include "scriptedamsserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>

using Bytes = std::vector<uint8_t>;

namespace {

// Per-request time-out of these tests (ms): short, so the time-out paths run quickly.
constexpr int TestTimeoutMs = 100;

// The name is relative, so the file lands in the current directory of the process; init()
// therefore makes the ScopedWorkDir first. Truncating lets a test replace an earlier ini
// completely.
void writeAdsIni(const QString &text)
{
    QFile file(QStringLiteral("ads.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// The text ends inside the [client] section. Lines appended without a section header of their own
// therefore count as client settings, which directModeSkipsPortRegistration() relies on.
QString routerIni(uint16_t port, int timeoutMs = TestTimeoutMs)
{
    return QStringLiteral("[router]\nhost = 127.0.0.1\nport = %1\n[client]\ntimeout_ms = %2\n")
        .arg(port)
        .arg(timeoutMs);
}

// A port nobody listens on: bound once by a simulator that is gone again.
uint16_t unusedPort()
{
    // Returns 0 when the simulator could not start, which the caller has to check. Taking a port
    // that was just free avoids a fixed number that another process may be using.
    BenchSimulator probe;
    if (!probe.start())
        return 0;
    const uint16_t port = probe.port();
    probe.stop();
    return port;
}

// What the notification callback was handed, with the time each arrived.
struct ReceivedSamples
{
    struct One
    {
        uint32_t notification;
        uint64_t timestamp;
        int16_t raw;
        qint64 arrivedMs;
    };
    // Must be started before the notification is registered, because take() stamps each arrival
    // with its elapsed time and the collect functions compute their deadlines from it.
    QElapsedTimer clock;
    std::vector<One> samples;

    // Static, since the client takes a plain function pointer; the object comes back through the
    // context pointer that was given at registration.
    static void take(void *context, uint32_t notification, uint64_t timestamp, const uint8_t *data,
                     uint32_t size)
    {
        auto *self = static_cast<ReceivedSamples *>(context);
        // A sample of any other size is recorded as -1. That differs from the pinned 1234 and -5
        // in notificationsComeAtTheirCycle(), so a wrong size fails there as a wrong value.
        const int16_t raw = size == 2 ? int16_t(Ams::getU16(data)) : int16_t(-1);
        self->samples.push_back({notification, timestamp, raw, self->clock.elapsed()});
    }
    // Waits for notifications until each of `notifications` has sent `count`
    // samples, or `timeoutMs` have passed: a loaded machine only takes longer.
    bool collectUntilEach(const uint32_t (&notifications)[2], std::size_t count, qint64 timeoutMs)
    {
        const qint64 end = clock.elapsed() + timeoutMs;
        auto enough = [&] {
            for (uint32_t notification : notifications) {
                if (std::size_t(std::count_if(samples.begin(), samples.end(), [&](const One &one) {
                        return one.notification == notification;
                    })) < count)
                    return false;
            }
            return true;
        };
        // Waits in slices of at most 50 ms, so that the counts are looked at again soon after
        // samples arrive. With 30 ms left it waits 30; once the deadline has passed between the
        // check and this line it waits 1, not a negative time.
        while (!enough() && clock.elapsed() < end)
            AdsSyncWaitNotifications(int(std::max<qint64>(1, std::min<qint64>(50, end - clock.elapsed()))));
        // Counted once more, so samples that came in during the last slice still make it a
        // success.
        return enough();
    }
    // Waits for notifications until `ms` have passed.
    void collectFor(qint64 ms)
    {
        const qint64 end = clock.elapsed() + ms;
        // The clock may pass the end between the loop test and this line, so the argument is kept
        // at 1 or more.
        while (clock.elapsed() < end)
            AdsSyncWaitNotifications(int(std::max<qint64>(1, end - clock.elapsed())));
    }
};

// FILETIME of now, from the system clock.
uint64_t fileTimeNow()
{
    // FILETIME counts units of 100 ns since 1601. The constant is the milliseconds from 1601 to
    // 1970, and 10000 such units make one millisecond.
    return uint64_t(QDateTime::currentMSecsSinceEpoch() + 11644473600000ll) * 10000u;
}

// Whether the samples from `from` on were all taken by `stamp`; the PLC's
// clock and ours may part by a millisecond or two.
bool noneStampedAfter(const ReceivedSamples &received, std::size_t from, uint64_t stamp)
{
    for (std::size_t i = from; i < received.samples.size(); ++i) {
        // Two milliseconds are 20000 units of 100 ns. A sample 20000 units after the stamp passes;
        // one 20001 units after it fails and is logged as 2000 us.
        if (received.samples[i].timestamp > stamp + 2 * 10000) {
            qWarning("sample %zu taken %llu us after the fault", i,
                     (unsigned long long)(received.samples[i].timestamp - stamp) / 10);
            return false;
        }
    }
    return true;
}

// Results as unsigned, like the AdsResult constants they are compared with.
uint32_t requestHandle(const AmsAddress &target, const QByteArray &name, uint32_t *handle)
{
    // One call both writes the name and reads back the four-byte handle. The length is that of the
    // byte array, so a terminating NUL is sent only when the caller has counted it in.
    return uint32_t(AdsSyncReadWriteReq(&target, Bench::HandleByNameGroup, 0, sizeof *handle, handle,
                               uint32_t(name.size()), name.constData()));
}

uint32_t readRaw(const AmsAddress &target, uint32_t handle, int16_t *raw)
{
    // Asks for two bytes, the size of the INT variables used here. Several tests depend on the
    // target staying as it was when the result is not 0.
    return uint32_t(AdsSyncReadReq(&target, Bench::ValueByHandleGroup, handle, sizeof *raw, raw));
}

}

class TestAdsClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensPortThroughTheRouter();
    void directModeSkipsPortRegistration();
    void handlesIgnoreCaseAndTrailingNul_data();
    void handlesIgnoreCaseAndTrailingNul();
    void extendedHandleReplyFitsItsBuffer();
    void readsExactlyTwoBytes_data();
    void readsExactlyTwoBytes();
    void writeByHandlePinsTheValue();
    void errorPaths_data();
    void errorPaths();
    void callsBeforeOpenFail();
    void slowReplyTimesOut();
    void lateReplyIsNotTakenByTheNextRequest();
    void droppedRepliesTimeOutAndRecover();
    void unreachableRouterFailsFast();
    void reconnectsAtMostOncePerSecond();
    void remapsHandlesAfterRestart();
    void sumReadUsesTheRestartedPlcsHandles();
    void resumesAfterThePlcComesBack();
    void releaseAfterRestartUsesTheNewHandle();
    void reresolvesOnSymbolNotFoundWithoutReconnect();
    void scriptedReplies_data();
    void scriptedReplies();
    void foreignFramesCannotHoldARequest_data();
    void foreignFramesCannotHoldARequest();
    void streamOutOfStepReconnectsAndResolves_data();
    void streamOutOfStepReconnectsAndResolves();
    void connectionClosedWhileIdleCostsNoRequest();
    void simulatorFaultsEndWithinTheTimeOutAndHeal_data();
    void simulatorFaultsEndWithinTheTimeOutAndHeal();
    void malformedConfigIsReportedOnce();
    void notificationsComeAtTheirCycle_data();
    void notificationsComeAtTheirCycle();
    void notificationFaults_data();
    void notificationFaults();

private:
    void openAgainstSimulator(const QString &extraIni = QString());
    void openAgainst(const QString &ini);
    uint32_t handleOf(const char *name);

    std::unique_ptr<ScopedWorkDir> m_workDir;
    // Stays null in tests that talk to a ScriptedAmsServer; those servers are locals of the test
    // function and are gone before cleanup() runs.
    std::unique_ptr<BenchSimulator> m_simulator;
    // Filled by openAgainst(); until then it is all zero and addresses nothing.
    AmsAddress m_plc{};
};

void TestAdsClient::init()
{
    m_workDir = std::make_unique<ScopedWorkDir>();
    QVERIFY(m_workDir->isValid());
}

void TestAdsClient::cleanup()
{
    // The result is ignored, because callsBeforeOpenFail() leaves no port open and the call then
    // reports just that. Closing comes before the simulator is destroyed, so the client gives up
    // its connection while the peer still exists.
    AdsPortClose();
    m_simulator.reset();
    m_workDir.reset();
}

void TestAdsClient::openAgainst(const QString &ini)
{
    writeAdsIni(ini);
    AdsPortOpen();
    // The result of AdsPortOpen() is not looked at; a failed opening shows here, as the local
    // address is then refused with ClientNoConnection.
    QCOMPARE(AdsGetLocalAddress(&m_plc), 0);
    // The simulated PLC shares the NetId of the local address, so changing the port number is
    // enough to address its runtime.
    m_plc.port = Bench::PlcRuntimePort;
}

void TestAdsClient::openAgainstSimulator(const QString &extraIni)
{
    m_simulator = std::make_unique<BenchSimulator>();
    QVERIFY(m_simulator->start());
    openAgainst(routerIni(m_simulator->port()) + extraIni);
}

uint32_t TestAdsClient::handleOf(const char *name)
{
    uint32_t handle = 0;
    // 0 stands for failure, so callers that need a handle check it for being non-zero. The error
    // code itself is lost here; tests that want it call requestHandle().
    return requestHandle(m_plc, QByteArray(name), &handle) == 0 ? handle : 0;
}

// Registration is what gives the client its address: the NetId it reports has to be the one the
// simulator handed out, after exactly one port-connect.
void TestAdsClient::opensPortThroughTheRouter()
{
    m_simulator = std::make_unique<BenchSimulator>();
    QVERIFY(m_simulator->start());
    writeAdsIni(routerIni(m_simulator->port()));
    QVERIFY(AdsPortOpen() != 0);
    AmsAddress local{};
    QCOMPARE(AdsGetLocalAddress(&local), 0);
    QCOMPARE(Ams::formatNetId(local.netId), Ams::formatNetId(m_simulator->netId()));
    QCOMPARE(m_simulator->counters().portConnects, 1u);
}

void TestAdsClient::directModeSkipsPortRegistration()
{
    m_simulator = std::make_unique<BenchSimulator>();
    QVERIFY(m_simulator->start());
    // The first two appended lines still belong to [client]; the second [router] section then adds
    // the router's NetId. With both ends configured there is nothing left to ask the router for.
    writeAdsIni(routerIni(m_simulator->port())
                + QStringLiteral("netid = 127.0.0.1.1.9\nport = 32750\n[router]\nnetid = 127.0.0.1.1.1\n"));
    QCOMPARE(AdsPortOpen(), 32750);
    AmsAddress local{};
    QCOMPARE(AdsGetLocalAddress(&local), 0);
    // The local address carries the router's NetId, not the client's own 127.0.0.1.1.9, so that a
    // target made from it reaches the PLC.
    QCOMPARE(Ams::formatNetId(local.netId), std::string("127.0.0.1.1.1"));
    local.port = Bench::PlcRuntimePort;
    uint32_t handle = 0;
    QCOMPARE(requestHandle(local, Bench::StretchSymbol, &handle), 0u);
    QVERIFY(handle != 0);
    QCOMPARE(m_simulator->counters().portConnects, 0u);
}

void TestAdsClient::handlesIgnoreCaseAndTrailingNul_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("as stored") << QByteArray("MAIN.Force_");
    QTest::newRow("lower-case f, 11 bytes") << QByteArray(Bench::ForceHandleRequestName);
    QTest::newRow("upper case") << QByteArray("MAIN.FORCE_");
    // The name has 11 characters, so a length of 12 takes in the literal's terminating NUL as part
    // of the request.
    QTest::newRow("with NUL") << QByteArray("MAIN.Force_", 12);
    QTest::newRow("lower case with NUL") << QByteArray("main.force_", 12);
}

void TestAdsClient::handlesIgnoreCaseAndTrailingNul()
{
    QFETCH(QByteArray, name);
    openAgainstSimulator();
    const uint32_t reference = handleOf(Bench::ForceSymbol);
    QVERIFY(reference != 0);
    uint32_t handle = 0;
    QCOMPARE(requestHandle(m_plc, name, &handle), 0u);
    QCOMPARE(handle, reference);
    // The simulator received the bytes exactly as given, case and NUL included. The client does
    // not tidy the name, so it is the server that matches it loosely.
    QCOMPARE(QByteArray::fromStdString(m_simulator->counters().lastHandleName), name);
    QVERIFY(handle != handleOf(Bench::StretchSymbol));
}

void TestAdsClient::extendedHandleReplyFitsItsBuffer()
{
    openAgainstSimulator();
    const uint32_t plain = handleOf(Bench::StretchSymbol);
    // 13 characters and the terminating NUL.
    const QByteArray name("MAIN.Stretch_", 14);
    uint8_t reply[64];
    // A known filling shows where the reply ends, since bytes that were not written keep 0xAA.
    std::memset(reply, 0xAA, sizeof reply);
    // "Any size": handle, size, type decoration, type-name length and name;
    // shorter than asked, which a read accepts.
    QCOMPARE(AdsSyncReadWriteReq(&m_plc, Bench::HandleByNameGroup, 0, 0xFFFFFFFFu, reply,
                                 uint32_t(name.size()), name.constData()),
             0);
    QCOMPARE(Ams::getU32(reply), plain);
    QCOMPARE(Ams::getU32(reply + 4), 2u);
    // The handle is at offset 0, the size at 4, the name length at 12 and the name at 14, followed
    // by a NUL. A name of 3 letters would end at 14 + 3 + 1 = 18: byte 17 is the NUL and byte 18
    // must still be 0xAA.
    const std::size_t typeNameEnd = 14 + Ams::getU16(reply + 12) + 1;
    QVERIFY(typeNameEnd < sizeof reply);
    QCOMPARE(reply[typeNameEnd - 1], uint8_t(0));
    QCOMPARE(reply[typeNameEnd], uint8_t(0xAA));
}

void TestAdsClient::readsExactlyTwoBytes_data()
{
    // The rows cover the sign and both ends of the 16-bit range, where a wrong width or an
    // unsigned conversion on the way would change the number.
    QTest::addColumn<int>("raw");
    QTest::newRow("minus one") << -1;
    QTest::newRow("external sensor at no load") << -817;
    QTest::newRow("most negative") << -32768;
    QTest::newRow("most positive") << 32767;
    QTest::newRow("zero") << 0;
}

void TestAdsClient::readsExactlyTwoBytes()
{
    QFETCH(int, raw);
    openAgainstSimulator();
    const uint32_t handle = handleOf(Bench::ForceExtSymbol);
    QVERIFY(handle != 0);
    m_simulator->pinRaw(Bench::ForceExtSymbol, int16_t(raw));

    // The value sits directly between two guard arrays, with no padding, because offset 8 already
    // suits an int16_t. A read that wrote four bytes would change the first two bytes of the
    // second guard.
    struct
    {
        uint8_t before[8];
        int16_t value;
        uint8_t after[8];
    } guarded;
    std::memset(&guarded, 0x5A, sizeof guarded);
    QCOMPARE(readRaw(m_plc, handle, &guarded.value), 0u);
    QCOMPARE(int(guarded.value), raw);
    for (uint8_t byte : guarded.before)
        QCOMPARE(byte, uint8_t(0x5A));
    for (uint8_t byte : guarded.after)
        QCOMPARE(byte, uint8_t(0x5A));
    // The guards show what was written, this shows what was asked: a longer request whose surplus
    // was thrown away would pass the guards.
    QCOMPARE(m_simulator->counters().lastReadLength, 2u);
}

void TestAdsClient::writeByHandlePinsTheValue()
{
    openAgainstSimulator();
    const uint32_t handle = handleOf(Bench::StretchSymbol);
    const int16_t pinned = -1234;
    QCOMPARE(AdsSyncWriteReq(&m_plc, Bench::ValueByHandleGroup, handle, sizeof pinned, &pinned), 0);
    // Checked at the simulator first, so that a wrong write is not hidden by a read that is wrong
    // in the same way.
    QCOMPARE(m_simulator->currentRaw(Bench::StretchSymbol), pinned);
    int16_t raw = 0;
    QCOMPARE(readRaw(m_plc, handle, &raw), 0u);
    QCOMPARE(raw, pinned);
}

void TestAdsClient::errorPaths_data()
{
    // Each request word selects a branch in errorPaths(). The first two fail in the AMS header,
    // before a device looks at the request; the null buffer is refused with a client error, the
    // others with an ADS result.
    QTest::addColumn<QString>("request");
    QTest::addColumn<uint>("expected");
    QTest::newRow("wrong NetId: header error") << "netid" << uint(AdsResult::TargetNotFound);
    QTest::newRow("older runtime's port 801: header error") << "port" << uint(AdsResult::TargetPortNotFound);
    QTest::newRow("unknown symbol") << "unknown symbol" << uint(AdsResult::SymbolNotFound);
    QTest::newRow("invalid handle") << "invalid handle" << uint(AdsResult::SymbolNotFound);
    QTest::newRow("read of one byte") << "short read" << uint(AdsResult::InvalidSize);
    QTest::newRow("write of three bytes") << "long write" << uint(AdsResult::InvalidSize);
    QTest::newRow("unknown index group") << "group" << uint(AdsResult::InvalidIndexGroup);
    QTest::newRow("forced device error") << "forced" << uint(AdsResult::DeviceError);
    QTest::newRow("null buffer") << "null" << uint(AdsResult::ClientInvalidParameter);
}

void TestAdsClient::errorPaths()
{
    QFETCH(QString, request);
    QFETCH(uint, expected);
    openAgainstSimulator();
    const uint32_t handle = handleOf(Bench::ForceSymbol);
    QVERIFY(handle != 0);

    AmsAddress target = m_plc;
    // The marker has to survive the failing calls, which is checked once after all the branches.
    int16_t raw = 0x3C3C;
    uint8_t wide[3] = {1, 2, 3};
    uint32_t result = 0;
    if (request == "netid") {
        target.netId.b[5] = 7;
        result = readRaw(target, handle, &raw);
    } else if (request == "port") {
        target.port = 801;
        result = readRaw(target, handle, &raw);
    } else if (request == "unknown symbol") {
        uint32_t unknown = 0xDEADBEEF;
        result = requestHandle(m_plc, "MAIN.Torque_", &unknown);
        // A failed name lookup leaves the caller's handle alone too; it is not set to 0.
        QCOMPARE(unknown, 0xDEADBEEFu);
    } else if (request == "invalid handle") {
        // Just one handle was requested on this simulator, so a number 1000 higher has not been
        // handed out.
        result = readRaw(m_plc, handle + 1000, &raw);
    } else if (request == "short read") {
        result = uint32_t(AdsSyncReadReq(&m_plc, Bench::ValueByHandleGroup, handle, 1, &raw));
    } else if (request == "long write") {
        result = uint32_t(AdsSyncWriteReq(&m_plc, Bench::ValueByHandleGroup, handle, sizeof wide, wide));
    } else if (request == "group") {
        result = uint32_t(AdsSyncReadReq(&m_plc, 0x4020, 0, sizeof raw, &raw));
    } else if (request == "forced") {
        m_simulator->setForcedError(AdsResult::DeviceError);
        result = readRaw(m_plc, handle, &raw);
    } else if (request == "null") {
        result = uint32_t(AdsSyncReadReq(&m_plc, Bench::ValueByHandleGroup, handle, sizeof raw, nullptr));
    }
    QCOMPARE(uint(result), expected);
    QCOMPARE(raw, int16_t(0x3C3C));
    // The port stays usable after every error.
    m_simulator->setForcedError(0);
    // Reads with the good address and handle again, since a branch may have changed its own copy
    // of the target.
    QCOMPARE(readRaw(m_plc, handle, &raw), 0u);
}

// Needs a process without an open port, which holds because cleanup() closes it after each test.
// Closing reports the same error as reading, so a second close can be noticed.
void TestAdsClient::callsBeforeOpenFail()
{
    AmsAddress address{};
    int16_t raw = 0;
    QCOMPARE(uint32_t(AdsGetLocalAddress(&address)), AdsResult::ClientPortNotOpen);
    QCOMPARE(readRaw(address, 1, &raw), AdsResult::ClientPortNotOpen);
    QCOMPARE(uint32_t(AdsPortClose()), AdsResult::ClientPortNotOpen);
}

void TestAdsClient::slowReplyTimesOut()
{
    openAgainstSimulator();
    const uint32_t handle = handleOf(Bench::ForceSymbol);
    // Set after the handle is known, so that the delay strikes the read and not the lookup.
    // Replies take 300 ms against a time-out of 100.
    m_simulator->setReplyDelay(std::chrono::milliseconds(TestTimeoutMs * 3));
    int16_t raw = 0x1111;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(readRaw(m_plc, handle, &raw), AdsResult::ClientTimeout);
    const qint64 waited = timer.elapsed();
    // One millisecond of slack, as the timer counts whole milliseconds. The upper bound of 200 ms
    // lies well below the 300 at which the reply would come.
    QVERIFY2(waited >= TestTimeoutMs - 1, qPrintable(QString::number(waited)));
    QVERIFY2(waited < TestTimeoutMs * 2, qPrintable(QString::number(waited)));
    QCOMPARE(raw, int16_t(0x1111));

    // The time-out closed the connection. A time-out that covers the late
    // port registration, handle resolve and read lets the reconnect through.
    QCOMPARE(AdsSyncSetTimeout(TestTimeoutMs * 12), 0);
    // Registration, lookup and read take three late replies of 300 ms, 900 in all, which fits into
    // the 1200 ms now allowed. The comparison is repeated because the client may not reconnect at
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(readRaw(m_plc, handle, &raw), 0u, 3000);
    QCOMPARE(m_simulator->counters().connectionsAccepted, 2u);
}

void TestAdsClient::lateReplyIsNotTakenByTheNextRequest()
{
    openAgainstSimulator();
    const uint32_t force = handleOf(Bench::ForceSymbol);
    const uint32_t stretch = handleOf(Bench::StretchSymbol);
    // Different values, so that a mixed-up reply can be told from the right one.
    m_simulator->pinRaw(Bench::ForceSymbol, 1111);
    m_simulator->pinRaw(Bench::StretchSymbol, 2222);

    // The force reply would arrive after its time-out, just before the stretch reply.
    m_simulator->setReplyDelay(std::chrono::milliseconds(TestTimeoutMs + TestTimeoutMs / 2));
    int16_t forceRaw = 0;
    QCOMPARE(readRaw(m_plc, force, &forceRaw), AdsResult::ClientTimeout);
    // Taken off while the first reply is still outstanding, so the next request is answered
    // quickly and meets the late reply if anything can.
    m_simulator->setReplyDelay(std::chrono::milliseconds(0));
    int16_t stretchRaw = 0;
    QTRY_COMPARE_WITH_TIMEOUT(readRaw(m_plc, stretch, &stretchRaw), 0u, 3000);
    // Would be 1111 if the late force reply had been taken for this request.
    QCOMPARE(stretchRaw, int16_t(2222));
    // Nor may the late reply reach the buffer of the call that had already given up on it.
    QCOMPARE(forceRaw, int16_t(0));
    QCOMPARE(readRaw(m_plc, force, &forceRaw), 0u);
    QCOMPARE(forceRaw, int16_t(1111));
}

void TestAdsClient::droppedRepliesTimeOutAndRecover()
{
    openAgainstSimulator();
    const uint32_t handle = handleOf(Bench::ForceSymbol);
    m_simulator->setDropReplies(true);
    int16_t raw = 0;
    QCOMPARE(readRaw(m_plc, handle, &raw), AdsResult::ClientTimeout);
    // Closed by the time-out, and not opened again within the reconnect
    // interval: the next request fails at once instead of waiting again.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(readRaw(m_plc, handle, &raw), AdsResult::ClientNoConnection);
    QVERIFY2(timer.elapsed() < TestTimeoutMs / 2, qPrintable(QString::number(timer.elapsed())));
    // Counted at the simulator, which proves that the client really closed its side and did not
    // just mark the connection as bad.
    QTRY_COMPARE(m_simulator->connectionCount(), 0);
    m_simulator->setDropReplies(false);
    m_simulator->pinRaw(Bench::ForceSymbol, 42);
    QTRY_COMPARE_WITH_TIMEOUT(readRaw(m_plc, handle, &raw), 0u, 3000);
    QCOMPARE(raw, int16_t(42));
}

void TestAdsClient::unreachableRouterFailsFast()
{
    const uint16_t port = unusedPort();
    QVERIFY(port != 0);
    writeAdsIni(routerIni(port));
    // 0 means that no port was opened, but the client still remembers the attempt: later calls
    // report ClientNoConnection, not ClientPortNotOpen.
    QCOMPARE(AdsPortOpen(), 0);
    AmsAddress target{};
    QCOMPARE(uint32_t(AdsGetLocalAddress(&target)), AdsResult::ClientNoConnection);
    target.port = Bench::PlcRuntimePort;
    int16_t raw = 0;
    QElapsedTimer timer;
    timer.start();
    // All 1000 calls share a limit of 100 ms, or 0.1 ms each on average, so not even one of them
    // may wait out its time-out.
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(readRaw(target, 1, &raw), AdsResult::ClientNoConnection);
    // A thousand failing requests in far less than one time-out each.
    QVERIFY2(timer.elapsed() < TestTimeoutMs, qPrintable(QString::number(timer.elapsed())));
}

void TestAdsClient::reconnectsAtMostOncePerSecond()
{
    // A router that drops every connection at its first request, as an
    // unrouted one does.
    ScriptedAmsServer router([](const Ams::AmsFrame &) {
        // No chunks, so the client sees the connection close without a single byte of reply.
        ScriptedAmsServer::Reply reply;
        reply.closeAfter = true;
        return reply;
    });
    QVERIFY(router.start());
    openAgainst(routerIni(router.port()));
    // The scripted server answers the port registration itself and does not pass it to the
    // handler. Opening therefore succeeds and leaves one connection, which lasts until the first
    // AMS request.
    QCOMPARE(router.acceptedConnections(), 1);

    QElapsedTimer timer;
    timer.start();
    int16_t raw = 0;
    int requests = 0;
    while (timer.elapsed() < 2500) {
        QCOMPARE(readRaw(m_plc, 1, &raw), AdsResult::ClientNoConnection);
        ++requests;
        QTest::qWait(20); // the acquisition tick
    }
    // Open at 0 s, then at most one new connection per second: 1 s and 2 s.
    QVERIFY2(router.acceptedConnections() >= 2 && router.acceptedConnections() <= 3,
             qPrintable(QString::number(router.acceptedConnections())));
    // At 20 ms a round 2.5 s have room for about 125 requests. More than 50 shows that failing
    // requests come back quickly, with slack for a loaded machine.
    QVERIFY(requests > 50);
}

// The program holds on to handle numbers for its whole run, so the client has to remember the name
// behind each and look it up again after a reconnect. The three different pinned values reveal a
// handle mapped to the wrong name.
void TestAdsClient::remapsHandlesAfterRestart()
{
    openAgainstSimulator();
    const uint32_t force = handleOf(Bench::ForceHandleRequestName);
    const uint32_t forceExt = handleOf(Bench::ForceExtSymbol);
    const uint32_t stretch = handleOf(Bench::StretchSymbol);
    QVERIFY(force && forceExt && stretch);
    m_simulator->pinRaw(Bench::ForceSymbol, 100);
    m_simulator->pinRaw(Bench::ForceExtSymbol, -817);
    m_simulator->pinRaw(Bench::StretchSymbol, 300);

    m_simulator->restart();
    // Reset after the restart, so that the lookups made while opening do not count towards the
    // total checked at the end.
    m_simulator->resetCounters();

    // The program keeps reading with its old numbers, one request per tick.
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    int16_t forceRaw = 0;
    // Repeated because the first reads meet a dead connection and the client reconnects at its own
    // pace. Once this one succeeds, the other two must work at the first try.
    QTRY_COMPARE_WITH_TIMEOUT(readRaw(m_plc, force, &forceRaw), 0u, 2000);
    QCOMPARE(forceRaw, int16_t(100));
    int16_t forceExtRaw = 0;
    int16_t stretchRaw = 0;
    QCOMPARE(readRaw(m_plc, forceExt, &forceExtRaw), 0u);
    QCOMPARE(readRaw(m_plc, stretch, &stretchRaw), 0u);
    QCOMPARE(forceExtRaw, int16_t(-817));
    QCOMPARE(stretchRaw, int16_t(300));
    QVERIFY(sinceRestart.elapsed() < 2000);

    // The names were resolved again, once each.
    QCOMPARE(m_simulator->counters().requestsByCommand[Ams::Command::ReadWrite], 3u);
}

void TestAdsClient::sumReadUsesTheRestartedPlcsHandles()
{
    openAgainstSimulator();
    const uint32_t force = handleOf(Bench::ForceHandleRequestName);
    const uint32_t stretch = handleOf(Bench::StretchSymbol);
    QVERIFY(force && stretch);
    m_simulator->pinRaw(Bench::ForceSymbol, 100);
    m_simulator->pinRaw(Bench::StretchSymbol, 300);
    // The restarted PLC numbers its handles anew.
    m_simulator->restart();
    m_simulator->resetCounters();

    int16_t raws[3] = {0, 0, 0};
    // Results begin at -1, so an item the call did not fill in would stand out. The number 0xBAD
    // was not obtained from a lookup; its error has to stay with that item while the call as a
    // whole returns 0.
    AdsSumReadItem items[] = {{Bench::ValueByHandleGroup, force, 2, &raws[0], -1},
                              {Bench::ValueByHandleGroup, stretch, 2, &raws[1], -1},
                              {Bench::ValueByHandleGroup, 0xBAD, 2, &raws[2], -1}};
    // At the reconnect pace.
    QVERIFY(QTest::qWaitFor([&] { return AdsSyncSumReadReq(&m_plc, items, 3) == 0; }, 2000));
    QCOMPARE(items[0].result, 0);
    QCOMPARE(raws[0], int16_t(100));
    QCOMPARE(items[1].result, 0);
    QCOMPARE(raws[1], int16_t(300));
    QCOMPARE(uint32_t(items[2].result), AdsResult::SymbolNotFound);
    QCOMPARE(raws[2], int16_t(0));
    // Two names resolved again, then one round trip.
    QCOMPARE(m_simulator->counters().sumReads, 1u);
    // No item was fetched by a plain read of its own.
    QCOMPARE(m_simulator->counters().requestsByCommand[Ams::Command::Read], 0u);
    // A sum read travels as a ReadWrite itself, so two lookups and one sum read make three. The
    // unknown handle has no name to look up and adds none.
    QCOMPARE(m_simulator->counters().requestsByCommand[Ams::Command::ReadWrite], 3u);
}

void TestAdsClient::resumesAfterThePlcComesBack()
{
    openAgainstSimulator();
    const uint32_t handle = handleOf(Bench::StretchSymbol);
    // Kept so that the new simulator can listen on the same port; ads.ini is not written again and
    // still names it.
    const uint16_t port = m_simulator->port();
    m_simulator.reset();

    int16_t raw = 0;
    QCOMPARE(readRaw(m_plc, handle, &raw), AdsResult::ClientNoConnection);
    QElapsedTimer timer;
    timer.start();
    // The first read may be the one that discovers the loss. This one already knows of it and must
    // not wait for a time-out.
    QCOMPARE(readRaw(m_plc, handle, &raw), AdsResult::ClientNoConnection);
    QVERIFY(timer.elapsed() < TestTimeoutMs);

    BenchSimulator::Options options;
    options.port = port;
    m_simulator = std::make_unique<BenchSimulator>(options);
    QVERIFY(m_simulator->start());
    m_simulator->pinRaw(Bench::StretchSymbol, 777);
    QElapsedTimer sinceBack;
    sinceBack.start();
    // The new simulator knows nothing of the old handles, so success with the old number means
    // that the client looked the name up again.
    QTRY_COMPARE_WITH_TIMEOUT(readRaw(m_plc, handle, &raw), 0u, 2000);
    QCOMPARE(raw, int16_t(777));
    QVERIFY(sinceBack.elapsed() < 2000);
}

void TestAdsClient::releaseAfterRestartUsesTheNewHandle()
{
    openAgainstSimulator();
    const uint32_t handle = handleOf(Bench::ForceSymbol);
    m_simulator->restart();
    int16_t raw = 0;
    // The read brings the connection and the new number up to date, so that the release below
    // tests the translation and not the reconnect.
    QTRY_COMPARE_WITH_TIMEOUT(readRaw(m_plc, handle, &raw), 0u, 2000);
    // Here the handle travels in the data, not in the index offset. The program passes its old
    // number, and the client has to put the PLC's present one in its place.
    QCOMPARE(AdsSyncWriteReq(&m_plc, Bench::ReleaseHandleGroup, 0, sizeof handle, &handle), 0);
    // Released: the number is no longer the program's, nor the PLC's.
    QCOMPARE(readRaw(m_plc, handle, &raw), AdsResult::SymbolNotFound);
}

void TestAdsClient::reresolvesOnSymbolNotFoundWithoutReconnect()
{
    // A runtime that restarts behind an open TCP connection: handle 5 turns
    // invalid after the first read, the name then resolves to handle 9.
    std::atomic<int> reads{0};
    // Atomic like the counter, because the handler runs in the server's thread while the test
    // reads them.
    std::atomic<uint32_t> lastOffset{0};
    ScriptedAmsServer plc([&](const Ams::AmsFrame &request) {
        ScriptedAmsServer::Reply reply;
        Bytes data;
        if (request.header.commandId == Ams::Command::ReadWrite) {
            // A lookup reply holds the result, the length of the data and the handle itself.
            Ams::appendU32(data, 0);
            Ams::appendU32(data, 4);
            Ams::appendU32(data, reads == 0 ? 5 : 9);
        } else {
            Ams::ReadRequest read{};
            Ams::decodeReadRequest(request.data, &read);
            lastOffset = read.indexOffset;
            // The first read expects 5. The second still comes with 5 but is measured against 9
            // and gets SymbolNotFound; the client then looks the name up, receives 9, and its
            // third read is valid.
            const bool valid = read.indexOffset == (reads++ == 0 ? 5u : 9u);
            // The bytes 0x39 0x30 are little-endian for 0x3039, which is 12345.
            data = valid ? Ams::encodeReadResponse({0, {0x39, 0x30}})
                         : Ams::encodeResultResponse(AdsResult::SymbolNotFound);
        }
        reply.chunks.push_back(ScriptedAmsServer::replyTo(request, data));
        return reply;
    });
    QVERIFY(plc.start());
    openAgainst(routerIni(plc.port()));
    const uint32_t handle = handleOf(Bench::ForceSymbol);
    QCOMPARE(handle, 5u);
    int16_t raw = 0;
    QCOMPARE(readRaw(m_plc, handle, &raw), 0u);
    // Cleared, so that the value of the first read cannot pass for that of the second.
    raw = 0;
    QCOMPARE(readRaw(m_plc, handle, &raw), 0u);
    QCOMPARE(raw, int16_t(12345));
    QCOMPARE(lastOffset.load(), 9u);
    // Still the first connection: the lookup was set off by the error code, not by a reconnect.
    QCOMPARE(plc.acceptedConnections(), 1);
}

void TestAdsClient::scriptedReplies_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<uint>("expected");
    QTest::addColumn<int>("value");
    // The number is the offset at which the reply is cut. A TCP header of 6 bytes, an AMS header
    // of 32 and 8 bytes of result and length put the value at offset 46, so the third split falls
    // just before it.
    QTest::newRow("split inside the TCP header") << "split 3" << 0u << 12345;
    QTest::newRow("split inside the AMS header") << "split 20" << 0u << 12345;
    QTest::newRow("split inside the data") << "split 46" << 0u << 12345;
    QTest::newRow("coalesced with a router note and a stale reply") << "coalesced" << 0u << 12345;
    // More data than the buffer holds is an error, not a reason to cut it: the expected value is
    // then ignored and the buffer must stay untouched.
    QTest::newRow("reply longer than asked") << "too long" << uint(AdsResult::InvalidSize) << 0;
    QTest::newRow("reply shorter than asked") << "too short" << uint(AdsResult::ClientShortReply) << 0;
    QTest::newRow("empty reply to a read") << "empty" << uint(AdsResult::ClientShortReply) << 0;
    QTest::newRow("data length field lies") << "lying length" << uint(AdsResult::ClientInvalidResponse) << 0;
    QTest::newRow("success with result only") << "result only" << uint(AdsResult::ClientInvalidResponse) << 0;
    QTest::newRow("other command id") << "other command" << uint(AdsResult::ClientInvalidResponse) << 0;
    QTest::newRow("header error, no data") << "header error" << uint(AdsResult::TargetPortNotFound) << 0;
    QTest::newRow("connection closed") << "close" << uint(AdsResult::ClientNoConnection) << 0;
}

void TestAdsClient::scriptedReplies()
{
    QFETCH(QString, script);
    QFETCH(uint, expected);
    QFETCH(int, value);
    // Copied into the handler, which runs in the server's thread.
    const std::string how = script.toStdString();
    ScriptedAmsServer plc([how](const Ams::AmsFrame &request) {
        ScriptedAmsServer::Reply reply;
        const Bytes good = ScriptedAmsServer::replyTo(request, Ams::encodeReadResponse({0, {0x39, 0x30}}));
        if (how.rfind("split ", 0) == 0) {
            const std::size_t cut = std::stoul(how.substr(6));
            reply.chunks.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(cut));
            reply.chunks.emplace_back(good.begin() + std::ptrdiff_t(cut), good.end());
        } else if (how == "coalesced") {
            Ams::AmsFrame stale = request;
            // The id of an earlier request, with the value 1 in its reply. A client that took
            // replies in order of arrival would return 1 instead of 12345.
            stale.header.invokeId -= 1;
            Bytes all = Ams::encodeControlFrame(Ams::TcpCommand::RouterNote, {5, 0, 0, 0});
            const Bytes late = ScriptedAmsServer::replyTo(stale, Ams::encodeReadResponse({0, {1, 0}}));
            all.insert(all.end(), late.begin(), late.end());
            all.insert(all.end(), good.begin(), good.end());
            reply.chunks.push_back(all);
        } else if (how == "too long") {
            reply.chunks.push_back(ScriptedAmsServer::replyTo(request, Ams::encodeReadResponse({0, {1, 2, 3, 4}})));
        } else if (how == "too short") {
            reply.chunks.push_back(ScriptedAmsServer::replyTo(request, Ams::encodeReadResponse({0, {0x39}})));
        } else if (how == "empty") {
            reply.chunks.push_back(ScriptedAmsServer::replyTo(request, Ams::encodeReadResponse({0, {}})));
        } else if (how == "lying length") {
            Bytes data = Ams::encodeReadResponse({0, {1, 2}});
            // Byte 4 is the low byte of the length field, after the four bytes of result: it now
            // claims 4 bytes where 2 follow.
            data[4] = 4;
            reply.chunks.push_back(ScriptedAmsServer::replyTo(request, data));
        } else if (how == "result only") {
            reply.chunks.push_back(ScriptedAmsServer::replyTo(request, Ams::encodeResultResponse(0)));
        } else if (how == "other command") {
            Ams::AmsFrame other = request;
            // The invoke id still matches, so the client has to look at the command id to turn
            // this reply down.
            other.header.commandId = Ams::Command::Write;
            reply.chunks.push_back(ScriptedAmsServer::replyTo(other, Ams::encodeResultResponse(0)));
        } else if (how == "header error") {
            reply.chunks.push_back(ScriptedAmsServer::replyTo(request, {}, AdsResult::TargetPortNotFound));
        } else {
            reply.closeAfter = true;
        }
        return reply;
    });
    QVERIFY(plc.start());
    openAgainst(routerIni(plc.port()));

    struct
    {
        uint8_t before[4];
        int16_t value;
        uint8_t after[4];
    } guarded;
    std::memset(&guarded, 0x5A, sizeof guarded);
    QCOMPARE(uint(readRaw(m_plc, 1, &guarded.value)), expected);
    // Any failure must leave the marker in place; the value column counts for successful rows
    // only.
    QCOMPARE(int(guarded.value), expected == 0 ? value : int(int16_t(0x5A5A)));
    for (uint8_t byte : guarded.after)
        QCOMPARE(byte, uint8_t(0x5A));
    for (uint8_t byte : guarded.before)
        QCOMPARE(byte, uint8_t(0x5A));
}

void TestAdsClient::foreignFramesCannotHoldARequest_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("replies with invoke ids nobody asked for") << "foreign reply";
    QTest::newRow("router notes") << "router note";
    QTest::newRow("requests from the peer") << "request";
}

void TestAdsClient::foreignFramesCannotHoldARequest()
{
    QFETCH(QString, kind);
    const std::string how = kind.toStdString();
    // The first read is answered only after a second of unrelated frames,
    // sent faster than the client can take them; later reads at once.
    std::atomic<int> reads{0};
    ScriptedAmsServer plc([how, &reads](const Ams::AmsFrame &request) {
        ScriptedAmsServer::Reply reply;
        if (reads++ == 0) {
            Ams::AmsFrame foreign = request;
            // An id the client has not reached, so no such frame can answer its request.
            foreign.header.invokeId += 1000;
            Bytes one;
            if (how == "foreign reply")
                one = ScriptedAmsServer::replyTo(foreign, Ams::encodeReadResponse({0, {1, 0}}));
            else if (how == "router note")
                one = Ams::encodeControlFrame(Ams::TcpCommand::RouterNote, {5, 0, 0, 0});
            else
                one = Ams::encodeRequestFrame(request.header.source, request.header.target,
                                              Ams::Command::ReadState, foreign.header.invokeId, {});
            // 256 frames go out in one send, so that the client finds more waiting whenever it
            // reads.
            for (int i = 0; i < 256; ++i)
                reply.flood.insert(reply.flood.end(), one.begin(), one.end());
            // Ten time-outs long, so the real reply comes far too late for the first read.
            reply.floodFor = std::chrono::milliseconds(1000);
        }
        reply.chunks.push_back(ScriptedAmsServer::replyTo(request, Ams::encodeReadResponse({0, {0x39, 0x30}})));
        return reply;
    });
    QVERIFY(plc.start());
    openAgainst(routerIni(plc.port()));

    int16_t raw = 0x5A5A;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(readRaw(m_plc, 1, &raw), AdsResult::ClientTimeout);
    const qint64 waited = timer.elapsed();
    // If each arriving frame started the time-out afresh, the read would last the full second; at
    // most half a time-out is allowed on top.
    QVERIFY2(waited < TestTimeoutMs + TestTimeoutMs / 2, qPrintable(QString::number(waited)));
    QCOMPARE(raw, int16_t(0x5A5A));
    QTRY_COMPARE_WITH_TIMEOUT(readRaw(m_plc, 1, &raw), 0u, 3000);
    QCOMPARE(raw, int16_t(12345));
    // The flood cost one connection, and the good reply came over the second.
    QCOMPARE(plc.acceptedConnections(), 2);
}

void TestAdsClient::streamOutOfStepReconnectsAndResolves_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<uint>("expected");
    QTest::newRow("reply cut short by the time-out") << "cut" << uint(AdsResult::ClientTimeout);
    QTest::newRow("impossible AMS header") << "header" << uint(AdsResult::ClientInvalidResponse);
    QTest::newRow("absurd frame length") << "length" << uint(AdsResult::ClientInvalidResponse);
}

void TestAdsClient::streamOutOfStepReconnectsAndResolves()
{
    QFETCH(QString, fault);
    QFETCH(uint, expected);
    const std::string how = fault.toStdString();
    // Handle 5 on the first connection; the runtime behind the second one
    // calls the symbol 9, and its 5 is another variable.
    std::atomic<int> handleRequests{0};
    std::atomic<int> reads{0};
    ScriptedAmsServer plc([&, how](const Ams::AmsFrame &request) {
        ScriptedAmsServer::Reply reply;
        if (request.header.commandId == Ams::Command::ReadWrite) {
            Bytes data;
            Ams::appendU32(data, 0);
            Ams::appendU32(data, 4);
            // The first lookup gets 5, later ones 9. Counting lookups instead of reads ties the
            // number to the connection.
            Ams::appendU32(data, handleRequests++ == 0 ? 5 : 9);
            reply.chunks.push_back(ScriptedAmsServer::replyTo(request, data));
            return reply;
        }
        Ams::ReadRequest read{};
        Ams::decodeReadRequest(request.data, &read);
        // A client that went on with its old handle 5 after the reconnect would read 1 without an
        // error. The values differ so that this shows.
        const Bytes value = read.indexOffset == 9 ? Bytes{0x39, 0x30} : Bytes{1, 0};
        Bytes frame = ScriptedAmsServer::replyTo(request, Ams::encodeReadResponse({0, value}));
        // Just the first read is damaged. "cut" leaves the client waiting for two bytes until its
        // time-out, "header" claims 2 bytes of data where 10 follow, and "length" announces a
        // frame of nearly 4 GiB.
        if (reads++ == 0) {
            // Without its value: the next reply would complete this frame,
            // and every later one would be read from the wrong offset.
            if (how == "cut")
                frame.resize(frame.size() - 2);
            else if (how == "header")
                Ams::putU32(frame.data() + Ams::TcpHeaderSize + 20, 2); // AMS data length
            else
                Ams::putU32(frame.data() + 2, 0xFFFFFFF0u); // AMS/TCP length
        }
        reply.chunks.push_back(frame);
        return reply;
    });
    QVERIFY(plc.start());
    openAgainst(routerIni(plc.port()));
    const uint32_t handle = handleOf(Bench::ForceSymbol);
    QCOMPARE(handle, 5u);

    int16_t raw = 0x5A5A;
    QCOMPARE(uint(readRaw(m_plc, handle, &raw)), expected);
    QCOMPARE(raw, int16_t(0x5A5A));
    QTRY_COMPARE_WITH_TIMEOUT(readRaw(m_plc, handle, &raw), 0u, 3000);
    QCOMPARE(raw, int16_t(12345));
    QCOMPARE(plc.acceptedConnections(), 2);
    // One lookup for each connection, so the repeated reads did not ask for the name again.
    QCOMPARE(handleRequests.load(), 2);
}

void TestAdsClient::connectionClosedWhileIdleCostsNoRequest()
{
    BenchSimulator::Options options;
    // Longer than the client's reconnect interval of a second, so that the
    // pace allows the reconnect at once.
    options.idleTimeout = std::chrono::milliseconds(1100);
    m_simulator = std::make_unique<BenchSimulator>(options);
    QVERIFY(m_simulator->start());
    openAgainst(routerIni(m_simulator->port()));
    const uint32_t handle = handleOf(Bench::StretchSymbol);
    QVERIFY(handle != 0);
    m_simulator->pinRaw(Bench::StretchSymbol, 55);
    // Waits until the simulator has closed the connection; the client makes no call meanwhile and
    // so has had no chance to notice.
    QTRY_COMPARE_WITH_TIMEOUT(m_simulator->counters().idleCloses, 1u, 3000);
    QTRY_COMPARE(m_simulator->connectionCount(), 0);
    int16_t raw = 0;
    // Compared once, without repeating: this single call has to find the closed connection,
    // reconnect, look the name up and read.
    QCOMPARE(readRaw(m_plc, handle, &raw), 0u);
    QCOMPARE(raw, int16_t(55));
    QCOMPARE(m_simulator->counters().connectionsAccepted, 2u);
}

void TestAdsClient::simulatorFaultsEndWithinTheTimeOutAndHeal_data()
{
    QTest::addColumn<QString>("fault");
    // The result of the first read under the fault. The flood expects 0, as its frames must not
    // disturb a read at all, and is the one row that keeps its connection.
    QTest::addColumn<int>("firstResult"); // -1: depends on timing
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("late replies") << "delay" << int(AdsResult::ClientTimeout) << true;
    QTest::newRow("stall") << "stall" << int(AdsResult::ClientTimeout) << true;
    QTest::newRow("stall mid-frame") << "stall mid-frame" << int(AdsResult::ClientTimeout) << true;
    QTest::newRow("one truncated reply") << "truncate" << int(AdsResult::ClientTimeout) << true;
    QTest::newRow("close on every request") << "close" << int(AdsResult::ClientNoConnection) << true;
    QTest::newRow("restart every 300 ms") << "restart" << -1 << true;
    QTest::newRow("flood of foreign frames") << "flood" << 0 << false;
}

void TestAdsClient::simulatorFaultsEndWithinTheTimeOutAndHeal()
{
    QFETCH(QString, fault);
    QFETCH(int, firstResult);
    QFETCH(bool, reconnects);
    openAgainstSimulator();
    const uint32_t handle = handleOf(Bench::ForceSymbol);
    QVERIFY(handle != 0);
    m_simulator->pinRaw(Bench::ForceSymbol, 4321);
    // Set back after opening, so the counters below show reconnects and renewed lookups alone.
    m_simulator->resetCounters();

    BenchSimulator &sim = *m_simulator;
    if (fault == "delay")
        sim.setReplyDelay(std::chrono::milliseconds(TestTimeoutMs * 3));
    else if (fault == "stall")
        sim.setStallAfter(0);
    else if (fault == "stall mid-frame")
        sim.setStallAfter(0, true);
    else if (fault == "truncate")
        sim.setTruncatedReply(1);
    else if (fault == "close")
        sim.setCloseOnRequest(true);
    else if (fault == "restart")
        sim.setRestartEvery(std::chrono::milliseconds(300));
    else
        sim.setForeignFramesPerSecond(100000);

    // 1.2 s of reads at the acquisition's pace: whatever the fault, no call
    // outlasts its time-out, and no value read is another than the PLC's.
    QElapsedTimer faulted;
    faulted.start();
    for (int i = 0; faulted.elapsed() < 1200; ++i) {
        int16_t raw = 0x5A5A;
        QElapsedTimer call;
        call.start();
        const uint32_t result = readRaw(m_plc, handle, &raw);
        // Twice the time-out leaves room for a loaded machine and still catches a call that waits
        // two times in a row.
        QVERIFY2(call.elapsed() < TestTimeoutMs * 2, qPrintable(QString::number(call.elapsed())));
        if (i == 0 && firstResult >= 0)
            QCOMPARE(result, uint32_t(firstResult));
        // A successful read may return nothing but the pinned value, and a failed one may not
        // write at all.
        QCOMPARE(raw, result == 0 ? int16_t(4321) : int16_t(0x5A5A));
        QTest::qWait(20);
    }
    // Reconnects at most once a second.
    QVERIFY(sim.counters().connectionsAccepted <= uint32_t(faulted.elapsed() / 1000 + 1));

    // Takes back each fault that lasts until it is switched off. The truncated reply is not among
    // them, since it was ordered for one reply.
    sim.setReplyDelay(std::chrono::milliseconds(0));
    sim.clearStall();
    sim.setCloseOnRequest(false);
    sim.setRestartEvery(std::chrono::milliseconds(0));
    sim.setForeignFramesPerSecond(0);
    int16_t raw = 0;
    QTRY_COMPARE_WITH_TIMEOUT(readRaw(m_plc, handle, &raw), 0u, 3000);
    QCOMPARE(raw, int16_t(4321));
    // A new connection, so the name was resolved again.
    const BenchSimulator::Counters counters = sim.counters();
    // Works in both directions: after the flood there must be no new connection and no new lookup,
    // after the other faults at least one of each.
    QCOMPARE(counters.connectionsAccepted > 0, reconnects);
    QCOMPARE(counters.requestsByCommand[Ams::Command::ReadWrite] > 0, reconnects);
}

void TestAdsClient::malformedConfigIsReportedOnce()
{
    m_simulator = std::make_unique<BenchSimulator>();
    QVERIFY(m_simulator->start());
    // The time-out is not a number and the NetId has three parts instead of six; the port is
    // valid, so the client can still connect.
    writeAdsIni(QStringLiteral("[router]\nport = %1\n[client]\ntimeout_ms = fast\nnetid = 1.2.3\n")
                    .arg(m_simulator->port()));
    std::ostringstream captured;
    std::streambuf *previous = std::cerr.rdbuf(captured.rdbuf());
    const int32_t port = AdsPortOpen();
    AmsAddress local{};
    const int32_t addressResult = AdsGetLocalAddress(&local);
    local.port = Bench::PlcRuntimePort;
    int16_t raw = 0;
    uint32_t handle = 0;
    // These calls are made for their side effects: each uses the configuration and would repeat
    // the complaint if it were not reported just once.
    requestHandle(local, Bench::ForceSymbol, &handle);
    readRaw(local, handle, &raw);
    // Restored before the first check, because a failing check leaves the function and std::cerr
    // would go on pointing to a destroyed buffer.
    std::cerr.rdbuf(previous);

    const QString report = QString::fromStdString(captured.str());
    // One line for each bad value, and nothing else.
    QCOMPARE(report.count(QLatin1Char('\n')), 2);
    QCOMPARE(report.count(QStringLiteral("timeout_ms")), 1);
    QVERIFY(report.contains(QStringLiteral("using 200")));
    QCOMPARE(report.count(QStringLiteral("netid")), 1);
    // The malformed NetId falls back to registering at the router.
    QVERIFY(port != 0);
    QCOMPARE(addressResult, 0);
    QCOMPARE(m_simulator->counters().portConnects, 1u);
    QVERIFY(handle != 0);
}

void TestAdsClient::notificationsComeAtTheirCycle_data()
{
    QTest::addColumn<int>("cycleMs");
    QTest::addColumn<int>("maxDelayMs");
    QTest::newRow("1 ms, batched over 20 ms") << 1 << 20;
    QTest::newRow("20 ms, batched over 20 ms") << 20 << 20;
    QTest::newRow("5 ms, each sent at once") << 5 << 0;
}

void TestAdsClient::notificationsComeAtTheirCycle()
{
    QFETCH(int, cycleMs);
    QFETCH(int, maxDelayMs);
    openAgainstSimulator();
    m_simulator->pinRaw(Bench::ForceSymbol, 1234);
    m_simulator->pinRaw(Bench::StretchSymbol, -5);
    const uint32_t force = handleOf(Bench::ForceSymbol);
    const uint32_t stretch = handleOf(Bench::StretchSymbol);
    ReceivedSamples received;
    received.clock.start();
    // The two bytes of the variable, the mode, the longest delay and the cycle. Times are in units
    // of 100 ns, so 20 ms become 200000.
    const AdsNotificationAttrib attrib{2, Ams::TransmissionMode::ServerCycle, uint32_t(maxDelayMs) * 10000,
                                       uint32_t(cycleMs) * 10000};
    uint32_t notifications[2] = {0, 0};
    QCOMPARE(AdsSyncAddDeviceNotificationReq(&m_plc, Bench::ValueByHandleGroup, force, &attrib,
                                             &ReceivedSamples::take, &received, &notifications[0]),
             0);
    QCOMPARE(AdsSyncAddDeviceNotificationReq(&m_plc, Bench::ValueByHandleGroup, stretch, &attrib,
                                             &ReceivedSamples::take, &received, &notifications[1]),
             0);
    QVERIFY(notifications[0] != notifications[1]);
    QCOMPARE(m_simulator->counters().lastNotificationCycleTime, uint32_t(cycleMs) * 10000);
    m_simulator->resetCounters();
    // The samples due in 400 ms: 400 for a cycle of 1 ms, 80 for 5 ms and 20 for 20 ms. The 20 s
    // given below are just the limit for a slow machine.
    const std::size_t expected = std::size_t(400 / cycleMs);
    QVERIFY(received.collectUntilEach(notifications, expected, 20000));
    // Read before the deletions, so that the count covers about the same time as the samples
    // collected.
    const uint64_t frames = m_simulator->counters().notificationFrames;
    QCOMPARE(AdsSyncDelDeviceNotificationReq(&m_plc, notifications[0]), 0);
    // The handle is spent after the first deletion, and the refused second one must not raise the
    // simulator's count.
    QCOMPARE(uint32_t(AdsSyncDelDeviceNotificationReq(&m_plc, notifications[0])),
             AdsResult::NotificationHandleInvalid);
    QCOMPARE(m_simulator->counters().notificationsDeleted, 1u);

    // Per notification: one sample every cycle, none left out, stamped by the PLC's clock.
    const uint64_t cycle = uint64_t(cycleMs) * 10000;
    std::vector<uint64_t> stamps[2];
    for (const ReceivedSamples::One &sample : received.samples) {
        const int which = sample.notification == notifications[0] ? 0 : 1;
        QCOMPARE(sample.raw, int16_t(which == 0 ? 1234 : -5));
        stamps[which].push_back(sample.timestamp);
    }
    for (const std::vector<uint64_t> &one : stamps) {
        QVERIFY(one.size() >= expected);
        // The steps are compared exactly: a lost sample would show as two cycles and a repeated
        // one as zero.
        for (std::size_t i = 1; i < one.size(); ++i)
            QCOMPARE(one[i] - one[i - 1], cycle);
        // The first stamp lies in the past, but by less than 10000000 units, which is one second.
        // A stamp in another unit or from another epoch would fall outside.
        QVERIFY(one.front() + 10000000u > fileTimeNow() && one.front() < fileTimeNow());
    }
    // Samples of one cycle share a stamp (the second may begin a cycle later).
    QVERIFY(std::find(stamps[0].begin(), stamps[0].end(), stamps[1].front()) != stamps[0].end());
    // Batched: a frame when the oldest sample has waited the max delay, with
    // the cycle then under way; counted over the PLC's time, which a loaded PC
    // does not stretch. A late sender only batches more.
    const uint64_t spanMs = (stamps[0].back() - stamps[0].front()) / 10000u;
    // Over 400 ms, a delay of 20 with a cycle of 1 allows 400 / 21 = 19 frames, and 3 more for the
    // edges of the measured time. With no delay and a cycle of 5 it is 80 and 3.
    const uint64_t framesAtMost = spanMs / uint64_t(maxDelayMs + cycleMs) + 3;
    QVERIFY2(frames >= 1 && frames <= framesAtMost,
             qPrintable(QString("%1 frames over %2 ms, at most %3").arg(frames).arg(spanMs).arg(framesAtMost)));
}

void TestAdsClient::notificationFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("stall stops them") << "stall";
    QTest::newRow("delay holds them") << "delay";
    QTest::newRow("restart drops them") << "restart";
}

void TestAdsClient::notificationFaults()
{
    QFETCH(QString, fault);
    openAgainstSimulator();
    const uint32_t force = handleOf(Bench::ForceSymbol);
    ReceivedSamples received;
    received.clock.start();
    // A sample every millisecond, held back for at most 10 ms.
    const AdsNotificationAttrib attrib{2, Ams::TransmissionMode::ServerCycle, 10 * 10000, 10000};
    uint32_t notification = 0;
    QCOMPARE(AdsSyncAddDeviceNotificationReq(&m_plc, Bench::ValueByHandleGroup, force, &attrib,
                                             &ReceivedSamples::take, &received, &notification),
             0);
    // Lets the stream run before the fault, so that there are samples to tell from those that come
    // later.
    received.collectFor(100);
    QVERIFY(!received.samples.empty());
    // Index of the first sample collected after this point. It is at least 1, which the look back
    // at the previous sample in the delay case depends on.
    const std::size_t before = received.samples.size();
    if (fault == "stall") {
        // The stall begins with the next request; while its reply is awaited
        // the PLC takes samples but sends none, beyond the frame under way.
        m_simulator->setStallAfter(0);
        int16_t raw = 0;
        QCOMPARE(readRaw(m_plc, force, &raw), AdsResult::ClientTimeout);
        // The read waits 100 ms, in which about 100 samples fall due at one per millisecond. Half
        // of them is enough for the check.
        QVERIFY(m_simulator->counters().notificationSamplesDropped >= 50);
        // Frames sent before the stall may still be read on a loaded machine;
        // none may carry a sample taken after it.
        const uint64_t stalledBy = fileTimeNow();
        received.collectFor(100);
        QVERIFY(noneStampedAfter(received, before, stalledBy));
        return;
    }
    if (fault == "delay")
        m_simulator->setReplyDelay(std::chrono::milliseconds(150));
    else
        m_simulator->restart();
    // Taken after the fault has been set, so that samples stamped up to that moment count as
    // legitimate.
    const uint64_t faultStamp = fileTimeNow();
    const qint64 faultAt = received.clock.elapsed();
    received.collectFor(300);

    if (fault == "restart") {
        // Gone with the connection, and the caller learns it.
        QCOMPARE(uint32_t(AdsSyncWaitNotifications(50)), AdsResult::ClientNoConnection);
        QVERIFY(noneStampedAfter(received, before, faultStamp));
        return;
    }
    // Samples that arrived well after the fault began.
    std::size_t after = 0;
    bool inOrder = true;
    for (std::size_t i = before; i < received.samples.size(); ++i) {
        // Frames already on their way may still arrive in the first 20 ms, so those samples are
        // not counted.
        after += received.samples[i].arrivedMs > faultAt + 20 ? 1 : 0;
        // Exactly one cycle of 1 ms to the sample before. The subtraction is unsigned, so a stamp
        // that went backwards gives a huge number and fails as well.
        inOrder = inOrder && received.samples[i].timestamp - received.samples[i - 1].timestamp == 10000;
    }
    // Every cycle still comes, in order, each at least the delay after its stamp.
    QVERIFY2(after > 100, qPrintable(QString::number(after)));
    QVERIFY(inOrder);
    // The newest sample has to be at least 140 ms old: the delay of 150 ms with 10 to spare.
    QVERIFY(fileTimeNow() - received.samples.back().timestamp >= 140 * 10000);
}

// No widgets are used, so the tests run without a display.
QTEST_GUILESS_MAIN(TestAdsClient)
#include "tst_adsclient.moc"

