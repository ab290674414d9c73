/*
 * Runs a BenchSimulator inside the test process and talks to it over real loopback sockets,
 * building requests with the Ams encoders and decoding what comes back. init() gives each test,
 * and each data row, a new simulator in m_sim and a connected client in m_conn. Most requests pass
 * through ask() and the helpers built on it, which take one reply per request. Tests about timing,
 * cut frames or silence send and receive by themselves. Faults such as delays, stalls and restarts
 * are set directly on m_sim, and its counters show what the server saw.
 */
#include "adsresult.h"
#include "amsframe.h"
#include "benchconstants.h"
#include "benchmodel.h"
#include "benchsimulator.h"
#include "rawamsconnection.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

// The simulator as an AMS/TCP server, driven with hand-made frames.
class TestBenchSimServer : public QObject
{
    Q_OBJECT

private:
    using Bytes = std::vector<uint8_t>;

    std::unique_ptr<BenchSimulator> m_sim;
    std::unique_ptr<RawAmsConnection> m_conn;
    // Not reset by init(), so it runs on through all tests. A test that checks ids reads it before
    // building the request that will use it up.
    uint32_t m_invokeId = 1;

    // The address the simulator answers for. errorsOfTheProtocol() changes its last NetId byte or
    // its port to be refused.
    static AmsAddress plc() { return {{{127, 0, 0, 1, 1, 1}}, Bench::PlcRuntimePort}; }
    // The sender named in the requests. It need not match the socket's address; replies must
    // simply come back addressed to it.
    static AmsAddress me() { return {{{10, 0, 0, 9, 1, 1}}, 32999}; }

    // Copies by length, not up to a NUL, so names with embedded or trailing NUL bytes reach the
    // server whole.
    static Bytes bytes(const QByteArray &a) { return Bytes(a.begin(), a.end()); }
    static QByteArray qbytes(const Bytes &b)
    {
        return QByteArray(reinterpret_cast<const char *>(b.data()), int(b.size()));
    }

    // readLength is the room the client offers for the answer, and the server chooses the form of
    // its reply by it. The name travels as the write part of the request.
    static Bytes handleRequestData(const QByteArray &name, uint32_t readLength)
    {
        return Ams::encodeReadWriteRequest({Bench::HandleByNameGroup, 0, readLength, bytes(name)});
    }
    static Bytes readRequestData(uint32_t group, uint32_t offset, uint32_t length)
    {
        return Ams::encodeReadRequest({group, offset, length});
    }
    static Bytes writeRequestData(uint32_t group, uint32_t offset, const Bytes &data)
    {
        return Ams::encodeWriteRequest({group, offset, data});
    }
    // Low byte first, as the protocol has it: 0x1234 becomes 34 12.
    static Bytes u16Bytes(uint16_t v) { return {uint8_t(v & 0xFF), uint8_t(v >> 8)}; }
    static Bytes u32Bytes(uint32_t v)
    {
        Bytes b(4);
        Ams::putU32(b.data(), v);
        return b;
    }

    // Each call uses up one invoke id, so frames built in a row carry consecutive ids.
    Bytes requestFrame(uint16_t command, const Bytes &data, AmsAddress target = plc())
    {
        return Ams::encodeRequestFrame(target, me(), command, m_invokeId++, data);
    }

    // Sends one request and returns the reply frame; fails the test without one.
    Ams::AmsFrame ask(uint16_t command, const Bytes &data, RawAmsConnection *conn = nullptr)
    {
        // Without an explicit connection the request goes out on the one made by init().
        RawAmsConnection &c = conn ? *conn : *m_conn;
        Ams::AmsFrame reply;
        if (!c.send(requestFrame(command, data)) || !c.receive(&reply))
            qWarning("no reply to command %u", unsigned(command));
        return reply;
    }

    Ams::ReadResponse askRead(uint16_t command, const Bytes &data, RawAmsConnection *conn = nullptr)
    {
        // The result is preset to a value no test expects, so a response that was never filled in
        // does not pass for success, which is 0.
        Ams::ReadResponse response{0xFFFFFFFF, {}};
        const Ams::AmsFrame reply = ask(command, data, conn);
        if (!Ams::decodeReadResponse(reply.data, &response))
            qWarning("reply is no read response");
        return response;
    }

    uint32_t askResult(uint16_t command, const Bytes &data)
    {
        uint32_t result = 0xFFFFFFFF;
        if (!Ams::decodeResultResponse(ask(command, data).data, &result))
            qWarning("reply carries no result");
        return result;
    }

    // Returns 0 when the lookup fails or the reply is not exactly four bytes. 0 is free for this
    // because the server knows no handle 0, as the "read by handle 0" row checks.
    uint32_t handleOf(const QByteArray &name, RawAmsConnection *conn = nullptr)
    {
        const Ams::ReadResponse r = askRead(Ams::Command::ReadWrite, handleRequestData(name, 4), conn);
        return r.result == 0 && r.data.size() == 4 ? Ams::getU32(r.data.data()) : 0;
    }

    // The default length of 2 is the size of an INT, the type of the variables served.
    Ams::ReadResponse readByHandle(uint32_t handle, uint32_t length = 2, RawAmsConnection *conn = nullptr)
    {
        return askRead(Ams::Command::Read, readRequestData(Bench::ValueByHandleGroup, handle, length), conn);
    }

    static int16_t rawOf(const Ams::ReadResponse &r)
    {
        // The cast restores the sign: the bytes CF FC give 0xFCCF, or 64719, which becomes -817. A
        // reply of any other size, such as an error without data, gives 0x7FFF so that it differs
        // from the ordinary values expected.
        return r.data.size() == 2 ? int16_t(Ams::getU16(r.data.data())) : int16_t(0x7FFF);
    }

private slots:
    void init()
    {
        BenchSimulator::Options options;
        // Model time must not run on by itself here: tests put it where they want with
        // setModelTime() and compare exact raw values.
        options.realTime = false;
        m_sim = std::make_unique<BenchSimulator>(options);
        QVERIFY(m_sim->start());
        QVERIFY(m_sim->port() != 0);
        // The port is asked from the running simulator, so start() has to come first.
        m_conn = std::make_unique<RawAmsConnection>(m_sim->port());
        QVERIFY(m_conn->isConnected());
    }

    void cleanup()
    {
        // The client goes before the server, so each test ends with the connection closed from the
        // client's side.
        m_conn.reset();
        m_sim.reset();
    }

