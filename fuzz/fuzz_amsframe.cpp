// One AMS/TCP frame as a peer sends it, through every decoder a reply meets.

#include "amsframe.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes the frame once, then gives its data to each decoder whatever command the header names.
// Most results are ignored: the decoders only have to survive data meant for another one.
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

    // Sum reads: the request's triples, and a reply against items the invoke id makes up.
    std::vector<Ams::ReadRequest> items;
    Ams::decodeSumReadItems(readWrite.writeData, readWrite.indexOffset, &items);
    // The requested items are dropped, because the reply below is decoded against a list made up
    // from the invoke id.
    items.clear();
    // The remainder gives 0 to 3 items, and higher bytes give each one's last value, from 1 to 8.
    // An invoke id of 0x302 makes two items, with 1 + 3 = 4 and 1 + 0 = 1.
    for (uint32_t i = 0; i < frame.header.invokeId % 4; ++i)
        items.push_back({0xF005, i, 1 + (frame.header.invokeId >> (8 * (i + 1))) % 8});
    std::vector<Ams::SumReadPart> parts;
    Ams::decodeSumReadReplyData(readResponse.data, items, &parts);

    // Notifications.
    Ams::AddNotificationRequest add{};
    Ams::AddNotificationResponse added{};
    uint32_t handle = 0;
    std::vector<Ams::NotificationSample> samples;
    Ams::decodeAddNotificationRequest(frame.data, &add);
    Ams::decodeAddNotificationResponse(frame.data, &added);
    Ams::decodeDeleteNotificationRequest(frame.data, &handle);
    if (Ams::decodeDeviceNotification(frame.data, &samples)) {
        // Every sample lies inside the data.
        for (const Ams::NotificationSample &sample : samples) {
            // Widening before the addition keeps a large offset from wrapping past the check:
            // 4294967295 + 2 would be 1 in 32 bits.
            if (uint64_t(sample.offset) + sample.size > frame.data.size())
                __builtin_trap();
        }
    }
    return 0;
}
