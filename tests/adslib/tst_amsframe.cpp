/*
 * Checks the AMS/TCP codec against bytes written out by hand, and the reassembler that cuts a TCP
 * stream into frames. A read request and its reply serve as shared fixtures: they are encoded,
 * decoded, damaged for the refusal cases and joined into streams. Comparing with fixed bytes
 * matters because a round trip alone would not notice an encoder and a decoder that share the same
 * mistake. Where no fixture exists, a test encodes, decodes and then alters single length fields
 * to see them refused.
 */
#include "amsframe.h"
#include "amsstreamreassembler.h"

#include <QtTest>

#include <vector>

using Bytes = std::vector<uint8_t>;
// Needed so that Bytes can be a test data column and be read back by QFETCH. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Numbers go out with the low byte first: port 851 is 0x0353 and appears as 53 03, the client's
// 32905 is 0x8089 and appears as 89 80. Each fixture starts with 2 bytes of TCP command and 4 of
// length; the request's 0x2C is 44, a 32-byte AMS header plus 12 bytes of data.
const AmsAddress plc{{{127, 0, 0, 1, 1, 1}}, 851};
const AmsAddress client{{{127, 0, 0, 1, 1, 2}}, 32905};

// Read 0xF005, offset 0x12345678, 2 bytes, invoke id 7, client -> PLC.
const Bytes readRequestFixture = {
    0x00, 0x00, 0x2C, 0x00, 0x00, 0x00,
    0x7F, 0x00, 0x00, 0x01, 0x01, 0x01, 0x53, 0x03,
    0x7F, 0x00, 0x00, 0x01, 0x01, 0x02, 0x89, 0x80,
    0x02, 0x00, 0x04, 0x00, 0x0C, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
    0x05, 0xF0, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x02, 0x00, 0x00, 0x00};

// Its reply: result 0, 2 bytes 0x1234 (raw 4660).
const Bytes readResponseFixture = {
    0x00, 0x00, 0x2A, 0x00, 0x00, 0x00,
    0x7F, 0x00, 0x00, 0x01, 0x01, 0x02, 0x89, 0x80,
    0x7F, 0x00, 0x00, 0x01, 0x01, 0x01, 0x53, 0x03,
    0x02, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x34, 0x12};

// The size is given by the caller because the text may hold a NUL, where a string constructor
// would stop. Passing 12 for an 11-letter literal takes its closing NUL along.
Bytes bytesOf(const char *text, std::size_t size)
{
    return Bytes(text, text + size);
}

bool sameAddress(const AmsAddress &a, const AmsAddress &b)
{
    return Ams::sameNetId(a.netId, b.netId) && a.port == b.port;
}

}

class TestAmsFrame : public QObject
{
    Q_OBJECT

private slots:
    void encodesReadRequestFixture();
    void decodesReadRequestFixture();
    void responseSwapsAddressesAndEchoesInvokeId();
    void rejectsMalformedFrames_data();
    void rejectsMalformedFrames();
    void encodesRouterControlFrames();
    void decodesPortConnectReply();
    void parsesNetIds_data();
    void parsesNetIds();
    void decodesReadResponses_data();
    void decodesReadResponses();
    void readWriteRequestRoundTrip();
    void symbolNameStopsAtFirstNul_data();
    void symbolNameStopsAtFirstNul();
    void deviceInfoRoundTrip();
    void sumReadRoundTrip();
    void decodesDeviceNotification_data();
    void decodesDeviceNotification();
    void reassemblesChunkedStream_data();
    void reassemblesChunkedStream();
    void reassemblerSkipsMalformedFrame();
    void reassemblerFailsOnAbsurdLength();
};

// The order of the arguments is target before source, as in the frame. Swapping them would still
// give a well-formed frame, which only the comparison with the fixture reveals.
void TestAmsFrame::encodesReadRequestFixture()
{
    const Bytes data = Ams::encodeReadRequest({0xF005, 0x12345678, 2});
    QCOMPARE(Ams::encodeRequestFrame(plc, client, Ams::Command::Read, 7, data), readRequestFixture);
}