    void portConnectIsAnsweredLikeARouter()
    {
        Ams::AmsFrame reply;
        // Port 0 leaves the choice to the router. Two clients asking this way must get different
        // ports, or their replies could not be told apart.
        QVERIFY(m_conn->send(Ams::encodePortConnectRequest(0)));
        QVERIFY(m_conn->receive(&reply));
        AmsAddress first{};
        QVERIFY(Ams::decodePortConnectReply(reply, &first));
        QVERIFY(Ams::sameNetId(first.netId, m_sim->netId()));
        QVERIFY(first.port != 0);

        RawAmsConnection other(m_sim->port());
        QVERIFY(other.send(Ams::encodePortConnectRequest(0)));
        QVERIFY(other.receive(&reply));
        AmsAddress second{};
        QVERIFY(Ams::decodePortConnectReply(reply, &second));
        QVERIFY(second.port != first.port);

        // A port asked for by number is granted as it is, even though this connection was already
        // given another one.
        QVERIFY(other.send(Ams::encodePortConnectRequest(32750)));
        QVERIFY(other.receive(&reply));
        QVERIFY(Ams::decodePortConnectReply(reply, &second));
        QCOMPARE(second.port, uint16_t(32750));
        // Every request counts, the second one on the same connection included: one from m_conn
        // and two from `other`.
        QCOMPARE(m_sim->counters().portConnects, 3u);
    }

    void replyEchoesInvokeIdAndSwapsAddresses()
    {
        // Uses the high bits as well, so an id cut to 16 bits or treated as a small number would
        // show.
        const uint32_t invokeId = 0xDEADBEEF;
        QVERIFY(m_conn->send(Ams::encodeRequestFrame(plc(), me(), Ams::Command::ReadState, invokeId, {})));
        Ams::AmsFrame reply;
        QVERIFY(m_conn->receive(&reply));
        QCOMPARE(reply.tcpCommand, Ams::TcpCommand::AmsTraffic);
        QCOMPARE(reply.header.invokeId, invokeId);
        // The reply's target is the request's source and the other way round; a client finds its
        // own replies by this.
        QVERIFY(Ams::sameNetId(reply.header.target.netId, me().netId));
        QCOMPARE(reply.header.target.port, me().port);
        QVERIFY(Ams::sameNetId(reply.header.source.netId, plc().netId));
        QCOMPARE(reply.header.source.port, plc().port);
        QCOMPARE(reply.header.commandId, Ams::Command::ReadState);
        // 0x0005 combines the response bit, 0x0001, with the bit that marks an ADS command,
        // 0x0004.
        QCOMPARE(reply.header.stateFlags, uint16_t(0x0005));
        QCOMPARE(reply.header.errorCode, 0u);
        QCOMPARE(reply.header.dataLength, uint32_t(reply.data.size()));
        Ams::ReadStateResponse state{};
        QVERIFY(Ams::decodeReadStateResponse(reply.data, &state));
        QCOMPARE(state.result, 0u);
        QCOMPARE(state.adsState, Ams::AdsState::Run);
        QCOMPARE(state.deviceState, uint16_t(0));
    }

    void deviceInfoIsServed()
    {
        Ams::DeviceInfoResponse info{};
        QVERIFY(Ams::decodeDeviceInfoResponse(ask(Ams::Command::ReadDeviceInfo, {}).data, &info));
        QCOMPARE(info.result, 0u);
        QVERIFY(!info.name.empty());
    }

