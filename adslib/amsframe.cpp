/*
 * Converts between AMS/TCP structures and their little-endian wire bytes, for the requesting and
 * the answering side. Outgoing payloads come from the encode functions and are wrapped by
 * encodeRequestFrame() or encodeResponseFrame(), which add the headers. Incoming bytes go through
 * decodeFrame(), which splits off the header, and then through the decoder that fits the command.
 * Decoders check sizes and length fields before they read, and return false when these disagree.
 * No state is kept between calls.
 */
#include "amsframe.h"

#include <algorithm>
#include <cstring>

namespace Ams {

// Shifting single bytes together makes the result independent of the host's byte order and of the
// alignment of p: the bytes 34 12 give 0x1234.
uint16_t getU16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t getU32(const uint8_t *p)
{
    // Each byte is widened to unsigned first, because p[3] << 24 as an int would overflow from
    // 0x80 upwards.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void putU16(uint8_t *p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

// Overwrites bytes that already exist, for a field whose value is known only after the rest has
// been written.
void putU32(uint8_t *p, uint32_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
    p[3] = uint8_t(value >> 24);
}

void appendU16(std::vector<uint8_t> &out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void appendU32(std::vector<uint8_t> &out, uint32_t value)
{
    // Low byte first: 0x11223344 is appended as 44 33 22 11.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

// Accepts exactly six decimal numbers from 0 to 255 with dots between them. They are collected in
// a local, so *netId is unchanged on failure.
bool parseNetId(const std::string &text, AmsNetId *netId)
{
    AmsNetId parsed{};
    std::size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        unsigned value = 0;
        int digits = 0;
        // Taking at most four digits keeps value within 9999, clear of overflow. 256 then fails
        // the range check, 0001 passes as 1, and a fifth digit is left over and fails as a missing
        // dot or as trailing text.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            value = value * 10 + unsigned(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return false;
        parsed.b[i] = uint8_t(value);
    }
    // Refuses anything after the sixth number, be it a seventh part or a space.
    if (pos != text.size())
        return false;
    *netId = parsed;
    return true;
}

std::string formatNetId(const AmsNetId &netId)
{
    std::string text;
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(netId.b[i]);
    }
    return text;
}

bool sameNetId(const AmsNetId &a, const AmsNetId &b)
{
    return std::memcmp(a.b, b.b, sizeof a.b) == 0;
}

// An address takes eight bytes: six of NetId, then the port. addressAt() reads the same layout.
static void appendAddress(std::vector<uint8_t> &out, const AmsAddress &address)
{
    out.insert(out.end(), address.netId.b, address.netId.b + 6);
    appendU16(out, address.port);
}

// Does no bounds check; callers make sure that eight bytes are there.
static AmsAddress addressAt(const uint8_t *p)
{
    AmsAddress address;
    std::memcpy(address.netId.b, p, 6);
    address.port = getU16(p + 6);
    return address;
}

std::vector<uint8_t> encodeAmsFrame(const AmsHeader &header, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> out;
    out.reserve(FrameHeaderSize + data.size());
    appendU16(out, TcpCommand::AmsTraffic);
    // This length covers the AMS header and the data but not the TCP header. A 12-byte read
    // request gives 32 + 12 = 44 here and 12 in the data length further down. Both come from
    // data.size(); header.dataLength is not used.
    appendU32(out, uint32_t(AmsHeaderSize + data.size()));
    appendAddress(out, header.target);
    appendAddress(out, header.source);
    appendU16(out, header.commandId);
    appendU16(out, header.stateFlags);
    appendU32(out, uint32_t(data.size()));
    appendU32(out, header.errorCode);
    appendU32(out, header.invokeId);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Control frames have no AMS header, so the length is that of the payload alone, for example 2 for
// a port close request.
std::vector<uint8_t> encodeControlFrame(uint16_t tcpCommand, const std::vector<uint8_t> &payload)
{
    std::vector<uint8_t> out;
    out.reserve(TcpHeaderSize + payload.size());
    appendU16(out, tcpCommand);
    appendU32(out, uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> encodeRequestFrame(const AmsAddress &target, const AmsAddress &source,
                                        uint16_t commandId, uint32_t invokeId,
                                        const std::vector<uint8_t> &data)
{
    AmsHeader header{};
    header.target = target;
    header.source = source;
    header.commandId = commandId;
    header.stateFlags = StateFlags::Request;
    header.errorCode = 0;
    header.invokeId = invokeId;
    return encodeAmsFrame(header, data);
}

std::vector<uint8_t> encodeResponseFrame(const AmsHeader &request, uint32_t errorCode,
                                         const std::vector<uint8_t> &data)
{
    // The addresses swap so that the answer goes back to the asker. The invoke id is echoed
    // because the client matches replies to requests by it.
    AmsHeader header{};
    header.target = request.source;
    header.source = request.target;
    header.commandId = request.commandId;
    header.stateFlags = StateFlags::Response;
    header.errorCode = errorCode;
    header.invokeId = request.invokeId;
    return encodeAmsFrame(header, data);
}

// Takes exactly one whole frame; surplus bytes are refused just like missing ones. *frame may be
// partly filled when the result is false.
bool decodeFrame(const uint8_t *bytes, std::size_t size, AmsFrame *frame)
{
    if (size < TcpHeaderSize)
        return false;
    const uint16_t tcpCommand = getU16(bytes);
    const uint32_t length = getU32(bytes + 2);
    if (size != TcpHeaderSize + length)
        return false;
    frame->tcpCommand = tcpCommand;
    // Clears what an earlier frame left in a reused object, since a control frame fills in no
    // header fields.
    frame->header = AmsHeader{};
    const uint8_t *body = bytes + TcpHeaderSize;
    if (tcpCommand != TcpCommand::AmsTraffic) {
        frame->data.assign(body, body + length);
        return true;
    }
    // Has to come before the reads below, which need 32 bytes, and before the subtraction, which
    // would wrap for a shorter length.
    if (length < AmsHeaderSize)
        return false;
    AmsHeader &h = frame->header;
    h.target = addressAt(body);
    h.source = addressAt(body + 8);
    h.commandId = getU16(body + 16);
    h.stateFlags = getU16(body + 18);
    h.dataLength = getU32(body + 20);
    h.errorCode = getU32(body + 24);
    h.invokeId = getU32(body + 28);
    // The two lengths must agree: a TCP length of 44 leaves room for exactly 12 data bytes.
    if (h.dataLength != length - AmsHeaderSize)
        return false;
    frame->data.assign(body + AmsHeaderSize, body + length);
    return true;
}

std::vector<uint8_t> encodePortConnectRequest(uint16_t wantedPort)
{
    std::vector<uint8_t> payload;
    appendU16(payload, wantedPort);
    return encodeControlFrame(TcpCommand::PortConnect, payload);
}

std::vector<uint8_t> encodePortConnectReply(const AmsAddress &assigned)
{
    std::vector<uint8_t> payload;
    appendAddress(payload, assigned);
    return encodeControlFrame(TcpCommand::PortConnect, payload);
}

std::vector<uint8_t> encodePortCloseRequest(uint16_t port)
{
    std::vector<uint8_t> payload;
    appendU16(payload, port);
    return encodeControlFrame(TcpCommand::PortClose, payload);
}

// Request and reply share the PortConnect command, so only the size tells them apart: 2 bytes for
// a wanted port, 8 for an assigned address.
bool decodePortConnectRequest(const AmsFrame &frame, uint16_t *wantedPort)
{
    if (frame.tcpCommand != TcpCommand::PortConnect || frame.data.size() != 2)
        return false;
    *wantedPort = getU16(frame.data.data());
    return true;
}

bool decodePortConnectReply(const AmsFrame &frame, AmsAddress *assigned)
{
    if (frame.tcpCommand != TcpCommand::PortConnect || frame.data.size() != 8)
        return false;
    *assigned = addressAt(frame.data.data());
    return true;
}

bool decodePortCloseRequest(const AmsFrame &frame, uint16_t *port)
{
    if (frame.tcpCommand != TcpCommand::PortClose || frame.data.size() != 2)
        return false;
    *port = getU16(frame.data.data());
    return true;
}

std::vector<uint8_t> encodeReadRequest(const ReadRequest &request)
{
    std::vector<uint8_t> out;
    out.reserve(12);
    appendU32(out, request.indexGroup);
    appendU32(out, request.indexOffset);
    appendU32(out, request.length);
    return out;
}

std::vector<uint8_t> encodeWriteRequest(const WriteRequest &request)
{
    std::vector<uint8_t> out;
    out.reserve(12 + request.data.size());
    appendU32(out, request.indexGroup);
    appendU32(out, request.indexOffset);
    // The length field is taken from the data itself, so the two cannot disagree.
    appendU32(out, uint32_t(request.data.size()));
    out.insert(out.end(), request.data.begin(), request.data.end());
    return out;
}

std::vector<uint8_t> encodeReadWriteRequest(const ReadWriteRequest &request)
{
    std::vector<uint8_t> out;
    out.reserve(16 + request.writeData.size());
    appendU32(out, request.indexGroup);
    appendU32(out, request.indexOffset);
    appendU32(out, request.readLength);
    appendU32(out, uint32_t(request.writeData.size()));
    out.insert(out.end(), request.writeData.begin(), request.writeData.end());
    return out;
}

bool decodeReadRequest(const std::vector<uint8_t> &data, ReadRequest *request)
{
    if (data.size() != 12)
        return false;
    request->indexGroup = getU32(data.data());
    request->indexOffset = getU32(data.data() + 4);
    request->length = getU32(data.data() + 8);
    return true;
}

bool decodeWriteRequest(const std::vector<uint8_t> &data, WriteRequest *request)
{
    // The size test comes first, so that the length field exists and size() - 12 cannot wrap. A
    // 16-byte request must state a length of 4.
    if (data.size() < 12 || getU32(data.data() + 8) != data.size() - 12)
        return false;
    request->indexGroup = getU32(data.data());
    request->indexOffset = getU32(data.data() + 4);
    request->data.assign(data.begin() + 12, data.end());
    return true;
}

bool decodeReadWriteRequest(const std::vector<uint8_t> &data, ReadWriteRequest *request)
{
    // The fixed part is 16 bytes here, with the write length behind the read length at offset 12.
    // readLength concerns the reply and is not checked against this data.
    if (data.size() < 16 || getU32(data.data() + 12) != data.size() - 16)
        return false;
    request->indexGroup = getU32(data.data());
    request->indexOffset = getU32(data.data() + 4);
    request->readLength = getU32(data.data() + 8);
    request->writeData.assign(data.begin() + 16, data.end());
    return true;
}

std::vector<uint8_t> encodeReadResponse(const ReadResponse &response)
{
    std::vector<uint8_t> out;
    appendU32(out, response.result);
    // A failed read is answered by the 4-byte result alone; data held in the response is left out.
    if (response.result != AdsResult::NoError)
        return out;
    out.reserve(8 + response.data.size());
    appendU32(out, uint32_t(response.data.size()));
    out.insert(out.end(), response.data.begin(), response.data.end());
    return out;
}

std::vector<uint8_t> encodeResultResponse(uint32_t result)
{
    std::vector<uint8_t> out;
    appendU32(out, result);
    return out;
}

// Both states are written even when the result is an error, so this reply has 8 bytes in either
// case.
std::vector<uint8_t> encodeReadStateResponse(const ReadStateResponse &response)
{
    std::vector<uint8_t> out;
    appendU32(out, response.result);
    appendU16(out, response.adsState);
    appendU16(out, response.deviceState);
    return out;
}

std::vector<uint8_t> encodeDeviceInfoResponse(const DeviceInfoResponse &response)
{
    std::vector<uint8_t> out;
    appendU32(out, response.result);
    out.push_back(response.major);
    out.push_back(response.minor);
    appendU16(out, response.build);
    // The name field is always 16 bytes: a shorter name is padded with zeros, a longer one is cut,
    // and one of 16 characters has no terminator.
    uint8_t name[16] = {};
    std::memcpy(name, response.name.data(), std::min<std::size_t>(response.name.size(), sizeof name));
    out.insert(out.end(), name, name + sizeof name);
    return out;
}

bool decodeReadResponse(const std::vector<uint8_t> &data, ReadResponse *response)
{
    if (data.size() < 4)
        return false;
    const uint32_t result = getU32(data.data());
    // An error may come as a bare result or with a length field behind it, and both forms are
    // accepted. A bare NoError is refused, because a successful read must state its length.
    if (data.size() == 4) {
        if (result == AdsResult::NoError)
            return false;
        response->result = result;
        response->data.clear();
        return true;
    }
    // Result and length take 8 bytes, so a 10-byte reply must state 2. A successful read of
    // nothing is exactly 8 bytes long.
    if (data.size() < 8 || getU32(data.data() + 4) != data.size() - 8)
        return false;
    response->result = result;
    response->data.assign(data.begin() + 8, data.end());
    return true;
}

bool decodeResultResponse(const std::vector<uint8_t> &data, uint32_t *result)
{
    if (data.size() != 4)
        return false;
    *result = getU32(data.data());
    return true;
}

bool decodeReadStateResponse(const std::vector<uint8_t> &data, ReadStateResponse *response)
{
    // A bare error result is accepted and both states become 0. A bare NoError falls through and
    // fails the size test.
    if (data.size() == 4 && getU32(data.data()) != AdsResult::NoError) {
        *response = ReadStateResponse{getU32(data.data()), 0, 0};
        return true;
    }
    if (data.size() != 8)
        return false;
    response->result = getU32(data.data());
    response->adsState = getU16(data.data() + 4);
    response->deviceState = getU16(data.data() + 6);
    return true;
}

bool decodeDeviceInfoResponse(const std::vector<uint8_t> &data, DeviceInfoResponse *response)
{
    if (data.size() == 4 && getU32(data.data()) != AdsResult::NoError) {
        *response = DeviceInfoResponse{getU32(data.data()), 0, 0, 0, std::string()};
        return true;
    }
    // Result 4, version 2, build 2 and name 16 bytes make 24.
    if (data.size() != 24)
        return false;
    response->result = getU32(data.data());
    response->major = data[4];
    response->minor = data[5];
    response->build = getU16(data.data() + 6);
    const char *name = reinterpret_cast<const char *>(data.data() + 8);
    // strnlen() stops after 16 bytes, as a name that fills the field has no terminator.
    response->name.assign(name, strnlen(name, 16));
    return true;
}

// The number of items is not part of these bytes; decodeSumReadItems() has to be given it
// separately.
std::vector<uint8_t> encodeSumReadItems(const std::vector<ReadRequest> &items)
{
    std::vector<uint8_t> out;
    out.reserve(items.size() * 12);
    for (const ReadRequest &item : items) {
        appendU32(out, item.indexGroup);
        appendU32(out, item.indexOffset);
        appendU32(out, item.length);
    }
    return out;
}

bool decodeSumReadItems(const std::vector<uint8_t> &writeData, uint32_t count,
                        std::vector<ReadRequest> *items)
{
    // The product needs 64 bits: in 32 bits a count of 0x40000000 times 12 would wrap to 0 and
    // match empty data.
    if (writeData.size() != uint64_t(count) * 12)
        return false;
    items->clear();
    for (std::size_t at = 0; at < writeData.size(); at += 12)
        items->push_back({getU32(&writeData[at]), getU32(&writeData[at + 4]), getU32(&writeData[at + 8])});
    return true;
}

// Counts one 4-byte result per item plus the bytes each item asked for: items of 2 and 4 bytes
// give 8 + 6 = 14. The sum is 64-bit so that large lengths do not wrap at 32 bits.
uint64_t sumReadReplyLength(const std::vector<ReadRequest> &items)
{
    uint64_t length = uint64_t(items.size()) * 4;
    for (const ReadRequest &item : items)
        length += item.length;
    return length;
}

// All results come first, then all data. Each part must hold as many bytes as its item asked for,
// even when it failed, because the decoder locates the parts by the requested lengths.
std::vector<uint8_t> encodeSumReadReplyData(const std::vector<SumReadPart> &parts)
{
    std::vector<uint8_t> out;
    for (const SumReadPart &part : parts)
        appendU32(out, part.result);
    for (const SumReadPart &part : parts)
        out.insert(out.end(), part.data.begin(), part.data.end());
    return out;
}

bool decodeSumReadReplyData(const std::vector<uint8_t> &data, const std::vector<ReadRequest> &items,
                            std::vector<SumReadPart> *parts)
{
    // The reply carries no lengths of its own, so items must be those of the request, in the same
    // order. This exact match also keeps the slices below within data.
    if (data.size() != sumReadReplyLength(items))
        return false;
    parts->assign(items.size(), SumReadPart{});
    std::size_t at = items.size() * 4;
    for (std::size_t i = 0; i < items.size(); ++i) {
        (*parts)[i].result = getU32(&data[i * 4]);
        (*parts)[i].data.assign(data.begin() + std::ptrdiff_t(at),
                                data.begin() + std::ptrdiff_t(at + items[i].length));
        // With items of 2 and 4 bytes the data starts at 8, the first part takes bytes 8 to 9 and
        // the second 10 to 13. A failed item moves the position forward as well.
        at += items[i].length;
    }
    return true;
}

std::vector<uint8_t> encodeAddNotificationRequest(const AddNotificationRequest &request)
{
    std::vector<uint8_t> out;
    out.reserve(40);
    for (uint32_t field : {request.indexGroup, request.indexOffset, request.length,
                           request.transmissionMode, request.maxDelay, request.cycleTime})
        appendU32(out, field);
    // The six fields fill 24 bytes; the zeros bring the request to the 40 that the decoder insists
    // on.
    out.resize(40, 0); // reserved
    return out;
}

bool decodeAddNotificationRequest(const std::vector<uint8_t> &data, AddNotificationRequest *request)
{
    if (data.size() != 40)
        return false;
    const uint8_t *p = data.data();
    *request = {getU32(p), getU32(p + 4), getU32(p + 8), getU32(p + 12), getU32(p + 16), getU32(p + 20)};
    return true;
}

std::vector<uint8_t> encodeAddNotificationResponse(const AddNotificationResponse &response)
{
    std::vector<uint8_t> out;
    appendU32(out, response.result);
    // The handle follows only on success, so an error reply is 4 bytes long.
    if (response.result == AdsResult::NoError)
        appendU32(out, response.handle);
    return out;
}

bool decodeAddNotificationResponse(const std::vector<uint8_t> &data, AddNotificationResponse *response)
{
    // A bare error yields handle 0; a bare NoError is refused, since the handle would be missing.
    if (data.size() == 4 && getU32(data.data()) != AdsResult::NoError) {
        *response = {getU32(data.data()), 0};
        return true;
    }
    if (data.size() != 8)
        return false;
    *response = {getU32(data.data()), getU32(data.data() + 4)};
    return true;
}

std::vector<uint8_t> encodeDeleteNotificationRequest(uint32_t handle)
{
    std::vector<uint8_t> out;
    appendU32(out, handle);
    return out;
}

bool decodeDeleteNotificationRequest(const std::vector<uint8_t> &data, uint32_t *handle)
{
    if (data.size() != 4)
        return false;
    *handle = getU32(data.data());
    return true;
}

// The layout is nested: length and stamp count, then per stamp a 64-bit time and a sample count,
// then per sample a handle, a size and the bytes.
std::vector<uint8_t> encodeDeviceNotification(const std::vector<NotificationStamp> &stamps)
{
    std::vector<uint8_t> out(4, 0); // length, written last
    appendU32(out, uint32_t(stamps.size()));
    for (const NotificationStamp &stamp : stamps) {
        appendU32(out, uint32_t(stamp.timestamp));
        appendU32(out, uint32_t(stamp.timestamp >> 32));
        appendU32(out, uint32_t(stamp.samples.size()));
        for (const auto &sample : stamp.samples) {
            appendU32(out, sample.first);
            appendU32(out, uint32_t(sample.second.size()));
            out.insert(out.end(), sample.second.begin(), sample.second.end());
        }
    }
    // The length is known only now and leaves out its own 4 bytes. One stamp with one 2-byte
    // sample takes 4 + 4 + 12 + 8 + 2 = 30 bytes, so 26 is written.
    putU32(out.data(), uint32_t(out.size() - 4));
    return out;
}

// Sample bytes are not copied: each entry holds an offset and a size within data, so it has
// meaning only together with that same vector.
bool decodeDeviceNotification(const std::vector<uint8_t> &data, std::vector<NotificationSample> *samples)
{
    samples->clear();
    if (data.size() < 8)
        return false;
    // The stream's length counts the bytes after its own field.
    const uint64_t end = 4 + uint64_t(getU32(data.data()));
    // A stream that claims more than has arrived is refused; bytes behind its end are ignored.
    if (end > data.size())
        return false;
    const uint32_t stamps = getU32(data.data() + 4);
    // Drops the samples collected so far, so that a malformed notification is not delivered in
    // part.
    const auto fail = [samples] {
        samples->clear();
        return false;
    };
    uint64_t at = 8;
    for (uint32_t s = 0; s < stamps; ++s) {
        // Both counts come from the wire, so room is checked before each read. An inflated count
        // fails as soon as the bytes run out.
        if (at + 12 > end)
            return fail();
        const uint64_t timestamp = getU32(&data[at]) | (uint64_t(getU32(&data[at + 4])) << 32);
        const uint32_t count = getU32(&data[at + 8]);
        at += 12;
        for (uint32_t i = 0; i < count; ++i) {
            if (at + 8 > end)
                return fail();
            const uint32_t handle = getU32(&data[at]);
            const uint32_t size = getU32(&data[at + 4]);
            at += 8;
            // The check above guarantees at <= end, so the subtraction cannot wrap.
            if (size > end - at)
                return fail();
            // In the 30-byte example the sample's bytes start at 8 + 12 + 8 = 28, with size 2.
            samples->push_back({timestamp, handle, uint32_t(at), size});
            at += size;
        }
    }
    return true;
}

// The name ends at the first zero byte or at the end of the data, so it reads the same with or
// without a terminator.
std::string symbolNameFromWriteData(const std::vector<uint8_t> &data)
{
    const auto end = std::find(data.begin(), data.end(), uint8_t(0));
    return std::string(data.begin(), end);
}

}
