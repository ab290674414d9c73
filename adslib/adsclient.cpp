/*
 * Offers the ADS client as free functions over one AdsClientPort shared by the whole process.
 * AdsPortOpen creates the port and AdsPortClose destroys it; the calls in between check that it
 * exists, then check their arguments, then forward to it and return its result code. With no port
 * and a bad argument, the caller therefore gets ClientPortNotOpen.
 */
#include "adsclient.h"

#include "adsclientport.h"
#include "adsconfig.h"

#include <iostream>
#include <memory>

namespace {

// The process's single client port. Made before main(), so exit() destroys
// it only after the handlers registered during the run (a reader's, which
// stops the threads that use it).
std::unique_ptr<AdsClientPort> port;

// Returns the pointer by reference, because opening and closing replace the object it holds.
std::unique_ptr<AdsClientPort> &clientPort()
{
    return port;
}

// A null buffer is fine for zero bytes, but not for any other length: (0, null) passes and (4,
// null) fails.
bool validBuffer(uint32_t length, const void *data)
{
    return length == 0 || data != nullptr;
}

}

// The configuration is read only when the port is created. Opening again without a close calls
// open() on the same port and does not see an edited file; close first to load it anew.
int32_t AdsPortOpen()
{
    std::unique_ptr<AdsClientPort> &port = clientPort();
    if (!port)
        port = std::make_unique<AdsClientPort>(AdsConfig::load(AdsConfig::FileName, std::cerr));
    return port->open();
}

// Destroys the port, so threads still using it must be finished first. A second close in a row
// returns ClientPortNotOpen.
int32_t AdsPortClose()
{
    std::unique_ptr<AdsClientPort> &port = clientPort();
    if (!port)
        return AdsResult::ClientPortNotOpen;
    port.reset();
    return AdsResult::NoError;
}

int32_t AdsGetLocalAddress(AmsAddress *address)
{
    if (!clientPort())
        return AdsResult::ClientPortNotOpen;
    if (!address)
        return AdsResult::ClientInvalidParameter;
    return clientPort()->localAddress(address);
}

int32_t AdsSyncSetTimeout(int32_t timeoutMs)
{
    if (!clientPort())
        return AdsResult::ClientPortNotOpen;
    // Zero is refused here, whereas AdsSyncWaitNotifications accepts it.
    if (timeoutMs <= 0)
        return AdsResult::ClientInvalidParameter;
    clientPort()->setTimeout(timeoutMs);
    return AdsResult::NoError;
}

int32_t AdsSyncReadReq(const AmsAddress *address, uint32_t indexGroup, uint32_t indexOffset,
                       uint32_t length, void *data)
{
    if (!clientPort())
        return AdsResult::ClientPortNotOpen;
    // Checked before the address is dereferenced for the port, which takes it by reference.
    if (!address || !validBuffer(length, data))
        return AdsResult::ClientInvalidParameter;
    return clientPort()->read(*address, indexGroup, indexOffset, length, data);
}

int32_t AdsSyncWriteReq(const AmsAddress *address, uint32_t indexGroup, uint32_t indexOffset,
                        uint32_t length, const void *data)
{
    if (!clientPort())
        return AdsResult::ClientPortNotOpen;
    if (!address || !validBuffer(length, data))
        return AdsResult::ClientInvalidParameter;
    return clientPort()->write(*address, indexGroup, indexOffset, length, data);
}

int32_t AdsSyncReadWriteReq(const AmsAddress *address, uint32_t indexGroup, uint32_t indexOffset,
                            uint32_t readLength, void *readData,
                            uint32_t writeLength, const void *writeData)
{
    if (!clientPort())
        return AdsResult::ClientPortNotOpen;
    // The two buffers are judged separately, so either direction may be empty with a null pointer.
    if (!address || !validBuffer(readLength, readData) || !validBuffer(writeLength, writeData))
        return AdsResult::ClientInvalidParameter;
    return clientPort()->readWrite(*address, indexGroup, indexOffset, readLength, readData,
                                   writeLength, writeData);
}

int32_t AdsSyncSumReadReq(const AmsAddress *address, AdsSumReadItem *items, uint32_t count)
{
    if (!clientPort())
        return AdsResult::ClientPortNotOpen;
    // The same rule applied to the item array: a count of zero may come with a null pointer, and
    // the loop below then does nothing.
    if (!address || !validBuffer(count, items))
        return AdsResult::ClientInvalidParameter;
    // Every item is checked before the request is forwarded, so one bad buffer among many rejects
    // the whole batch and no item is read.
    for (uint32_t i = 0; i < count; ++i) {
        if (!validBuffer(items[i].length, items[i].data))
            return AdsResult::ClientInvalidParameter;
    }
    return clientPort()->sumRead(*address, items, count);
}

int32_t AdsSyncAddDeviceNotificationReq(const AmsAddress *address, uint32_t indexGroup,
                                        uint32_t indexOffset, const AdsNotificationAttrib *attrib,
                                        AdsNotificationCallback callback, void *context,
                                        uint32_t *notification)
{
    if (!clientPort())
        return AdsResult::ClientPortNotOpen;
    // The context may be null, as it is merely passed along; the callback and the place for the
    // notification handle are required.
    if (!address || !attrib || !callback || !notification)
        return AdsResult::ClientInvalidParameter;
    return clientPort()->addNotification(*address, indexGroup, indexOffset, *attrib, callback, context,
                                         notification);
}

int32_t AdsSyncDelDeviceNotificationReq(const AmsAddress *address, uint32_t notification)
{
    if (!clientPort())
        return AdsResult::ClientPortNotOpen;
    if (!address)
        return AdsResult::ClientInvalidParameter;
    return clientPort()->deleteNotification(*address, notification);
}

int32_t AdsSyncWaitNotifications(int32_t timeoutMs)
{
    if (!clientPort())
        return AdsResult::ClientPortNotOpen;
    // Only negative times are refused; zero is passed on to the port.
    if (timeoutMs < 0)
        return AdsResult::ClientInvalidParameter;
    return clientPort()->waitNotifications(timeoutMs);
}