void TestAmsFrame::decodesReadRequestFixture()
{
    Ams::AmsFrame frame;
    QVERIFY(Ams::decodeFrame(readRequestFixture.data(), readRequestFixture.size(), &frame));
    QCOMPARE(frame.tcpCommand, Ams::TcpCommand::AmsTraffic);
    QVERIFY(sameAddress(frame.header.target, plc));
    QVERIFY(sameAddress(frame.header.source, client));
    QCOMPARE(frame.header.commandId, Ams::Command::Read);
    QCOMPARE(frame.header.stateFlags, Ams::StateFlags::Request);
    // Index group, index offset and length, 4 bytes each.
    QCOMPARE(frame.header.dataLength, 12u);
    QCOMPARE(frame.header.invokeId, 7u);
    Ams::ReadRequest request{};
    QVERIFY(Ams::decodeReadRequest(frame.data, &request));
    QCOMPARE(request.indexGroup, 0xF005u);
    QCOMPARE(request.indexOffset, 0x12345678u);
    QCOMPARE(request.length, 2u);
}

// The reply is built from the request's header alone: target and source change places and invoke
// id 7 comes back, by which a client can match the reply to its request.
void TestAmsFrame::responseSwapsAddressesAndEchoesInvokeId()
{
    Ams::AmsFrame request;
    QVERIFY(Ams::decodeFrame(readRequestFixture.data(), readRequestFixture.size(), &request));
    const Bytes reply = Ams::encodeResponseFrame(request.header, 0,
                                                 Ams::encodeReadResponse({0, Bytes{0x34, 0x12}}));
    QCOMPARE(reply, readResponseFixture);

    Ams::AmsFrame decoded;
    QVERIFY(Ams::decodeFrame(reply.data(), reply.size(), &decoded));
    Ams::ReadResponse response{};
    QVERIFY(Ams::decodeReadResponse(decoded.data, &response));
    QCOMPARE(response.result, 0u);
    // The bytes 34 12 give 0x1234, which is 4660 as a signed 16-bit value.
    QCOMPARE(int16_t(Ams::getU16(response.data.data())), int16_t(0x1234));
}

// Each row breaks one length rule and leaves the rest intact, so a refusal points to one check.
void TestAmsFrame::rejectsMalformedFrames_data()
{
    QTest::addColumn<Bytes>("bytes");
    Bytes truncated = readRequestFixture;
    truncated.pop_back();
    QTest::newRow("one byte short of its length") << truncated;
    Bytes trailing = readRequestFixture;
    trailing.push_back(0);
    QTest::newRow("one byte beyond its length") << trailing;
    Bytes wrongDataLength = readRequestFixture;
    // Byte 26 is the low byte of the AMS data length: 6 bytes of TCP header, 16 of addresses, 2 of
    // command and 2 of flags come before it. It now claims 13 bytes where 12 follow, while the TCP
    // length is still right.
    wrongDataLength[26] = 0x0D;
    QTest::newRow("AMS data length disagrees") << wrongDataLength;
    // The TCP length of 4 agrees with the bytes present, so only the check against the 32-byte AMS
    // header can refuse this one.
    QTest::newRow("AMS frame shorter than its header")
        << Bytes{0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 1, 2, 3, 4};
    QTest::newRow("shorter than the TCP header") << Bytes{0x00, 0x00, 0x00};
}

void TestAmsFrame::rejectsMalformedFrames()
{
    QFETCH(Bytes, bytes);
    Ams::AmsFrame frame;
    QVERIFY(!Ams::decodeFrame(bytes.data(), bytes.size(), &frame));
}

void TestAmsFrame::encodesRouterControlFrames()
{
    QCOMPARE(Ams::encodePortConnectRequest(0), (Bytes{0x00, 0x10, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}));
    QCOMPARE(Ams::encodePortCloseRequest(32905),
             (Bytes{0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x89, 0x80}));

    // The port travels through encoder and decoder as a non-zero value, since a decoder that left
    // the 0 set below untouched would pass unnoticed with port 0.
    const Bytes request = Ams::encodePortConnectRequest(30001);
    Ams::AmsFrame frame;
    QVERIFY(Ams::decodeFrame(request.data(), request.size(), &frame));
    uint16_t wanted = 0;
    QVERIFY(Ams::decodePortConnectRequest(frame, &wanted));
    QCOMPARE(wanted, uint16_t(30001));
}

