#ifndef AMSFRAME_H
#define AMSFRAME_H

#include "adsresult.h"
#include "amstypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// AMS/TCP frame codec: pure functions over byte vectors, shared by the ADS
// client and the bench simulator. All integers are little-endian.
//
// Frame layout: 6-byte AMS/TCP header (u16 tcp command, u32 length), then for
// AMS traffic (tcp command 0) the 32-byte AMS header and the ADS data; for
// router-control frames (tcp command != 0) the payload follows directly.
namespace Ams {

constexpr uint16_t DefaultTcpPort = 48898;
constexpr std::size_t TcpHeaderSize = 6;
constexpr std::size_t AmsHeaderSize = 32;
constexpr std::size_t FrameHeaderSize = TcpHeaderSize + AmsHeaderSize;
// Larger declared lengths mean the stream is out of step (bytes).
constexpr uint32_t MaxFrameLength = 16u * 1024u * 1024u;

// First field of the AMS/TCP header.
namespace TcpCommand {
constexpr uint16_t AmsTraffic = 0x0000;
constexpr uint16_t PortClose = 0x0001;
constexpr uint16_t PortConnect = 0x1000;
constexpr uint16_t RouterNote = 0x1001;
constexpr uint16_t GetLocalNetId = 0x1002;
}

// ADS command ids of the AMS header.
namespace Command {
constexpr uint16_t Invalid = 0;
constexpr uint16_t ReadDeviceInfo = 1;
constexpr uint16_t Read = 2;
constexpr uint16_t Write = 3;
constexpr uint16_t ReadState = 4;
constexpr uint16_t WriteControl = 5;
constexpr uint16_t AddDeviceNotification = 6;
constexpr uint16_t DeleteDeviceNotification = 7;
constexpr uint16_t DeviceNotification = 8;
constexpr uint16_t ReadWrite = 9;
}

namespace StateFlags {
constexpr uint16_t Request = 0x0004;  // ADS command
constexpr uint16_t Response = 0x0005; // ADS command + response bit
constexpr uint16_t ResponseBit = 0x0001;
}

// Index groups of the symbol services.
namespace IndexGroup {
constexpr uint32_t HandleByName = 0xF003;
constexpr uint32_t ValueByName = 0xF004;
constexpr uint32_t ValueByHandle = 0xF005;
constexpr uint32_t ReleaseHandle = 0xF006;
// ReadWrite; offset = number of sub-reads.
constexpr uint32_t SumRead = 0xF080;
constexpr uint32_t DeviceData = 0xF100;
}

// Transmission modes of AddDeviceNotification.
namespace TransmissionMode {
constexpr uint32_t None = 0;
constexpr uint32_t ServerCycle = 3; // a sample every cycle time
constexpr uint32_t ServerOnChange = 4;
}

// ADS states of ReadState.
namespace AdsState {
constexpr uint16_t Run = 5;
constexpr uint16_t Stop = 6;
constexpr uint16_t Config = 15;
}

struct AmsHeader
{
    AmsAddress target;
    AmsAddress source;
    uint16_t commandId;
    uint16_t stateFlags;
    uint32_t dataLength; // bytes of ADS data after the header
    uint32_t errorCode;  // AMS-level error, 0 in requests
    uint32_t invokeId;
};

// One complete frame taken from the stream.
struct AmsFrame
{
    uint16_t tcpCommand = TcpCommand::AmsTraffic;
    AmsHeader header{}; // only meaningful when tcpCommand == AmsTraffic
    std::vector<uint8_t> data; // ADS data, or the router-control payload
};

// Little-endian access to raw bytes; the caller guarantees the size.
uint16_t getU16(const uint8_t *p);
uint32_t getU32(const uint8_t *p);
void putU16(uint8_t *p, uint16_t value);
void putU32(uint8_t *p, uint32_t value);
void appendU16(std::vector<uint8_t> &out, uint16_t value);
void appendU32(std::vector<uint8_t> &out, uint32_t value);

// NetId text "a.b.c.d.e.f", six decimal bytes 0..255.
bool parseNetId(const std::string &text, AmsNetId *netId);
std::string formatNetId(const AmsNetId &netId);
bool sameNetId(const AmsNetId &a, const AmsNetId &b);

// Whole frames. encodeAmsFrame() writes header.dataLength as data.size().
std::vector<uint8_t> encodeAmsFrame(const AmsHeader &header, const std::vector<uint8_t> &data);
std::vector<uint8_t> encodeControlFrame(uint16_t tcpCommand, const std::vector<uint8_t> &payload);
// A request from source to target with flags 0x0004 and error code 0.
std::vector<uint8_t> encodeRequestFrame(const AmsAddress &target, const AmsAddress &source,
                                        uint16_t commandId, uint32_t invokeId,
                                        const std::vector<uint8_t> &data);
// The reply to a request: addresses swapped, same command and invoke id,
// flags 0x0005, the given AMS error code.
std::vector<uint8_t> encodeResponseFrame(const AmsHeader &request, uint32_t errorCode,
                                         const std::vector<uint8_t> &data);

// Decodes one complete frame of exactly `size` bytes. False when the bytes
// are not one well-formed frame: wrong total length, an AMS frame shorter
// than its header, or a header data length that disagrees with the frame.
bool decodeFrame(const uint8_t *bytes, std::size_t size, AmsFrame *frame);

// Router control. Port connect: request u16 wanted port (0 = any); reply
// NetId(6) + assigned port u16. Port close: u16 port.
std::vector<uint8_t> encodePortConnectRequest(uint16_t wantedPort);
std::vector<uint8_t> encodePortConnectReply(const AmsAddress &assigned);
std::vector<uint8_t> encodePortCloseRequest(uint16_t port);
bool decodePortConnectRequest(const AmsFrame &frame, uint16_t *wantedPort);
bool decodePortConnectReply(const AmsFrame &frame, AmsAddress *assigned);
bool decodePortCloseRequest(const AmsFrame &frame, uint16_t *port);

// ADS request data (ReadDeviceInfo and ReadState carry none).
struct ReadRequest
{
    uint32_t indexGroup;
    uint32_t indexOffset;
    uint32_t length;
};

struct WriteRequest
{
    uint32_t indexGroup;
    uint32_t indexOffset;
    std::vector<uint8_t> data;
};

struct ReadWriteRequest
{
    uint32_t indexGroup;
    uint32_t indexOffset;
    uint32_t readLength;
    std::vector<uint8_t> writeData;
};

std::vector<uint8_t> encodeReadRequest(const ReadRequest &request);
std::vector<uint8_t> encodeWriteRequest(const WriteRequest &request);
std::vector<uint8_t> encodeReadWriteRequest(const ReadWriteRequest &request);
bool decodeReadRequest(const std::vector<uint8_t> &data, ReadRequest *request);
// False also when the declared write length disagrees with the bytes present.
bool decodeWriteRequest(const std::vector<uint8_t> &data, WriteRequest *request);
bool decodeReadWriteRequest(const std::vector<uint8_t> &data, ReadWriteRequest *request);

// ADS response data.
struct ReadResponse // Read and ReadWrite
{
    uint32_t result;
    std::vector<uint8_t> data;
};

struct ReadStateResponse
{
    uint32_t result;
    uint16_t adsState;
    uint16_t deviceState;
};

struct DeviceInfoResponse
{
    uint32_t result;
    uint8_t major;
    uint8_t minor;
    uint16_t build;
    std::string name; // at most 16 characters on the wire, NUL-padded
};

// Read/ReadWrite reply: result, length, data. With a non-zero result only the
// result is sent (a 4-byte reply), as some devices do.
std::vector<uint8_t> encodeReadResponse(const ReadResponse &response);
std::vector<uint8_t> encodeResultResponse(uint32_t result); // Write, WriteControl, ...
std::vector<uint8_t> encodeReadStateResponse(const ReadStateResponse &response);
std::vector<uint8_t> encodeDeviceInfoResponse(const DeviceInfoResponse &response);

// A 4-byte reply is accepted when its result is non-zero; otherwise the
// declared length must match the bytes present.
bool decodeReadResponse(const std::vector<uint8_t> &data, ReadResponse *response);
bool decodeResultResponse(const std::vector<uint8_t> &data, uint32_t *result);
bool decodeReadStateResponse(const std::vector<uint8_t> &data, ReadStateResponse *response);
bool decodeDeviceInfoResponse(const std::vector<uint8_t> &data, DeviceInfoResponse *response);

// Sum read (ReadWrite on 0xF080): the write data is one (group, offset,
// length) triple per sub-read; the reply holds every sub-read's result, then
// every sub-read's data at its requested length, failed ones included.
struct SumReadPart
{
    uint32_t result;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> encodeSumReadItems(const std::vector<ReadRequest> &items);
// False unless the data holds exactly `count` triples.
bool decodeSumReadItems(const std::vector<uint8_t> &writeData, uint32_t count,
                        std::vector<ReadRequest> *items);
// Read length of the whole sum read.
uint64_t sumReadReplyLength(const std::vector<ReadRequest> &items);
// Each part's data must already have its item's length.
std::vector<uint8_t> encodeSumReadReplyData(const std::vector<SumReadPart> &parts);
// False unless the data is exactly the results and parts of `items`.
bool decodeSumReadReplyData(const std::vector<uint8_t> &data, const std::vector<ReadRequest> &items,
                            std::vector<SumReadPart> *parts);

// Device notifications. Times (cycle, max delay) are in 100 ns units, as on the wire.
struct AddNotificationRequest
{
    uint32_t indexGroup;
    uint32_t indexOffset;
    uint32_t length;
    uint32_t transmissionMode;
    uint32_t maxDelay;
    uint32_t cycleTime;
};

struct AddNotificationResponse
{
    uint32_t result;
    uint32_t handle;
};

// A sample of a DeviceNotification, pointing into the frame's data.
struct NotificationSample
{
    uint64_t timestamp; // FILETIME of its stamp: 100 ns since 1601-01-01, the PLC's clock
    uint32_t handle;
    uint32_t offset;    // of its bytes within the frame's data
    uint32_t size;
};

// The samples of one stamp, for encoding.
struct NotificationStamp
{
    uint64_t timestamp;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> samples; // handle, bytes
};

std::vector<uint8_t> encodeAddNotificationRequest(const AddNotificationRequest &request);
bool decodeAddNotificationRequest(const std::vector<uint8_t> &data, AddNotificationRequest *request);
// A failed add is answered with the result alone.
std::vector<uint8_t> encodeAddNotificationResponse(const AddNotificationResponse &response);
bool decodeAddNotificationResponse(const std::vector<uint8_t> &data, AddNotificationResponse *response);
std::vector<uint8_t> encodeDeleteNotificationRequest(uint32_t handle);
bool decodeDeleteNotificationRequest(const std::vector<uint8_t> &data, uint32_t *handle);
std::vector<uint8_t> encodeDeviceNotification(const std::vector<NotificationStamp> &stamps);
// Replaces `samples` with the frame's, in frame order. False (and nothing
// taken) when a count or size runs past the data.
bool decodeDeviceNotification(const std::vector<uint8_t> &data, std::vector<NotificationSample> *samples);

// A symbol name as sent to 0xF003: the bytes up to the first NUL.
std::string symbolNameFromWriteData(const std::vector<uint8_t> &data);

}

#endif