    void namesDenoteTheSameHandle_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("canonical");
        QTest::newRow("as stored") << QByteArray("MAIN.Force_") << QByteArray("MAIN.Force_");
        // The explicit length takes in the literal's terminating NUL: 11 characters and one NUL
        // make 12 bytes.
        QTest::newRow("with NUL") << QByteArray("MAIN.Force_", 12) << QByteArray("MAIN.Force_");
        QTest::newRow("lower-case f, 11 bytes") << QByteArray("MAIN.force_") << QByteArray("MAIN.Force_");
        QTest::newRow("all upper, NUL") << QByteArray("MAIN.FORCE_", 12) << QByteArray("MAIN.Force_");
        // 11 characters, a NUL and three more bytes. The name ends at the first NUL, so "xyz" must
        // not matter.
        QTest::newRow("bytes after NUL") << QByteArray("main.force_\0xyz", 15) << QByteArray("MAIN.Force_");
        QTest::newRow("external, NUL") << QByteArray("MAIN.Force_ext_", 16) << QByteArray("MAIN.Force_ext_");
        QTest::newRow("external, other case") << QByteArray("Main.FORCE_EXT_") << QByteArray("MAIN.Force_ext_");
        QTest::newRow("stretch, NUL") << QByteArray("MAIN.Stretch_", 14) << QByteArray("MAIN.Stretch_");
        QTest::newRow("stretch, lower") << QByteArray("main.stretch_") << QByteArray("MAIN.Stretch_");
    }

    void namesDenoteTheSameHandle()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, canonical);
        // Both lookups go through the same server, so equal handles mean that both spellings were
        // taken for one variable.
        const uint32_t expected = handleOf(canonical);
        QVERIFY(expected != 0);
        QCOMPARE(handleOf(name), expected);
        // The counter keeps the name as it was sent, letter case and NUL included. It holds the
        // last lookup only, so this check must come before the lookups below.
        QCOMPARE(QByteArray::fromStdString(m_sim->counters().lastHandleName), name);
        // The three variables have three different handles.
        const uint32_t others[] = {handleOf("MAIN.Force_"), handleOf("MAIN.Force_ext_"), handleOf("MAIN.Stretch_")};
        QVERIFY(others[0] != others[1] && others[1] != others[2] && others[0] != others[2]);
    }

    void handleReplyFollowsTheReadLength_data()
    {
        QTest::addColumn<uint>("readLength");
        QTest::addColumn<uint>("result");
        QTest::addColumn<int>("replyBytes");
        // Three bands follow from the two reply forms of 4 and 18 bytes: below 4 nothing fits and
        // the request is refused, from 4 to 17 the bare handle is sent, and from 18 up the
        // extended form.
        QTest::newRow("4: plain handle") << 4u << 0u << 4;
        QTest::newRow("0xFFFFFFFF: extended") << 0xFFFFFFFFu << 0u << 18;
        QTest::newRow("8: plain, never longer") << 8u << 0u << 4;
        QTest::newRow("18: extended fits") << 18u << 0u << 18;
        QTest::newRow("64: extended") << 64u << 0u << 18;
        QTest::newRow("3: too short") << 3u << 0x705u << 0;
        QTest::newRow("0: too short") << 0u << 0x705u << 0;
    }

    void handleReplyFollowsTheReadLength()
    {
        QFETCH(uint, readLength);
        QFETCH(uint, result);
        QFETCH(int, replyBytes);
        const Ams::ReadResponse r = askRead(Ams::Command::ReadWrite,
                                            handleRequestData(QByteArray("MAIN.Stretch_", 14), readLength));
        QCOMPARE(r.result, result);
        QCOMPARE(int(r.data.size()), replyBytes);
        QVERIFY(r.data.size() <= readLength);
        // Checked before the plain lookup further down, which would overwrite the counter with 4.
        QCOMPARE(m_sim->counters().lastReadWriteReadLength, readLength);
        if (replyBytes == 18) {
            QVERIFY(Ams::getU32(&r.data[0]) != 0);
            QCOMPARE(Ams::getU32(&r.data[4]), 2u); // size of an INT
            // The name length leaves out the terminating NUL, yet the NUL is sent: 14 bytes before
            // the text plus the four of "INT" and its NUL make the 18.
            QCOMPARE(Ams::getU16(&r.data[12]), uint16_t(3));
            QCOMPARE(qbytes(Bytes(r.data.begin() + 14, r.data.end())), QByteArray("INT", 4));
            // Both reply forms must give the same handle for the same variable.
            QCOMPARE(Ams::getU32(&r.data[0]), handleOf("MAIN.Stretch_"));
        }
    }

    void readLengthAgainstTheVariableSize_data()
    {
        QTest::addColumn<uint>("length");
        QTest::addColumn<uint>("result");
        // The variable has two bytes. Offering less room is an error, while offering more is fine
        // and still brings two bytes, as the test checks.
        QTest::newRow("shorter") << 1u << 0x705u;
        QTest::newRow("zero") << 0u << 0x705u;
        QTest::newRow("equal") << 2u << 0u;
        QTest::newRow("longer") << 4u << 0u;
        QTest::newRow("any size") << 0xFFFFFFFFu << 0u;
    }

    void readLengthAgainstTheVariableSize()
    {
        QFETCH(uint, length);
        QFETCH(uint, result);
        // A pinned value makes the expected reading independent of the model and its noise.
        m_sim->pinRaw("MAIN.Force_ext_", -817);
        const Ams::ReadResponse r = readByHandle(handleOf("MAIN.Force_ext_"), length);
        QCOMPARE(r.result, result);
        QCOMPARE(m_sim->counters().lastReadLength, length);
        if (result == 0) {
            QCOMPARE(int(r.data.size()), 2);
            QCOMPARE(rawOf(r), int16_t(-817));
        } else {
            QVERIFY(r.data.empty());
        }
    }

    void errorsOfTheProtocol_data()
    {
        QTest::addColumn<int>("targetNetIdLastByte");
        QTest::addColumn<int>("targetPort");
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("data");
        // Errors come on two levels. A wrong address or an unknown command is reported in the AMS
        // header, with no data at all; anything the addressed device itself refuses has a clean
        // header and an error in the result field.
        QTest::addColumn<uint>("headerError");
        QTest::addColumn<uint>("result");
        const QByteArray readState;
        // Handle 0 is never valid. For port 10000 this must not matter, since the address is
        // refused before the data is looked at.
        const QByteArray readData = qbytes(readRequestData(Bench::ValueByHandleGroup, 0, 2));
        QTest::newRow("other NetId") << 2 << 851 << 4 << readState << 0x7u << 0u;
        QTest::newRow("port 801") << 1 << 801 << 4 << readState << 0x6u << 0u;
        QTest::newRow("port 10000, read") << 1 << 10000 << 2 << readData << 0x6u << 0u;
        QTest::newRow("command 0") << 1 << 851 << 0 << readState << 0x8u << 0u;
        QTest::newRow("command 42") << 1 << 851 << 42 << readState << 0x8u << 0u;
        QTest::newRow("write control") << 1 << 851 << 5
                                       << qbytes({5, 0, 0, 0, 0, 0, 0, 0}) << 0u << 0x701u;
        // 40 zero bytes make a request of full length whose index group is 0, so it is refused for
        // its group and not for its size.
        QTest::newRow("notification of group 0") << 1 << 851 << 6 << qbytes(Bytes(40, 0)) << 0u << 0x702u;
        QTest::newRow("delete of an unknown notification") << 1 << 851 << 7 << qbytes({9, 0, 0, 0}) << 0u << 0x714u;
        QTest::newRow("unknown symbol") << 1 << 851 << 9
                                        << qbytes(handleRequestData("MAIN.Nothing_", 4)) << 0u << 0x710u;
        QTest::newRow("empty name") << 1 << 851 << 9 << qbytes(handleRequestData("", 4)) << 0u << 0x710u;
        QTest::newRow("read by handle 0") << 1 << 851 << 2 << readData << 0u << 0x710u;
        QTest::newRow("read by unknown handle")
            << 1 << 851 << 2 << qbytes(readRequestData(Bench::ValueByHandleGroup, 0xFFFFFFFF, 2)) << 0u << 0x710u;
        QTest::newRow("write by unknown handle")
            << 1 << 851 << 3 << qbytes(writeRequestData(Bench::ValueByHandleGroup, 77, u16Bytes(5))) << 0u << 0x710u;
        QTest::newRow("release unknown handle")
            << 1 << 851 << 3 << qbytes(writeRequestData(Bench::ReleaseHandleGroup, 0, u32Bytes(77))) << 0u << 0x710u;
        QTest::newRow("read of another group")
            << 1 << 851 << 2 << qbytes(readRequestData(0x4020, 0, 2)) << 0u << 0x702u;
        QTest::newRow("value by name (not served)")
            << 1 << 851 << 9 << qbytes(Ams::encodeReadWriteRequest({0xF004, 0, 2, bytes("MAIN.Force_")})) << 0u << 0x702u;
        // A read request is 12 bytes, three 32-bit numbers; six break off in the middle of the
        // second.
        QTest::newRow("truncated read request") << 1 << 851 << 2 << QByteArray(6, '\0') << 0u << 0x706u;
    }

    void errorsOfTheProtocol()
    {
        QFETCH(int, targetNetIdLastByte);
        QFETCH(int, targetPort);
        QFETCH(int, command);
        QFETCH(QByteArray, data);
        QFETCH(uint, headerError);
        QFETCH(uint, result);
        AmsAddress target = plc();
        // Only the sixth NetId byte varies: 1 keeps the address from plc(), 2 makes it another
        // device.
        target.netId.b[5] = uint8_t(targetNetIdLastByte);
        target.port = uint16_t(targetPort);
        QVERIFY(m_conn->send(requestFrame(uint16_t(command), bytes(data), target)));
        Ams::AmsFrame reply;
        QVERIFY(m_conn->receive(&reply));
        QCOMPARE(reply.header.errorCode, headerError);
        QCOMPARE(reply.header.stateFlags, uint16_t(0x0005));
        QCOMPARE(reply.header.commandId, uint16_t(command));
        if (headerError != 0) {
            QCOMPARE(reply.header.dataLength, 0u);
            QVERIFY(reply.data.empty());
        } else {
            // An error result carries no data: Read and ReadWrite still
            // say "length 0", the other commands send the result alone.
            const bool readCommand = command == Ams::Command::Read || command == Ams::Command::ReadWrite;
            // Eight bytes are the result and a length of 0; four are the result alone.
            QCOMPARE(int(reply.data.size()), readCommand ? 8 : 4);
            QCOMPARE(Ams::getU32(reply.data.data()), result);
            if (readCommand)
                QCOMPARE(Ams::getU32(reply.data.data() + 4), 0u);
        }
    }

    void framesSplitOrCoalesced_data()
    {
        // The header in front of each frame has 6 bytes and the AMS header 32 more, so a cut after
        // 3 falls inside the first and one after 20 inside the second.
        QTest::addColumn<int>("pieceSize"); // 0: both frames in one write
        QTest::newRow("one write, two frames") << 0;
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("inside the TCP header") << 3;
        QTest::newRow("inside the AMS header") << 20;
    }

    void framesSplitOrCoalesced()
    {
        QFETCH(int, pieceSize);
        m_sim->pinRaw("MAIN.Stretch_", 4321);
        const uint32_t handle = handleOf("MAIN.Stretch_");
        // Read after handleOf(), which used up an id of its own, and before the two frames below,
        // which get firstId and firstId + 1.
        const uint32_t firstId = m_invokeId;
        Bytes stream = requestFrame(Ams::Command::Read, readRequestData(Bench::ValueByHandleGroup, handle, 2));
        const Bytes second = requestFrame(Ams::Command::ReadState, {});
        stream.insert(stream.end(), second.begin(), second.end());

        if (pieceSize == 0) {
            QVERIFY(m_conn->send(stream));
        } else {
            // An incomplete first piece gets no answer.
            QVERIFY(m_conn->send(Bytes(stream.begin(), stream.begin() + pieceSize)));
            Ams::AmsFrame early;
            // A short wait is enough to show that the server keeps quiet; the rest of the frame
            // must then complete the same request instead of starting a new one.
            QVERIFY(!m_conn->receive(&early, 50));
            // Goes on behind the first piece. The last piece may be shorter, hence the std::min.
            for (std::size_t at = pieceSize; at < stream.size(); at += pieceSize)
                QVERIFY(m_conn->send(Bytes(stream.begin() + at,
                                           stream.begin() + std::min(stream.size(), at + pieceSize))));
        }
        Ams::AmsFrame a, b;
        QVERIFY(m_conn->receive(&a));
        QVERIFY(m_conn->receive(&b));
        // Replies come in the order of the requests, even when both requests arrived in one read.
        QCOMPARE(a.header.invokeId, firstId);
        QCOMPARE(a.header.commandId, Ams::Command::Read);
        Ams::ReadResponse r{};
        QVERIFY(Ams::decodeReadResponse(a.data, &r));
        QCOMPARE(rawOf(r), int16_t(4321));
        QCOMPARE(b.header.invokeId, firstId + 1);
        QCOMPARE(b.header.commandId, Ams::Command::ReadState);
    }

    void servesTheModelsRawValues_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("at rest") << 1.0;
        QTest::newRow("hardening") << 30.0;
        QTest::newRow("after the break") << 80.0;
    }

    void servesTheModelsRawValues()
    {
        QFETCH(double, seconds);
        m_sim->setModelTime(seconds);
        // A separate model with the default noise gives the same numbers as the one in the
        // simulator, because the noise depends on the time and not on earlier calls.
        const BenchModel::Sample expected = BenchModel().sampleAt(seconds);
        QCOMPARE(rawOf(readByHandle(handleOf("MAIN.force_"))), expected.forceRaw);
        QCOMPARE(rawOf(readByHandle(handleOf("MAIN.Force_ext_"))), expected.forceExtRaw);
        QCOMPARE(rawOf(readByHandle(handleOf("MAIN.Stretch_"))), expected.stretchRaw);
        QCOMPARE(m_sim->currentRaw("MAIN.Stretch_"), expected.stretchRaw);
    }

    void writeByHandlePinsTheValue_data()
    {
        QTest::addColumn<int>("raw");
        QTest::newRow("positive") << 1234;
        QTest::newRow("minus one") << -1;
        QTest::newRow("int16 min") << -32768;
        QTest::newRow("int16 max") << 32767;
    }

    void writeByHandlePinsTheValue()
    {
        QFETCH(int, raw);
        const uint32_t handle = handleOf("MAIN.Force_");
        // Negative values travel as their 16-bit pattern: -1 goes out as FF FF and is read back as
        // -1.
        QCOMPARE(askResult(Ams::Command::Write,
                           writeRequestData(Bench::ValueByHandleGroup, handle, u16Bytes(uint16_t(raw)))),
                 0u);
        QCOMPARE(m_sim->currentRaw("MAIN.Force_"), int16_t(raw));
        QCOMPARE(rawOf(readByHandle(handle)), int16_t(raw));
        // Other variables keep following the model.
        m_sim->setModelTime(30.0);
        QCOMPARE(m_sim->currentRaw("MAIN.Stretch_"), BenchModel().sampleAt(30.0).stretchRaw);

        // Unpinned, the variable follows the model again at the time set in between, not at the
        // time when it was pinned.
        m_sim->unpinAll();
        QCOMPARE(rawOf(readByHandle(handle)), BenchModel().sampleAt(30.0).forceRaw);
    }

    void writeOfTheWrongSizeIsRefused()
    {
        const uint32_t handle = handleOf("MAIN.Force_");
        // The pinned 7 is there to show that neither refused write, one of four bytes and one of a
        // single byte, changes anything.
        m_sim->pinRaw("MAIN.Force_", 7);
        QCOMPARE(askResult(Ams::Command::Write, writeRequestData(Bench::ValueByHandleGroup, handle, u32Bytes(99))),
                 0x705u);
        QCOMPARE(askResult(Ams::Command::Write, writeRequestData(Bench::ValueByHandleGroup, handle, {1})), 0x705u);
        QCOMPARE(m_sim->currentRaw("MAIN.Force_"), int16_t(7));
    }

    void pinningFromTheLibrary()
    {
        // Pinning ignores letter case just as the lookup by name does, so the different spelling
        // in unpinRaw() below releases the same variable.
        m_sim->pinRaw("main.stretch_", 2000);
        QCOMPARE(rawOf(readByHandle(handleOf("MAIN.Stretch_"))), int16_t(2000));
        m_sim->unpinRaw("MAIN.Stretch_");
        m_sim->setModelTime(40.0);
        QCOMPARE(rawOf(readByHandle(handleOf("MAIN.Stretch_"))), BenchModel().sampleAt(40.0).stretchRaw);
    }

    void releaseInvalidatesTheHandle()
    {
        const uint32_t handle = handleOf("MAIN.Stretch_");
        QCOMPARE(askResult(Ams::Command::Write, writeRequestData(Bench::ReleaseHandleGroup, 0, u32Bytes(handle))), 0u);
        QCOMPARE(readByHandle(handle).result, 0x710u);
        // A second release must fail: the handle is gone, not merely marked as unused.
        QCOMPARE(askResult(Ams::Command::Write, writeRequestData(Bench::ReleaseHandleGroup, 0, u32Bytes(handle))),
                 0x710u);
        const uint32_t again = handleOf("MAIN.Stretch_");
        // The old number is not handed out again at once, so a client still holding it gets an
        // error instead of a value.
        QVERIFY(again != 0 && again != handle);
    }

    void twoClientsShareTheHandles()
    {
        RawAmsConnection second(m_sim->port());
        QVERIFY(second.isConnected());
        const uint32_t handle = handleOf("MAIN.Force_ext_");
        // Both clients get the same number. What each one holds still has to be kept apart, or the
        // release below would take the handle from the other client too.
        QCOMPARE(handleOf("MAIN.Force_ext_", &second), handle);
        QTRY_COMPARE(m_sim->connectionCount(), 2);
        // One client releasing its handle leaves the other's valid.
        QCOMPARE(askResult(Ams::Command::Write, writeRequestData(Bench::ReleaseHandleGroup, 0, u32Bytes(handle))), 0u);
        m_sim->pinRaw("MAIN.Force_ext_", 100);
        QCOMPARE(rawOf(readByHandle(handle, 2, &second)), int16_t(100));
    }

    void restartGivesNewHandlesAndClosesConnections()
    {
        const uint32_t oldForce = handleOf("MAIN.Force_");
        const uint32_t oldStretch = handleOf("MAIN.Stretch_");
        m_sim->restart();
        QVERIFY(m_conn->waitForClose());
        // The client may see the close before the server has updated its count, so this waits
        // instead of comparing once.
        QTRY_COMPARE(m_sim->connectionCount(), 0);

        RawAmsConnection fresh(m_sim->port());
        QVERIFY(fresh.isConnected());
        QCOMPARE(readByHandle(oldForce, 2, &fresh).result, 0x710u);
        const uint32_t newForce = handleOf("MAIN.Force_", &fresh);
        const uint32_t newStretch = handleOf("MAIN.Stretch_", &fresh);
        QVERIFY(newForce != 0 && newStretch != 0);
        // Each new handle is compared with both old ones: if the new handle of one variable
        // equalled the old one of another, a client with stale handles would read the wrong sensor
        // without an error.
        QVERIFY(newForce != oldForce && newForce != oldStretch);
        QVERIFY(newStretch != oldForce && newStretch != oldStretch);
        QCOMPARE(readByHandle(newForce, 2, &fresh).result, 0u);
    }

    void restartBehindTheConnectionStopsAndForgetsTheHandles()
    {
        const uint32_t oldForce = handleOf("MAIN.Force_");
        // Asks on the existing connection each time. That connection must survive the restart,
        // unlike with restart().
        const auto adsState = [this] {
            Ams::ReadStateResponse state{0xFFFFFFFF, 0, 0};
            if (!Ams::decodeReadStateResponse(ask(Ams::Command::ReadState, {}).data, &state))
                qWarning("reply is no state");
            return state.adsState;
        };
        QCOMPARE(adsState(), Ams::AdsState::Run);
        // The checks for Stop and NotReady below have to finish within these 300 ms, before the
        // program runs again.
        m_sim->restartBehindConnections(std::chrono::milliseconds(300));
        QCOMPARE(adsState(), Ams::AdsState::Stop);
        QCOMPARE(readByHandle(oldForce).result, uint32_t(AdsResult::NotReady));
        QCOMPARE(askRead(Ams::Command::ReadWrite, handleRequestData("MAIN.Force_", 4)).result,
                 uint32_t(AdsResult::NotReady));
        // Keeps asking until the pause is over. Only then does the old handle give "not found";
        // during the pause the answer was "not ready".
        QTRY_COMPARE(adsState(), Ams::AdsState::Run);
        // Running again on the same connection, with new handles.
        QCOMPARE(readByHandle(oldForce).result, uint32_t(AdsResult::SymbolNotFound));
        const uint32_t newForce = handleOf("MAIN.Force_");
        QVERIFY(newForce != 0 && newForce != oldForce);
        QCOMPARE(readByHandle(newForce).result, 0u);
        // Still the single connection made by init(): the client got no sign of the restart from
        // its socket.
        QCOMPARE(m_sim->counters().connectionsAccepted, 1u);
        QCOMPARE(m_sim->connectionCount(), 1);
    }

    void closeConnectionsDropsEveryClient()
    {
        RawAmsConnection second(m_sim->port());
        // connect() returns once the kernel has finished the handshake, which may be before the
        // server accepts. Without this wait closeConnections() could miss the second client.
        QTRY_COMPARE(m_sim->connectionCount(), 2);
        m_sim->closeConnections();
        QVERIFY(m_conn->waitForClose());
        QVERIFY(second.waitForClose());
        QCOMPARE(m_sim->connectionCount(), 0);
        // The server still accepts new clients, and handles survive.
        RawAmsConnection third(m_sim->port());
        QVERIFY(handleOf("MAIN.Force_", &third) != 0);
    }

    void portCloseFrameEndsTheConnection()
    {
        QVERIFY(m_conn->send(Ams::encodePortCloseRequest(30000)));
        QVERIFY(m_conn->waitForClose());
    }

    void forcedErrorAnswersEveryRequest_data()
    {
        QTest::addColumn<uint>("code");
        QTest::newRow("device busy") << 0x708u;
        QTest::newRow("symbol version invalid") << 0x711u;
    }

    void forcedErrorAnswersEveryRequest()
    {
        QFETCH(uint, code);
        // Fetched before the error is switched on, since a lookup would then fail like everything
        // else.
        const uint32_t handle = handleOf("MAIN.Force_");
        m_sim->setForcedError(code);
        QCOMPARE(readByHandle(handle).result, code);
        QCOMPARE(askRead(Ams::Command::ReadWrite, handleRequestData("MAIN.Force_", 4)).result, code);
        // ReadState has no data length in its reply, so only the result in front is decoded.
        QCOMPARE(askResult(Ams::Command::ReadState, {}), code);
        m_sim->setForcedError(0);
        QCOMPARE(readByHandle(handle).result, 0u);
    }

    void delayedReplyArrivesLate()
    {
        const uint32_t handle = handleOf("MAIN.Force_");
        m_sim->setReplyDelay(std::chrono::milliseconds(150));
        // Taken before the send, so the measured time cannot come out shorter than the delay. The
        // request is sent by hand because ask() allows just the default time-out.
        const auto sentAt = std::chrono::steady_clock::now();
        QVERIFY(m_conn->send(requestFrame(Ams::Command::Read, readRequestData(Bench::ValueByHandleGroup, handle, 2))));
        Ams::AmsFrame reply;
        QVERIFY(m_conn->receive(&reply, 5000));
        QVERIFY(std::chrono::steady_clock::now() - sentAt >= std::chrono::milliseconds(150));
        QCOMPARE(reply.header.commandId, Ams::Command::Read);
        m_sim->setReplyDelay(std::chrono::milliseconds(0));
        QCOMPARE(readByHandle(handle).result, 0u);
    }

    void droppedRepliesNeverCome()
    {
        const uint32_t handle = handleOf("MAIN.Force_");
        m_sim->setDropReplies(true);
        QVERIFY(m_conn->send(requestFrame(Ams::Command::Read, readRequestData(Bench::ValueByHandleGroup, handle, 2))));
        Ams::AmsFrame reply;
        QVERIFY(!m_conn->receive(&reply, 200));
        // The request is counted although no reply left the server: dropping affects the answer,
        // not the handling.
        QCOMPARE(m_sim->counters().requestsByCommand[Ams::Command::Read], 1u);
        m_sim->setDropReplies(false);
        QCOMPARE(readByHandle(handle).result, 0u);
        QCOMPARE(m_sim->counters().requestsByCommand[Ams::Command::Read], 2u);
    }

    void countersCountRequests()
    {
        // The lookup in the next line is meant to count, so the reset comes before it.
        m_sim->resetCounters();
        const uint32_t handle = handleOf("MAIN.Force_");
        readByHandle(handle);
        readByHandle(handle);
        ask(Ams::Command::ReadState, {});
        const BenchSimulator::Counters c = m_sim->counters();
        QCOMPARE(c.requestsByCommand[Ams::Command::ReadWrite], 1u);
        QCOMPARE(c.requestsByCommand[Ams::Command::Read], 2u);
        QCOMPARE(c.requestsByCommand[Ams::Command::ReadState], 1u);
        QCOMPARE(c.lastReadLength, 2u);
        QCOMPARE(c.lastReadWriteReadLength, 4u);
        QCOMPARE(c.lastHandleName, std::string("MAIN.Force_"));
    }

    void stallAfterRequests_data()
    {
        QTest::addColumn<bool>("midFrame");
        QTest::newRow("silent") << false;
        QTest::newRow("mid-frame") << true;
    }

    void stallAfterRequests()
    {
        QFETCH(bool, midFrame);
        const uint32_t handle = handleOf("MAIN.Force_");
        // Counts from this call on, so the lookup above is not one of the two requests still
        // answered. The third read is the one that stalls.
        m_sim->setStallAfter(2, midFrame);
        QCOMPARE(readByHandle(handle).result, 0u);
        QCOMPARE(readByHandle(handle).result, 0u);
        const Bytes request = requestFrame(Ams::Command::Read, readRequestData(Bench::ValueByHandleGroup, handle, 2));
        QVERIFY(m_conn->send(request));
        Bytes partial;
        // A 2-byte read reply is 48 bytes; mid-frame the last two never come.
        QCOMPARE(m_conn->receiveRaw(46, &partial, midFrame ? 2000 : 200), midFrame);
        QVERIFY(!m_conn->receiveRaw(1, &partial, 200));
        // The stalled request was received and counted; only its answer is withheld.
        QCOMPARE(m_sim->counters().requestsByCommand[Ams::Command::Read], 3u);
        QCOMPARE(m_sim->counters().truncatedReplies, midFrame ? 1u : 0u);

        // The router is silent too, on new connections as well.
        RawAmsConnection other(m_sim->port());
        Ams::AmsFrame reply;
        QVERIFY(other.send(Ams::encodePortConnectRequest(0)));
        QVERIFY(!other.receive(&reply, 200));
        m_sim->clearStall();
        // Uses the new connection, whose stream is still at a frame boundary. On m_conn a frame
        // may have been cut off in the middle.
        QCOMPARE(readByHandle(handle, 2, &other).result, 0u);
    }

    void truncatedReplyOnce()
    {
        m_sim->pinRaw("MAIN.Stretch_", 4321);
        const uint32_t handle = handleOf("MAIN.Stretch_");
        // Cuts the second reply counted from here; the first and the third stay whole, and the
        // connection stays open.
        m_sim->setTruncatedReply(2);
        const uint32_t firstId = m_invokeId;
        Bytes bytes;
        for (int request = 1; request <= 3; ++request) {
            QVERIFY(m_conn->send(requestFrame(Ams::Command::Read,
                                              readRequestData(Bench::ValueByHandleGroup, handle, 2))));
            const std::size_t expected = request == 2 ? 46 : 48;
            // Read by count and not by frame: a frame reader would wait for the two missing bytes
            // and fill them from the start of the next reply.
            QVERIFY(m_conn->receiveRaw(expected, &bytes));
            // The length field follows two bytes of command and counts what comes after the 6-byte
            // header: 32 + 8 + 2 = 42.
            QCOMPARE(Ams::getU32(bytes.data() + 2), 42u); // the header still says 48 bytes
            // The invoke id is the last of the AMS header's fields, 28 bytes into its 32. It shows
            // that the cut reply belongs to the second request.
            QCOMPARE(Ams::getU32(bytes.data() + 6 + 28), firstId + uint32_t(request - 1));
            if (request != 2) {
                // Whole frames again after the cut one.
                Ams::AmsFrame frame;
                QVERIFY(Ams::decodeFrame(bytes.data(), bytes.size(), &frame));
                Ams::ReadResponse r{};
                QVERIFY(Ams::decodeReadResponse(frame.data, &r));
                QCOMPARE(rawOf(r), int16_t(4321));
            }
        }
        QCOMPARE(m_sim->counters().truncatedReplies, 1u);
    }

    void closeOnRequest()
    {
        m_sim->setCloseOnRequest(true);
        Ams::AmsFrame reply;
        // Only ADS requests trigger the close, so registering a port still works and a client gets
        // as far as its first real request.
        QVERIFY(m_conn->send(Ams::encodePortConnectRequest(0)));
        QVERIFY(m_conn->receive(&reply)); // the router still answers
        QVERIFY(m_conn->send(requestFrame(Ams::Command::ReadState, {})));
        QVERIFY(m_conn->waitForClose());
        RawAmsConnection again(m_sim->port());
        QVERIFY(again.send(requestFrame(Ams::Command::ReadState, {})));
        QVERIFY(again.waitForClose());
        // One close for m_conn and one for `again`: the setting stays on until it is cleared,
        // unlike the truncated reply.
        QCOMPARE(m_sim->counters().closesOnRequest, 2u);
        m_sim->setCloseOnRequest(false);
        RawAmsConnection healed(m_sim->port());
        QVERIFY(handleOf("MAIN.Force_", &healed) != 0);
    }

    void restartsOnSchedule()
    {
        const uint32_t old = handleOf("MAIN.Force_");
        m_sim->setRestartEvery(std::chrono::milliseconds(200));
        QVERIFY(m_conn->waitForClose());
        RawAmsConnection second(m_sim->port());
        QVERIFY(second.isConnected());
        // Reconnecting is not enough after a scheduled restart: the handles of the run before are
        // gone as well.
        QCOMPARE(readByHandle(old, 2, &second).result, 0x710u);
        const uint32_t renewed = handleOf("MAIN.Force_", &second);
        QVERIFY(renewed != 0 && renewed != old);
        // And again, until told otherwise.
        QVERIFY(second.waitForClose());
        QVERIFY(m_sim->counters().scheduledRestarts >= 2);
        m_sim->setRestartEvery(std::chrono::milliseconds(0));
        // Read after the schedule is switched off, so that the comparison at the end shows whether
        // any restart still followed.
        const uint32_t restarts = m_sim->counters().scheduledRestarts;
        RawAmsConnection third(m_sim->port());
        QVERIFY(handleOf("MAIN.Force_", &third) != 0);
        QCOMPARE(m_sim->counters().scheduledRestarts, restarts);
    }

    void foreignFramesBesideTheReplies()
    {
        const uint32_t handle = handleOf("MAIN.Force_");
        m_sim->pinRaw("MAIN.Force_", 77);
        m_sim->setForeignFramesPerSecond(2000);
        // The answer to a request comes among replies nobody asked for,
        // all of them addressed to this client.
        const uint32_t askedId = m_invokeId;
        QVERIFY(m_conn->send(requestFrame(Ams::Command::Read, readRequestData(Bench::ValueByHandleGroup, handle, 2))));
        int foreign = 0;
        Ams::AmsFrame frame;
        // Also ends when receive() times out, so the id is checked again after the loop to tell
        // the two cases apart.
        while (m_conn->receive(&frame) && frame.header.invokeId != askedId) {
            QVERIFY(frame.header.stateFlags & Ams::StateFlags::ResponseBit);
            QVERIFY(Ams::sameNetId(frame.header.target.netId, me().netId));
            QCOMPARE(frame.header.target.port, me().port);
            ++foreign;
        }
        QCOMPARE(frame.header.invokeId, askedId);
        Ams::ReadResponse r{};
        QVERIFY(Ams::decodeReadResponse(frame.data, &r));
        QCOMPARE(rawOf(r), int16_t(77));
        // More keep coming without any request.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(m_conn->receive(&frame));
            // Unasked replies carry ids from 0xF0000000 up, far from the small ids counted by
            // m_invokeId, so the two cannot be confused.
            QVERIFY(frame.header.invokeId >= 0xF0000000u);
        }
        // At least, not exactly: the server may have sent more frames than the test has read so
        // far.
        QVERIFY(m_sim->counters().foreignFrames >= uint64_t(foreign + 20));
        m_sim->setForeignFramesPerSecond(0);
    }

    void peerThatDoesNotReadIsNoLongerRead()
    {
        const uint32_t handle = handleOf("MAIN.Force_");
        // The small receive buffer makes the server's replies back up early.
        RawAmsConnection greedy(m_sim->port(), 4096);
        QVERIFY(greedy.isConnected());
        // Requests pipelined without taking a reply: far more than the
        // reply queue and the socket buffers hold.
        constexpr int Requests = 100000;
        Bytes pipeline;
        // Far above the ids of m_invokeId, and consecutive, so that the replies can be checked one
        // by one for order.
        const uint32_t firstId = 1000000;
        for (int i = 0; i < Requests; ++i) {
            const Bytes one = Ams::encodeRequestFrame(plc(), me(), Ams::Command::Read, firstId + uint32_t(i),
                                                      readRequestData(Bench::ValueByHandleGroup, handle, 2));
            pipeline.insert(pipeline.end(), one.begin(), one.end());
        }
        m_sim->resetCounters();
        // In a thread of its own because send() blocks as soon as the server stops reading; the
        // pipeline of 50-byte requests comes to 5 MB.
        std::thread writer([&] { greedy.send(pipeline); });
        // However a check below ends, the writer blocked in send() is let go.
        struct JoinWriter
        {
            std::thread &writer;
            RawAmsConnection &connection;
            ~JoinWriter()
            {
                // After the normal end the thread has been joined already and nothing is left to
                // do. On an early return, shutdown() must come before join(), which would
                // otherwise wait for a send() that never ends. Destroying a thread still joinable
                // would end the whole process.
                if (writer.joinable()) {
                    connection.shutdown();
                    writer.join();
                }
            }
        } joinWriter{writer, greedy};
        QTRY_VERIFY(m_sim->counters().readPauses >= 1);
        // Taken once the first pause is seen. The later count is compared with this one, so it
        // need not be an exact total.
        const uint32_t servedWhilePaused = m_sim->counters().requestsByCommand[Ams::Command::Read];
        QVERIFY2(servedWhilePaused < uint32_t(Requests), qPrintable(QString::number(servedWhilePaused)));
        // The server goes on serving others, and not this peer: replies still
        // in flight may let it take a few more requests as the socket buffers
        // settle, never more than one reply queue's worth.
        Ams::ReadStateResponse state{};
        // Goes over m_conn: one client that does not read must not hold up the others.
        QVERIFY(Ams::decodeReadStateResponse(ask(Ams::Command::ReadState, {}).data, &state));
        QCOMPARE(state.adsState, Ams::AdsState::Run);
        const uint32_t servedLater = m_sim->counters().requestsByCommand[Ams::Command::Read];
        QVERIFY2(servedLater - servedWhilePaused <= uint32_t(BenchSimulator::Options().maxQueuedReplies),
                 qPrintable(QString("%1 then %2").arg(servedWhilePaused).arg(servedLater)));

        // Taking the replies lets it read again: every request is answered, in order.
        Ams::AmsFrame reply;
        // Reads in this thread while the writer is still sending. Each reply taken makes room for
        // the server to read on, which in turn lets the writer finish.
        for (int i = 0; i < Requests; ++i) {
            if (!greedy.receive(&reply, 5000) || reply.header.invokeId != firstId + uint32_t(i))
                QFAIL(qPrintable(QString("reply %1 missing or out of order").arg(i)));
        }
        // All replies are in, so all requests were sent and the writer is at its end; the join
        // cannot hang here.
        writer.join();
        QVERIFY(m_sim->counters().readPauses >= 1);
    }

    void frameSizeLimit_data()
    {
        QTest::addColumn<int>("nameBytes");
        QTest::addColumn<bool>("answered");
        // The limit follows from the longest name: 32 bytes of AMS header, 16 of fixed request
        // fields and 1024 of name, 1072 in all. 1073 is already too much.
        QTest::newRow("longest name taken") << 1024 << true;
        QTest::newRow("one byte more") << 1025 << false;
        QTest::newRow("16 MB announced") << 16 * 1024 * 1024 << false;
    }

    void frameSizeLimit()
    {
        QFETCH(int, nameBytes);
        QFETCH(bool, answered);
        // At most 2048 name bytes are really built; the 16 MB exist only as a number in the
        // header.
        Bytes frame = requestFrame(Ams::Command::ReadWrite, handleRequestData(QByteArray(qMin(nameBytes, 2048), 'x'), 4));
        // Only the header of the announced frame is sent.
        const uint32_t announced = uint32_t(32 + 16 + nameBytes);
        Ams::putU32(frame.data() + 2, announced);
        if (nameBytes > 2048)
            frame.resize(Ams::FrameHeaderSize);
        QVERIFY(m_conn->send(frame));
        if (answered) {
            Ams::AmsFrame reply;
            QVERIFY(m_conn->receive(&reply));
            Ams::ReadResponse r{};
            QVERIFY(Ams::decodeReadResponse(reply.data, &r));
            // An unknown name, yet a normal reply: the frame was accepted and went through the
            // lookup.
            QCOMPARE(r.result, uint32_t(AdsResult::SymbolNotFound));
        } else {
            QVERIFY(m_conn->waitForClose());
        }
        QCOMPARE(m_sim->counters().oversizedFrames, answered ? 0u : 1u);
    }

    void idleConnectionsAreClosed()
    {
        BenchSimulator::Options options;
        // A simulator of its own, because the time-out has to be set before start() and the one
        // from init() runs with the default.
        options.idleTimeout = std::chrono::milliseconds(300);
        BenchSimulator sim(options);
        QVERIFY(sim.start());
        RawAmsConnection idle(sim.port());
        RawAmsConnection halfFrame(sim.port());
        RawAmsConnection talking(sim.port());
        // Three bytes, half a TCP header: an unfinished frame must not keep a connection alive.
        QVERIFY(halfFrame.send(Bytes{0, 0, 40}));
        // All three must be accepted first; otherwise the final count of 1 would prove nothing.
        QTRY_COMPARE(sim.connectionCount(), 3);
        // One that keeps asking outlives the idle ones.
        Ams::AmsFrame reply;
        while (sim.counters().idleCloses < 2) {
            QVERIFY(talking.send(requestFrame(Ams::Command::ReadState, {})));
            QVERIFY(talking.receive(&reply));
            // Each round takes little more than 20 ms, well inside the 300 ms limit, so this
            // client never counts as idle.
            QTest::qWait(20);
        }
        QVERIFY(idle.waitForClose());
        QVERIFY(halfFrame.waitForClose());
        QVERIFY(talking.send(requestFrame(Ams::Command::ReadState, {})));
        QVERIFY(talking.receive(&reply));
        QCOMPARE(sim.connectionCount(), 1);
    }

    void acceptBacksOffWithoutDescriptors()
    {
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
        // A source of our own: stdin may be closed where the tests run.
        const int source = open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(source >= 0);
        std::vector<int> fillers;
        auto restore = [&] {
            for (int fd : fillers)
                close(fd);
            fillers.clear();
            setrlimit(RLIMIT_NOFILE, &saved);
        };
        // The client's socket first: a slot freed for it later could go to any
        // thread of the process. Then the limit just above the lowest free
        // descriptor, that one taken and any gap below filled, so none is left
        // for accept(). Descriptors open above the limit stay usable.
        const int clientSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(clientSocket >= 0);
        // Duplicating with a minimum of 0 returns the lowest free number and occupies it at the
        // same time.
        const int lowestFree = fcntl(source, F_DUPFD_CLOEXEC, 0);
        QVERIFY(lowestFree >= 0);
        fillers.push_back(lowestFree);
        rlimit low = saved;
        // The limit is one above the highest number allowed. If 20 was the lowest free one, the
        // limit of 21 allows 0 to 20, all of them now in use.
        low.rlim_cur = rlim_t(lowestFree + 1);
        if (setrlimit(RLIMIT_NOFILE, &low) != 0) {
            // The limit holds for the whole process, and QFAIL returns at once, so it has to be
            // put back first.
            restore();
            close(source);
            close(clientSocket);
            QFAIL("could not lower the descriptor limit");
        }
        for (int fd; (fd = fcntl(source, F_DUPFD_CLOEXEC, 0)) >= 0;)
            fillers.push_back(fd);
        // Saved at once, since later calls may change errno. EMFILE means that the limit was
        // really reached; anything else means the loop ended for another reason.
        const int dupError = errno;
        if (dupError != EMFILE) {
            const QString why = QString::fromLocal8Bit(strerror(dupError));
            restore();
            close(source);
            close(clientSocket);
            QFAIL(qPrintable("could not use up the descriptors: " + why));
        }

        QElapsedTimer sinceRefused;
        sinceRefused.start();
        // Takes over clientSocket, which is not closed here any more. The connect succeeds even
        // though accept() fails, since the kernel finishes the handshake in the listen queue.
        RawAmsConnection late(clientSocket, m_sim->port());
        const bool connected = late.isConnected();
        if (connected)
            QTRY_VERIFY_WITH_TIMEOUT(m_sim->counters().acceptFailures >= 3, 3000);
        // Both figures are taken before the descriptors come back, so they cover the time of
        // shortage only.
        const uint32_t failures = m_sim->counters().acceptFailures;
        const qint64 elapsed = sinceRefused.elapsed();
        restore();
        close(source);
        // Checked only after restore(), because a failing QVERIFY leaves the test at once.
        QVERIFY(connected);
        // One try per back-off of 100 ms; spinning would make it thousands.
        QVERIFY2(failures >= 3 && failures <= elapsed / 100 + 2,
                 qPrintable(QString("%1 failures in %2 ms").arg(failures).arg(elapsed)));
        // With descriptors back the waiting client is taken.
        QTRY_COMPARE(m_sim->connectionCount(), 2);
        // The same connection that was waiting in the queue is served; the client did not have to
        // connect again.
        QVERIFY(handleOf("MAIN.Force_", &late) != 0);
    }

    void startFailsOnAnAddressThatIsNotOurs()
    {
        BenchSimulator::Options options;
        // Not an IP address, so start() must report failure by its return value and leave the
        // simulator not running.
        options.bindAddress = "not-an-address";
        BenchSimulator sim(options);
        QVERIFY(!sim.start());
        QVERIFY(!sim.isRunning());
    }

    void stopAndStartAgain()
    {
        m_sim->stop();
        QVERIFY(!m_sim->isRunning());
        QVERIFY(m_conn->waitForClose());
        QVERIFY(m_sim->start());
        // Asks for the port again, since it need not be the one from before the stop.
        RawAmsConnection again(m_sim->port());
        QVERIFY(handleOf("MAIN.Force_", &again) != 0);
    }
};

QTEST_GUILESS_MAIN(TestBenchSimServer)
#include "tst_benchsimserver.moc"
