#include "amsframe.h"

#include <algorithm>
#include <cstring>

namespace Ams {

uint16_t getU16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t getU32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void putU16(uint8_t *p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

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
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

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
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            value = value * 10 + unsigned(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || value > 255)
            return false;
        parsed.b[i] = uint8_t(value);
    }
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

static void appendAddress(std::vector<uint8_t> &out, const AmsAddress &address)
{
    out.insert(out.end(), address.netId.b, address.netId.b + 6);
    appendU16(out, address.port);
}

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
    AmsHeader header{};
    header.target = request.source;
    header.source = request.target;
    header.commandId = request.commandId;
    header.stateFlags = StateFlags::Response;
    header.errorCode = errorCode;
    header.invokeId = request.invokeId;
    return encodeAmsFrame(header, data);
}

bool decodeFrame(const uint8_t *bytes, std::size_t size, AmsFrame *frame)
{
    if (size < TcpHeaderSize)
        return false;
    const uint16_t tcpCommand = getU16(bytes);
    const uint32_t length = getU32(bytes + 2);
    if (size != TcpHeaderSize + length)
        return false;
    frame->tcpCommand = tcpCommand;
    frame->header = AmsHeader{};
    const uint8_t *body = bytes + TcpHeaderSize;
    if (tcpCommand != TcpCommand::AmsTraffic) {
        frame->data.assign(body, body + length);
        return true;
    }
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
    if (data.size() < 12 || getU32(data.data() + 8) != data.size() - 12)
        return false;
    request->indexGroup = getU32(data.data());
    request->indexOffset = getU32(data.data() + 4);
    request->data.assign(data.begin() + 12, data.end());
    return true;
}

bool decodeReadWriteRequest(const std::vector<uint8_t> &data, ReadWriteRequest *request)
{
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
    if (data.size() == 4) {
        if (result == AdsResult::NoError)
            return false;
        response->result = result;
        response->data.clear();
        return true;
    }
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
    if (data.size() != 24)
        return false;
    response->result = getU32(data.data());
    response->major = data[4];
    response->minor = data[5];
    response->build = getU16(data.data() + 6);
    const char *name = reinterpret_cast<const char *>(data.data() + 8);
    response->name.assign(name, strnlen(name, 16));
    return true;
}

std::string symbolNameFromWriteData(const std::vector<uint8_t> &data)
{
    const auto end = std::find(data.begin(), data.end(), uint8_t(0));
    return std::string(data.begin(), end);
}

}