void TestAmsFrame::decodesPortConnectReply()
{
    // The 8 bytes of payload are the NetId, one byte for each part, and the port: 30 75 is 0x7530,
    // or 30000.
    const Bytes reply = {0x00, 0x10, 0x08, 0x00, 0x00, 0x00,
                         0x0A, 0x01, 0x02, 0x03, 0x01, 0x01, 0x30, 0x75};
    Ams::AmsFrame frame;
    QVERIFY(Ams::decodeFrame(reply.data(), reply.size(), &frame));
    AmsAddress assigned{};
    QVERIFY(Ams::decodePortConnectReply(frame, &assigned));
    QCOMPARE(Ams::formatNetId(assigned.netId), std::string("10.1.2.3.1.1"));
    QCOMPARE(assigned.port, uint16_t(30000));
    QCOMPARE(Ams::encodePortConnectReply(assigned), reply);

    uint16_t port = 0;
    // A frame of another command must be refused, not read as if its first two bytes were a port.
    QVERIFY(!Ams::decodePortCloseRequest(frame, &port));
}

void TestAmsFrame::parsesNetIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("loopback") << "127.0.0.1.1.1" << true << "127.0.0.1.1.1";
    QTest::newRow("all 255") << "255.255.255.255.255.255" << true << "255.255.255.255.255.255";
    // Parts are decimal even with a leading zero: 010 is 10, not octal 8.
    QTest::newRow("leading zeros") << "010.0.0.1.1.1" << true << "10.0.0.1.1.1";
    QTest::newRow("five parts") << "127.0.0.1.1" << false << "";
    QTest::newRow("seven parts") << "127.0.0.1.1.1.1" << false << "";
    // Stored in a byte without a check, 256 would turn into 0 and the text would pass.
    QTest::newRow("byte above 255") << "127.0.0.256.1.1" << false << "";
    QTest::newRow("empty part") << "127..0.1.1.1" << false << "";
    QTest::newRow("trailing dot") << "127.0.0.1.1.1." << false << "";
    QTest::newRow("letters") << "127.0.0.x.1.1" << false << "";
    QTest::newRow("space") << " 127.0.0.1.1.1" << false << "";
    QTest::newRow("sign") << "127.0.0.-1.1.1" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestAmsFrame::parsesNetIds()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, formatted);
    // Filled with nines so that a failed parse can be seen to leave the caller's value alone, even
    // when the first parts of the text were good.
    AmsNetId netId{{9, 9, 9, 9, 9, 9}};
    QCOMPARE(Ams::parseNetId(text.toStdString(), &netId), valid);
    if (valid)
        QCOMPARE(QString::fromStdString(Ams::formatNetId(netId)), formatted);
    else
        QCOMPARE(Ams::formatNetId(netId), std::string("9.9.9.9.9.9"));
}

void TestAmsFrame::decodesReadResponses_data()
{
    QTest::addColumn<Bytes>("data");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("result");
    QTest::addColumn<int>("dataSize");
    QTest::newRow("two bytes") << Bytes{0, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12} << true << 0u << 2;
    QTest::newRow("empty read") << Bytes{0, 0, 0, 0, 0, 0, 0, 0} << true << 0u << 0;
    QTest::newRow("error with length field") << Bytes{0x10, 0x07, 0, 0, 0, 0, 0, 0} << true << 0x710u << 0;
    // An error may come without the length field, as there is nothing to read. The next row shows
    // that a success may not: its 4 bytes leave the amount of data unknown.
    QTest::newRow("error, result only") << Bytes{0x05, 0x07, 0, 0} << true << 0x705u << 0;
    QTest::newRow("success, result only") << Bytes{0, 0, 0, 0} << false << 0u << 0;
    // The length must match the remaining bytes exactly; 3 and 1 are both refused when 2 follow.
    QTest::newRow("length above data") << Bytes{0, 0, 0, 0, 3, 0, 0, 0, 0x34, 0x12} << false << 0u << 0;
    QTest::newRow("length below data") << Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0x34, 0x12} << false << 0u << 0;
    QTest::newRow("cut in the length") << Bytes{0, 0, 0, 0, 2, 0} << false << 0u << 0;
    QTest::newRow("nothing") << Bytes{} << false << 0u << 0;
}

void TestAmsFrame::decodesReadResponses()
{
    QFETCH(Bytes, data);
    QFETCH(bool, valid);
    QFETCH(uint, result);
    QFETCH(int, dataSize);
    Ams::ReadResponse response{};
    QCOMPARE(Ams::decodeReadResponse(data, &response), valid);
    // For refused data only the return value is specified, so the fields are not compared.
    if (!valid)
        return;
    QCOMPARE(uint(response.result), result);
    QCOMPARE(int(response.data.size()), dataSize);
}

