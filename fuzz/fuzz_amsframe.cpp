// One AMS/TCP frame as a peer sends it, through every decoder a reply meets.

#include "amsframe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    Ams::AmsFrame frame;
    if (!Ams::decodeFrame(bytes, size, &frame))
        return 0;
    AmsAddress address{};
    uint16_t port = 0;
    Ams::decodePortConnectReply(frame, &address);
    Ams::decodePortConnectRequest(frame, &port);
    Ams::decodePortCloseRequest(frame, &port);
    Ams::ReadRequest read;
    Ams::WriteRequest write;
    Ams::ReadWriteRequest readWrite;
    Ams::decodeReadRequest(frame.data, &read);
    Ams::decodeWriteRequest(frame.data, &write);
    Ams::decodeReadWriteRequest(frame.data, &readWrite);
    Ams::ReadResponse readResponse;
    Ams::ReadStateResponse state;
    Ams::DeviceInfoResponse info;
    uint32_t result = 0;
    Ams::decodeReadResponse(frame.data, &readResponse);
    Ams::decodeResultResponse(frame.data, &result);
    Ams::decodeReadStateResponse(frame.data, &state);
    Ams::decodeDeviceInfoResponse(frame.data, &info);
    Ams::symbolNameFromWriteData(frame.data);
    return 0;
}