void TestAmsFrame::readWriteRequestRoundTrip()
{
    const Ams::ReadWriteRequest request{0xF003, 0, 4, bytesOf("MAIN.force_", 11)};
    const Bytes data = Ams::encodeReadWriteRequest(request);
    // Four 32-bit fields come first: index group, index offset, read length and write length. The
    // 11 letters of the name follow without a NUL.
    QCOMPARE(data.size(), std::size_t(16 + 11));
    QCOMPARE(Ams::getU32(data.data() + 12), 11u);

    Ams::ReadWriteRequest decoded{};
    QVERIFY(Ams::decodeReadWriteRequest(data, &decoded));
    QCOMPARE(decoded.indexGroup, 0xF003u);
    QCOMPARE(decoded.readLength, 4u);
    QCOMPARE(decoded.writeData, request.writeData);

    // The write length at offset 12 now claims 12 bytes although only 11 follow; trusting it would
    // read past the end.
    Bytes lying = data;
    lying[12] = 12;
    QVERIFY(!Ams::decodeReadWriteRequest(lying, &decoded));

    Ams::WriteRequest write{};
    QVERIFY(Ams::decodeWriteRequest(Ams::encodeWriteRequest({0xF006, 0, Bytes{1, 0, 0, 0}}), &write));
    QCOMPARE(write.indexGroup, 0xF006u);
    QCOMPARE(write.data, (Bytes{1, 0, 0, 0}));
}

void TestAmsFrame::symbolNameStopsAtFirstNul_data()
{
    QTest::addColumn<Bytes>("data");
    QTest::addColumn<QString>("name");
    QTest::newRow("without NUL") << bytesOf("MAIN.Force_", 11) << "MAIN.Force_";
    QTest::newRow("with NUL") << bytesOf("MAIN.Force_", 12) << "MAIN.Force_";
    // Bytes behind the first NUL are not part of the name, so removing just one trailing NUL would
    // not be enough.
    QTest::newRow("garbage after NUL") << bytesOf("MAIN.Force_\0xyz", 15) << "MAIN.Force_";
    QTest::newRow("empty") << Bytes{} << "";
}

void TestAmsFrame::symbolNameStopsAtFirstNul()
{
    QFETCH(Bytes, data);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(Ams::symbolNameFromWriteData(data)), name);
}

void TestAmsFrame::deviceInfoRoundTrip()
{
    // 4 bytes of result, one each for the two version numbers and 2 for the build leave 16 of the
    // 24 for the name, whatever its length; the 9 letters here are padded.
    const Bytes data = Ams::encodeDeviceInfoResponse({0, 3, 1, 4024, "Plc30 App"});
    QCOMPARE(data.size(), std::size_t(24));
    Ams::DeviceInfoResponse info{};
    QVERIFY(Ams::decodeDeviceInfoResponse(data, &info));
    QCOMPARE(info.major, uint8_t(3));
    QCOMPARE(info.build, uint16_t(4024));
    QCOMPARE(info.name, std::string("Plc30 App"));

    Ams::ReadStateResponse state{};
    QVERIFY(Ams::decodeReadStateResponse(Ams::encodeReadStateResponse({0, Ams::AdsState::Run, 0}), &state));
    QCOMPARE(state.adsState, Ams::AdsState::Run);
}

void TestAmsFrame::sumReadRoundTrip()
{
    const std::vector<Ams::ReadRequest> items = {{0xF005, 7, 2}, {0xF005, 9, 4}};
    const Bytes write = Ams::encodeSumReadItems(items);
    // Each item takes 12 bytes: group, offset and length.
    QCOMPARE(write.size(), std::size_t(24));
    std::vector<Ams::ReadRequest> decoded;
    QVERIFY(Ams::decodeSumReadItems(write, 2, &decoded));
    QCOMPARE(decoded.size(), std::size_t(2));
    QCOMPARE(decoded[1].indexOffset, 9u);
    QCOMPARE(decoded[1].length, 4u);
    // The item count comes from outside the data and has to agree with its size: 3 items would
    // need 36 bytes, not 24.
    QVERIFY(!Ams::decodeSumReadItems(write, 3, &decoded));
    QVERIFY(!Ams::decodeSumReadItems(Bytes(write.begin(), write.end() - 1), 2, &decoded));

    // Results first, then each part at its length, the failed one too.
    QCOMPARE(Ams::sumReadReplyLength(items), uint64_t(2 * 4 + 2 + 4));
    // The reply carries 8 bytes of results and then 2 + 4 bytes of data, 14 in all. The failed
    // part still fills its 4 bytes; without them the parts after a failed one would be looked for
    // at the wrong place.
    const Bytes reply = Ams::encodeSumReadReplyData({{0, {0x34, 0x12}}, {0x710, {0, 0, 0, 0}}});
    QCOMPARE(reply, (Bytes{0, 0, 0, 0, 0x10, 0x07, 0, 0, 0x34, 0x12, 0, 0, 0, 0}));
    std::vector<Ams::SumReadPart> parts;
    // The reply holds no lengths of its own, so the decoder needs the items of the request, in the
    // same order, to cut it up.
    QVERIFY(Ams::decodeSumReadReplyData(reply, items, &parts));
    QCOMPARE(parts[0].result, 0u);
    QCOMPARE(Ams::getU16(parts[0].data.data()), uint16_t(0x1234));
    QCOMPARE(parts[1].result, 0x710u);
    QVERIFY(!Ams::decodeSumReadReplyData(Bytes(reply.begin(), reply.end() - 1), items, &parts));
}

void TestAmsFrame::decodesDeviceNotification_data()
{
    QTest::addColumn<Bytes>("data");
    QTest::addColumn<int>("samples"); // -1: refused

    // Two stamps 1 ms apart; the first carries two handles.
    const Bytes frame = Ams::encodeDeviceNotification(
        {{0x01DB000000000000ull, {{1, {0x34, 0x12}}, {2, {0xFF, 0xFF}}}},
         {0x01DB000000002710ull, {{1, {0x35, 0x12}}}}});
    QTest::newRow("two stamps") << frame << 3;
    QTest::newRow("no stamps") << Ams::encodeDeviceNotification({}) << 0;
    // The frame has 62 bytes: 8 of head, 32 for the first stamp and 22 for the second. Cuts of 1
    // and 2 hit the last sample's data, 10 removes that sample whole while its count remains, and
    // 30 ends inside the handle of the second sample.
    for (std::size_t cut : {1, 2, 10, 30}) {
        Bytes shorter(frame.begin(), frame.end() - std::ptrdiff_t(cut));
        // The length at the front is made to fit the shorter data again. Otherwise that check
        // would refuse each row and the inner ones would go untested.
        Ams::putU32(shorter.data(), uint32_t(shorter.size() - 4));
        QTest::newRow(qPrintable(QString("cut by %1").arg(cut))) << shorter << -1;
    }
    Bytes longLength = frame;
    // The length does not count its own 4 bytes, so the full size claims 4 bytes too many.
    Ams::putU32(longLength.data(), uint32_t(frame.size()));
    QTest::newRow("length past the data") << longLength << -1;
    Bytes hugeSample = frame;
    // Skips the 8-byte head, the first stamp's 12 bytes of time and sample count, and the 4-byte
    // handle. The size is near the 32-bit limit on purpose: added to data offset 28 in 32 bits it
    // wraps to 12 and would look valid.
    Ams::putU32(hugeSample.data() + 8 + 12 + 4, 0xFFFFFFF0u);
    QTest::newRow("sample size past the data") << hugeSample << -1;
    Bytes manyStamps = frame;
    // The count must not be used to reserve memory or to loop before the data is checked: it
    // claims over four billion stamps in 62 bytes.
    Ams::putU32(manyStamps.data() + 4, 0xFFFFFFFFu);
    QTest::newRow("stamp count past the data") << manyStamps << -1;
}

void TestAmsFrame::decodesDeviceNotification()
{
    QFETCH(Bytes, data);
    QFETCH(int, samples);
    // One made-up sample is put in beforehand, so the size check below also shows that old content
    // is dropped, even when the data is refused.
    std::vector<Ams::NotificationSample> decoded = {{1, 2, 3, 4}};
    QCOMPARE(Ams::decodeDeviceNotification(data, &decoded), samples >= 0);
    QCOMPARE(int(decoded.size()), std::max(samples, 0));
    if (samples != 3)
        return;
    QCOMPARE(decoded[0].timestamp, 0x01DB000000000000ull);
    QCOMPARE(decoded[1].handle, 2u);
    QCOMPARE(decoded[2].timestamp, 0x01DB000000002710ull);
    QCOMPARE(decoded[2].size, 2u);
    // A sample holds an offset from the start of the data and a size, not a copy, so the data has
    // to be kept as long as the samples are used.
    QCOMPARE(Ams::getU16(data.data() + decoded[2].offset), uint16_t(0x1235));
}

// The sizes are chosen around the borders of the stream: the request has 50 bytes, the router note
// 10 and the reply 48. A chunk of 38 ends just behind both headers, and 51 takes in the first byte
// of the next frame.
void TestAmsFrame::reassemblesChunkedStream_data()
{
    QTest::addColumn<int>("chunkSize");
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("5: inside the TCP header") << 5;
    QTest::newRow("6: exactly the TCP header") << 6;
    QTest::newRow("7") << 7;
    QTest::newRow("38: both headers") << 38;
    QTest::newRow("51: across the frame border") << 51;
    QTest::newRow("all in one read") << 1000;
}

void TestAmsFrame::reassemblesChunkedStream()
{
    QFETCH(int, chunkSize);
    Bytes stream = readRequestFixture;
    const Bytes note = Ams::encodeControlFrame(Ams::TcpCommand::RouterNote, Bytes{5, 0, 0, 0});
    stream.insert(stream.end(), note.begin(), note.end());
    stream.insert(stream.end(), readResponseFixture.begin(), readResponseFixture.end());

    AmsStreamReassembler reassembler;
    std::vector<Ams::AmsFrame> frames;
    for (std::size_t pos = 0; pos < stream.size(); pos += std::size_t(chunkSize)) {
        const std::size_t size = std::min(stream.size() - pos, std::size_t(chunkSize));
        reassembler.append(stream.data() + pos, size);
        Ams::AmsFrame frame;
        // One append can complete several frames, all three with the chunk of 1000, so frames are
        // taken until none is left. Taking only one for each append would leave some in the
        // buffer.
        while (reassembler.nextFrame(&frame))
            frames.push_back(frame);
    }
    QCOMPARE(int(frames.size()), 3);
    QCOMPARE(frames[0].header.commandId, Ams::Command::Read);
    QCOMPARE(frames[0].header.stateFlags, Ams::StateFlags::Request);
    QCOMPARE(frames[1].tcpCommand, Ams::TcpCommand::RouterNote);
    QCOMPARE(frames[1].data, (Bytes{5, 0, 0, 0}));
    QCOMPARE(frames[2].header.stateFlags, Ams::StateFlags::Response);
    QCOMPARE(frames[2].data.size(), std::size_t(10));
    // Nothing may remain once the last frame is out; a leftover would shift the start of the next
    // one.
    QCOMPARE(reassembler.bufferedBytes(), std::size_t(0));
    QCOMPARE(reassembler.malformedFrames(), std::size_t(0));
}

void TestAmsFrame::reassemblerSkipsMalformedFrame()
{
    AmsStreamReassembler reassembler;
    // The frame is too short for an AMS header, but its TCP length of 4 is true. The reassembler
    // therefore knows where the next frame starts and can go on.
    const Bytes shortAms = {0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 1, 2, 3, 4};
    reassembler.append(shortAms.data(), shortAms.size());
    reassembler.append(readResponseFixture.data(), readResponseFixture.size());
    Ams::AmsFrame frame;
    // A single call passes over the bad frame and returns the good one behind it, so a caller's
    // loop does not end early.
    QVERIFY(reassembler.nextFrame(&frame));
    QCOMPARE(frame.header.invokeId, 7u);
    QCOMPARE(reassembler.malformedFrames(), std::size_t(1));
    QVERIFY(!reassembler.nextFrame(&frame));
    QVERIFY(!reassembler.failed());
}

void TestAmsFrame::reassemblerFailsOnAbsurdLength()
{
    AmsStreamReassembler reassembler;
    // The length reads as 0x7FFFFFFF, about 2 GB. Waiting for that much would stall the stream,
    // and no later frame border can be found, so the good reply appended behind it must not come
    // out.
    const Bytes absurd = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F};
    reassembler.append(absurd.data(), absurd.size());
    reassembler.append(readResponseFixture.data(), readResponseFixture.size());
    Ams::AmsFrame frame;
    QVERIFY(!reassembler.nextFrame(&frame));
    QVERIFY(reassembler.failed());
    // Only clear() is used to leave the failed state: it drops the buffered bytes too, and the
    // next append counts as the start of a new stream.
    reassembler.clear();
    reassembler.append(readResponseFixture.data(), readResponseFixture.size());
    QVERIFY(reassembler.nextFrame(&frame));
}

QTEST_APPLESS_MAIN(TestAmsFrame)
#include "tst_amsframe.moc"
