/*
 * Carries out ADS requests over one AMS/TCP connection, opening it again when needed, and keeps
 * symbol handles and notifications usable for the program on top of it. The public requests set
 * m_deadline, call ensureConnected, translate a remembered handle if the offset is one, and go
 * through a plain method to transact, which sends a frame and waits for the reply with the same
 * invoke id. Helpers share that m_deadline instead of starting their own, so it must be set before
 * they run. A new connection marks every handle stale and drops all subscriptions. Notification
 * frames that arrive during a wait are handed to callbacks by dispatch.
 */
#include "adsclientport.h"

#include <cstring>
#include <iostream>

using Clock = AmsConnection::Clock;

// Prepares the addresses without connecting; the first request or open() does that. In router mode
// the source and local address stay unset until registerPort() receives them. In direct mode they
// are fixed here, and if neither a configured NetId nor the peer's IPv4 address is available,
// m_registered stays false and localAddress() reports ClientNoAmsAddress.
AdsClientPort::AdsClientPort(const AdsConfig &config) : m_config(config), m_timeoutMs(config.timeoutMs)
{
    m_peerKnown = m_connection.setPeer(config.routerHost.c_str(), config.routerPort);
    // An unresolved host is not fatal here: ensureConnected() checks m_peerKnown and makes each
    // request fail with ClientNoConnection.
    if (!m_peerKnown)
        std::cerr << AdsConfig::FileName << ": [router] host \"" << config.routerHost
                  << "\" cannot be resolved\n";
    if (!config.direct)
        return;
    // m_source is the sender written into request frames, while m_localAddress is only what
    // localAddress() reports. In direct mode the two can hold different NetIds.
    m_source = AmsAddress{config.clientNetId, config.clientPort};
    m_localAddress.port = config.clientPort;
    if (config.hasRouterNetId) {
        m_localAddress.netId = config.routerNetId;
        m_registered = true;
    } else if (uint8_t ipv4[4]; m_connection.peerIPv4(ipv4)) {
        // The usual NetId of a system is its IP address followed by ".1.1".
        std::memcpy(m_localAddress.netId.b, ipv4, 4);
        m_localAddress.netId.b[4] = 1;
        m_localAddress.netId.b[5] = 1;
        m_registered = true;
    }
}

AdsClientPort::~AdsClientPort()
{
    close();
}

// Direct mode returns the configured port even when the peer cannot be reached, because later
// requests try to connect again. Router mode has no port to return until a router has assigned
// one, hence 0.
uint16_t AdsClientPort::open()
{
    m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    ensureConnected();
    if (m_config.direct)
        return m_config.clientPort;
    return m_registered ? m_source.port : 0;
}

// The order matters: notifications are deleted and the port is given back while the connection
// still exists, then it is closed, and only then are the tables cleared that the delete requests
// were built from.
void AdsClientPort::close()
{
    // The PLC would otherwise keep sampling for a connection that is gone,
    // until it notices; no answer is awaited.
    if (m_connection.isOpen()) {
        // Each delete goes to the target the notification was added on, with the current time as
        // deadline so that shutting down does not wait for a slow peer.
        for (const auto &[notification, subscription] : m_subscriptions)
            m_connection.send(Ams::encodeRequestFrame(subscription.target, m_source,
                                                      Ams::Command::DeleteDeviceNotification,
                                                      ++m_invokeId,
                                                      Ams::encodeDeleteNotificationRequest(notification)),
                              Clock::now());
    }
    // Asked again because the connection may have been lost during the sends above. Direct mode
    // never registered a port, so it has none to give back.
    if (m_connection.isOpen() && !m_config.direct)
        m_connection.send(Ams::encodePortCloseRequest(m_source.port), Clock::now());
    m_connection.close();
    m_handles.clear();
    m_subscriptions.clear();
}

int32_t AdsClientPort::localAddress(AmsAddress *address)
{
    if (!m_registered) {
        // A router that was down at open may be up now.
        m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
        // This goes through the same reconnect pace as requests, so shortly after a failed attempt
        // it returns at once. In router mode success sets m_registered through registerPort(); in
        // direct mode connecting does not change it.
        ensureConnected();
    }
    if (!m_registered)
        return int32_t(m_config.direct ? AdsResult::ClientNoAmsAddress : AdsResult::ClientNoConnection);
    *address = m_localAddress;
    return AdsResult::NoError;
}

// The deadline set here covers the whole call: a reconnect, resolving a stale handle, the read and
// a possible second read all draw on the same time.
int32_t AdsClientPort::read(const AmsAddress &target, uint32_t group, uint32_t offset,
                            uint32_t length, void *data)
{
    m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    if (!ensureConnected())
        return AdsResult::ClientNoConnection;
    // Only in this group is the offset a handle. A number the map does not know is sent unchanged.
    if (group == Ams::IndexGroup::ValueByHandle) {
        if (ClientHandleMap::Entry *entry = m_handles.find(offset))
            return throughHandle(*entry, [&](uint32_t plcHandle) {
                return plainRead(target, group, plcHandle, length, data, nullptr);
            });
    }
    return plainRead(target, group, offset, length, data, nullptr);
}

int32_t AdsClientPort::write(const AmsAddress &target, uint32_t group, uint32_t offset,
                             uint32_t length, const void *data)
{
    m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    if (!ensureConnected())
        return AdsResult::ClientNoConnection;
    // A release carries its handle in the four data bytes, not in the offset, so it needs its own
    // translation. Any other shape of the request is passed on as an ordinary write.
    if (group == Ams::IndexGroup::ReleaseHandle && offset == 0 && length == 4)
        return releaseHandle(target, data);
    if (group == Ams::IndexGroup::ValueByHandle) {
        if (ClientHandleMap::Entry *entry = m_handles.find(offset))
            return throughHandle(*entry, [&](uint32_t plcHandle) {
                return plainWrite(target, group, plcHandle, length, data);
            });
    }
    return plainWrite(target, group, offset, length, data);
}

int32_t AdsClientPort::readWrite(const AmsAddress &target, uint32_t group, uint32_t offset,
                                 uint32_t readLength, void *readData, uint32_t writeLength,
                                 const void *writeData)
{
    m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    if (!ensureConnected())
        return AdsResult::ClientNoConnection;
    if (group == Ams::IndexGroup::ValueByHandle) {
        if (ClientHandleMap::Entry *entry = m_handles.find(offset))
            return throughHandle(*entry, [&](uint32_t plcHandle) {
                return plainReadWrite(target, group, plcHandle, readLength, readData, writeLength,
                                      writeData, nullptr);
            });
    }
    // Needed because the read length may be AnyLength: only the count tells whether the buffer
    // received the four bytes of a handle that rememberHandle() reads.
    uint32_t bytesRead = 0;
    const int32_t result = plainReadWrite(target, group, offset, readLength, readData, writeLength,
                                          writeData, &bytesRead);
    if (result == AdsResult::NoError && group == Ams::IndexGroup::HandleByName && bytesRead >= 4)
        rememberHandle(target, readData, writeLength, writeData);
    return result;
}

// Returns true only with a connection that is ready for requests, which in router mode means a
// registered port. The caller must have set m_deadline, since both connecting and registering are
// limited by it.
bool AdsClientPort::ensureConnected()
{
    // A router that closed the connection while we were idle (its own
    // time-out, a restart) costs no failed request.
    if (m_connection.peerHasClosed())
        m_connection.close();
    if (m_connection.isOpen())
        return true;
    if (!m_peerKnown)
        return false;
    const Clock::time_point now = Clock::now();
    // The interval counts from the start of the last attempt, successful or not. With one second,
    // an attempt at 0 ms blocks another at 400 ms and allows one at 1000 ms. m_attempted lets the
    // very first attempt through.
    if (m_attempted && now - m_lastConnectAttempt < std::chrono::milliseconds(ReconnectIntervalMs))
        return false;
    m_attempted = true;
    m_lastConnectAttempt = now;
    if (!m_connection.open(remainingMs()))
        return false;
    // A connection without a registered port must not stay open, or the next call would find
    // isOpen() true and send requests with an outdated source address.
    if (!m_config.direct && !registerPort()) {
        m_connection.close();
        return false;
    }
    forgetConnection();
    return true;
}

// Handles are only marked stale, not removed, so the program's numbers stay valid and
// throughHandle() or sumReadOnce() resolves them on next use. Clearing m_sumReadRefused gives the
// sum command a new chance on the new connection.
void AdsClientPort::forgetConnection()
{
    // A new connection may lead to a restarted runtime that forgot every
    // handle, or to another device; notifications never outlive their connection.
    m_handles.markAllStale();
    m_subscriptions.clear();
    m_sumReadRefused = false;
}

// Port 0 leaves the choice to the router. The assigned address replaces m_source on each
// registration, so the port can change with a reconnect.
bool AdsClientPort::registerPort()
{
    if (!m_connection.send(Ams::encodePortConnectRequest(0), m_deadline))
        return false;
    // Frames that are no port connect reply are skipped; the shared deadline ends the loop if the
    // reply never comes.
    for (;;) {
        Ams::AmsFrame frame;
        if (m_connection.receive(&frame, m_deadline) != AmsConnection::ReceiveStatus::Frame)
            return false;
        AmsAddress assigned{};
        if (Ams::decodePortConnectReply(frame, &assigned)) {
            m_source = assigned;
            m_localAddress = assigned;
            m_registered = true;
            return true;
        }
    }
}

// Whole milliseconds left, rounded down and never negative: 0.9 ms left gives 0, and so does a
// deadline passed 250 ms ago.
int AdsClientPort::remainingMs() const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Sends one request and waits for its reply. The result is a client or AMS header error; on
// NoError the payload is in replyData, and the ADS result inside it is still for the caller to
// decode. It never reconnects, since that would make handles stale in the middle of a call.
int32_t AdsClientPort::transact(const AmsAddress &target, uint16_t command, const Bytes &payload,
                                Bytes *replyData)
{
    // An earlier step of the same call, such as resolving a handle, may already have lost the
    // connection.
    if (!m_connection.isOpen())
        return AdsResult::ClientNoConnection;
    const uint32_t invokeId = ++m_invokeId;
    if (!m_connection.send(Ams::encodeRequestFrame(target, m_source, command, invokeId, payload), m_deadline))
        return AdsResult::ClientNoConnection;
    for (;;) {
        Ams::AmsFrame frame;
        switch (m_connection.receive(&frame, m_deadline)) {
        case AmsConnection::ReceiveStatus::TimedOut:
            return AdsResult::ClientTimeout;
        case AmsConnection::ReceiveStatus::Closed:
            return AdsResult::ClientNoConnection;
        case AmsConnection::ReceiveStatus::OutOfStep:
            return AdsResult::ClientInvalidResponse;
        case AmsConnection::ReceiveStatus::Frame:
            break;
        }
        // Samples share the connection with replies, so they are delivered here and the wait for
        // the reply goes on with the same deadline.
        if (frame.tcpCommand == Ams::TcpCommand::AmsTraffic
            && frame.header.commandId == Ams::Command::DeviceNotification
            && !(frame.header.stateFlags & Ams::StateFlags::ResponseBit)) {
            dispatch(frame);
            continue;
        }
        // Router notes and late replies to requests that already timed out
        // are not ours.
        if (frame.tcpCommand != Ams::TcpCommand::AmsTraffic
            || !(frame.header.stateFlags & Ams::StateFlags::ResponseBit)
            || frame.header.invokeId != invokeId)
            continue;
        // The invoke id matched, so this is the answer to our request, but its payload has the
        // layout of another command and must not be decoded as this one.
        if (frame.header.commandId != command)
            return AdsResult::ClientInvalidResponse;
        if (frame.header.errorCode != AdsResult::NoError)
            return int32_t(frame.header.errorCode);
        *replyData = std::move(frame.data);
        return AdsResult::NoError;
    }
}

// Common end of Read and ReadWrite. All checks come before the copy, so an error leaves the buffer
// untouched. For length 8, a reply of 4 bytes gives ClientShortReply and one of 12 gives
// InvalidSize. With AnyLength both are accepted, and the caller's buffer must hold whatever comes.
int32_t AdsClientPort::takeReadReply(const Bytes &reply, uint32_t length, void *data,
                                     uint32_t *bytesRead)
{
    Ams::ReadResponse response{};
    if (!Ams::decodeReadResponse(reply, &response))
        return AdsResult::ClientInvalidResponse;
    if (response.result != AdsResult::NoError)
        return int32_t(response.result);
    // Never write past the caller's buffer, nor leave part of it stale.
    if (response.data.size() > length)
        return AdsResult::InvalidSize;
    if (response.data.size() < length && length != AnyLength)
        return AdsResult::ClientShortReply;
    // With an empty reply both pointers may be null, which memcpy does not allow even for zero
    // bytes.
    if (!response.data.empty())
        std::memcpy(data, response.data.data(), response.data.size());
    if (bytesRead)
        *bytesRead = uint32_t(response.data.size());
    return AdsResult::NoError;
}

// The plain methods send the offset exactly as given: handles must already be translated, the
// deadline set and the connection checked.
int32_t AdsClientPort::plainRead(const AmsAddress &target, uint32_t group, uint32_t offset,
                                 uint32_t length, void *data, uint32_t *bytesRead)
{
    Bytes reply;
    const int32_t result = transact(target, Ams::Command::Read,
                                    Ams::encodeReadRequest({group, offset, length}), &reply);
    if (result != AdsResult::NoError)
        return result;
    return takeReadReply(reply, length, data, bytesRead);
}

int32_t AdsClientPort::plainWrite(const AmsAddress &target, uint32_t group, uint32_t offset,
                                  uint32_t length, const void *data)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    Bytes reply;
    const int32_t result = transact(target, Ams::Command::Write,
                                    Ams::encodeWriteRequest({group, offset, Bytes(bytes, bytes + length)}),
                                    &reply);
    if (result != AdsResult::NoError)
        return result;
    uint32_t adsResult = 0;
    if (!Ams::decodeResultResponse(reply, &adsResult))
        return AdsResult::ClientInvalidResponse;
    return int32_t(adsResult);
}

int32_t AdsClientPort::plainReadWrite(const AmsAddress &target, uint32_t group, uint32_t offset,
                                      uint32_t readLength, void *readData, uint32_t writeLength,
                                      const void *writeData, uint32_t *bytesRead)
{
    const auto *bytes = static_cast<const uint8_t *>(writeData);
    Bytes reply;
    const int32_t result = transact(
        target, Ams::Command::ReadWrite,
        Ams::encodeReadWriteRequest({group, offset, readLength, Bytes(bytes, bytes + writeLength)}),
        &reply);
    if (result != AdsResult::NoError)
        return result;
    return takeReadReply(reply, readLength, readData, bytesRead);
}

// Runs the request with the PLC's current handle and repeats it at most once, so the request must
// be harmless to call twice. Example: the program holds 5 and the PLC restarts; the request with 5
// fails with SymbolNotFound, resolve() obtains 9, the request is repeated with 9, and the program
// goes on using 5.
template<typename Request>
int32_t AdsClientPort::throughHandle(ClientHandleMap::Entry &entry, Request request)
{
    bool resolvedNow = false;
    if (entry.stale) {
        const int32_t resolved = resolve(entry);
        if (resolved != AdsResult::NoError)
            return resolved;
        // A handle obtained a moment ago is not resolved a second time; the same error then is the
        // real answer and goes to the caller.
        resolvedNow = true;
    }
    const int32_t result = request(entry.plcHandle);
    // The runtime restarted behind an open connection and forgot the handle.
    if ((result == AdsResult::SymbolNotFound || result == AdsResult::SymbolVersionInvalid) && !resolvedNow) {
        const int32_t resolved = resolve(entry);
        return resolved != AdsResult::NoError ? resolved : request(entry.plcHandle);
    }
    return result;
}

// Asks the PLC for a new handle by the remembered name, at the target the handle came from. The
// entry is stale from the start and cleared last, so any failure on the way leaves it to be
// resolved on the next use.
int32_t AdsClientPort::resolve(ClientHandleMap::Entry &entry)
{
    entry.stale = true;
    uint8_t handle[4] = {};
    uint32_t bytesRead = 0;
    const int32_t result = plainReadWrite(entry.target, Ams::IndexGroup::HandleByName, 0, sizeof handle,
                                          handle, uint32_t(entry.name.size()), entry.name.data(),
                                          &bytesRead);
    if (result != AdsResult::NoError)
        return result;
    if (bytesRead != sizeof handle)
        return AdsResult::ClientInvalidResponse;
    entry.plcHandle = Ams::getU32(handle);
    entry.stale = false;
    return AdsResult::NoError;
}

// Swaps the program's number in the payload for the PLC's; a number that is not remembered is sent
// as it is.
int32_t AdsClientPort::releaseHandle(const AmsAddress &target, const void *data)
{
    const uint32_t programHandle = Ams::getU32(static_cast<const uint8_t *>(data));
    ClientHandleMap::Entry *entry = m_handles.find(programHandle);
    if (!entry)
        return plainWrite(target, Ams::IndexGroup::ReleaseHandle, 0, 4, data);
    // Copied first because the entry must not be used after release(). The program's number is
    // forgotten before the PLC is asked, so it is gone even if that write fails.
    const bool stale = entry->stale;
    uint8_t plcHandle[4];
    Ams::putU32(plcHandle, entry->plcHandle);
    m_handles.release(programHandle);
    // A handle not resolved since the reconnect is unknown to the runtime.
    if (stale)
        return AdsResult::NoError;
    return plainWrite(target, Ams::IndexGroup::ReleaseHandle, 0, 4, plcHandle);
}

// Stores name and target so that resolve() can repeat the request. The map decides which number
// the program sees: if it returns 12 for PLC handle 9, the caller's buffer is changed to 12 and
// later requests are translated back to 9.
void AdsClientPort::rememberHandle(const AmsAddress &target, void *readData, uint32_t writeLength,
                                   const void *writeData)
{
    const auto *name = static_cast<const uint8_t *>(writeData);
    auto *handle = static_cast<uint8_t *>(readData);
    const uint32_t plcHandle = Ams::getU32(handle);
    const uint32_t programHandle =
        m_handles.add(Ams::symbolNameFromWriteData(Bytes(name, name + writeLength)), target, plcHandle);
    if (programHandle != plcHandle)
        Ams::putU32(handle, programHandle);
}

int32_t AdsClientPort::sumRead(const AmsAddress &target, AdsSumReadItem *items, uint32_t count)
{
    m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    if (!ensureConnected()) {
        for (uint32_t i = 0; i < count; ++i)
            items[i].result = AdsResult::ClientNoConnection;
        return AdsResult::ClientNoConnection;
    }
    // One item is the same round trip as a plain read, which every device has.
    if (!m_sumReadRefused && count > 1) {
        const int32_t result = sumReadOnce(target, items, count, true);
        if (uint32_t(result) != AdsResult::ServiceNotSupported)
            return result;
        // The refusal is remembered until the next connection, so later calls skip the failed
        // attempt. This call goes on below with single reads, which overwrite the results the
        // refused request left in the items.
        m_sumReadRefused = true;
    }
    for (uint32_t i = 0; i < count; ++i)
        items[i].result = read(target, items[i].indexGroup, items[i].indexOffset, items[i].length,
                               items[i].data);
    return AdsResult::NoError;
}

// Leaves out items whose handle cannot be resolved, so positions in the request and in items can
// differ. If item 1 of three fails, sent is {0, 2} and the second part of the reply belongs to
// item 2.
int32_t AdsClientPort::sumReadOnce(const AmsAddress &target, AdsSumReadItem *items, uint32_t count,
                                   bool retryStale)
{
    std::vector<Ams::ReadRequest> requests;
    std::vector<uint32_t> sent; // item index of each sub-read
    // Indexed by item, not by sub-read; null marks an offset that is not a remembered handle.
    std::vector<ClientHandleMap::Entry *> entries(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        AdsSumReadItem &item = items[i];
        uint32_t offset = item.indexOffset;
        if (item.indexGroup == Ams::IndexGroup::ValueByHandle) {
            if (ClientHandleMap::Entry *entry = m_handles.find(offset)) {
                if (entry->stale) {
                    item.result = resolve(*entry);
                    if (item.result != AdsResult::NoError)
                        continue;
                }
                entries[i] = entry;
                offset = entry->plcHandle;
            }
        }
        requests.push_back({item.indexGroup, offset, item.length});
        sent.push_back(i);
    }
    // Every item already holds the error of its own resolve, so there is nothing to send and no
    // error of the whole request.
    if (requests.empty())
        return AdsResult::NoError;
    // The total is kept in 64 bits so that it can be compared before it is narrowed to the 32-bit
    // read length. AnyLength itself is excluded because takeReadReply() would then accept a reply
    // of any size.
    const uint64_t readLength = Ams::sumReadReplyLength(requests);
    if (readLength >= AnyLength)
        return AdsResult::ClientInvalidParameter;
    const Bytes writeData = Ams::encodeSumReadItems(requests);
    Bytes replyData(readLength);
    // For the sum command the offset carries the number of sub-reads.
    const int32_t result = plainReadWrite(target, Ams::IndexGroup::SumRead, uint32_t(requests.size()),
                                          uint32_t(readLength), replyData.data(),
                                          uint32_t(writeData.size()), writeData.data(), nullptr);
    std::vector<Ams::SumReadPart> parts;
    if (result == AdsResult::NoError && !Ams::decodeSumReadReplyData(replyData, requests, &parts))
        return AdsResult::ClientInvalidResponse;
    bool stale = false;
    for (std::size_t k = 0; k < sent.size(); ++k) {
        AdsSumReadItem &item = items[sent[k]];
        // If the whole request failed, parts is empty and every item that was sent takes that
        // error; otherwise each takes the result of its own sub-read.
        item.result = result != AdsResult::NoError ? result : int32_t(parts[k].result);
        if (item.result == AdsResult::NoError && item.length > 0)
            std::memcpy(item.data, parts[k].data.data(), item.length);
        // The runtime restarted behind an open connection and forgot the handle.
        if ((uint32_t(item.result) == AdsResult::SymbolNotFound
             || uint32_t(item.result) == AdsResult::SymbolVersionInvalid)
            && entries[sent[k]]) {
            // The mark makes the repeated round resolve the handle. If the error comes back in
            // that round too, the mark stays and the next call resolves again.
            entries[sent[k]]->stale = true;
            stale = true;
        }
    }
    // The repeat reads all items again, including those that succeeded. Passing false limits it to
    // one.
    if (stale && retryStale)
        return sumReadOnce(target, items, count, false);
    return result;
}

// The subscription is stored only after the PLC accepted it, under the PLC's own number, because
// that number comes with every sample.
int32_t AdsClientPort::addNotification(const AmsAddress &target, uint32_t group, uint32_t offset,
                                       const AdsNotificationAttrib &attrib,
                                       AdsNotificationCallback callback, void *context,
                                       uint32_t *notification)
{
    m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    if (!ensureConnected())
        return AdsResult::ClientNoConnection;
    uint32_t added = 0;
    int32_t result = AdsResult::NoError;
    ClientHandleMap::Entry *entry =
        group == Ams::IndexGroup::ValueByHandle ? m_handles.find(offset) : nullptr;
    // An ADS error of the add itself comes back through the lambda, so a forgotten handle is
    // resolved and the add repeated like a read.
    if (entry)
        result = throughHandle(*entry, [&](uint32_t plcHandle) {
            return plainAddNotification(target, group, plcHandle, attrib, &added);
        });
    else
        result = plainAddNotification(target, group, offset, attrib, &added);
    if (result != AdsResult::NoError)
        return result;
    m_subscriptions[added] = {target, callback, context};
    *notification = added;
    return AdsResult::NoError;
}

// The handle is written even when the PLC reports an error, so it counts only if the return value
// is NoError.
int32_t AdsClientPort::plainAddNotification(const AmsAddress &target, uint32_t group, uint32_t offset,
                                            const AdsNotificationAttrib &attrib, uint32_t *notification)
{
    Bytes reply;
    const int32_t result = transact(
        target, Ams::Command::AddDeviceNotification,
        Ams::encodeAddNotificationRequest({group, offset, attrib.length, attrib.transmissionMode,
                                           attrib.maxDelay, attrib.cycleTime}),
        &reply);
    if (result != AdsResult::NoError)
        return result;
    Ams::AddNotificationResponse response{};
    if (!Ams::decodeAddNotificationResponse(reply, &response))
        return AdsResult::ClientInvalidResponse;
    *notification = response.handle;
    return int32_t(response.result);
}

int32_t AdsClientPort::deleteNotification(const AmsAddress &target, uint32_t notification)
{
    // Erased before the PLC is asked: whatever the answer, samples still on their way find no
    // subscription and are dropped. An unknown number causes no traffic.
    if (m_subscriptions.erase(notification) == 0)
        return AdsResult::NotificationHandleInvalid;
    // One that went with its connection needs no request.
    if (m_connection.peerHasClosed() || !m_connection.isOpen())
        return AdsResult::NoError;
    m_deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    Bytes reply;
    const int32_t result = transact(target, Ams::Command::DeleteDeviceNotification,
                                    Ams::encodeDeleteNotificationRequest(notification), &reply);
    if (result != AdsResult::NoError)
        return result;
    uint32_t adsResult = 0;
    if (!Ams::decodeResultResponse(reply, &adsResult))
        return AdsResult::ClientInvalidResponse;
    return int32_t(adsResult);
}

// Uses a deadline of its own and leaves m_deadline alone. With timeoutMs 100 and a frame after 30
// ms, that frame is dispatched, frames already received follow, and the call returns without using
// the remaining 70 ms.
int32_t AdsClientPort::waitNotifications(int timeoutMs)
{
    if (!m_connection.isOpen())
        return AdsResult::ClientNoConnection;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool any = false;
    for (;;) {
        Ams::AmsFrame frame;
        // After the first frame, only what is already here.
        const AmsConnection::ReceiveStatus status =
            m_connection.await(&frame, any ? Clock::now() : deadline);
        // Other frames, such as late replies, are taken off the connection and ignored; they do
        // not count as a notification.
        if (status == AmsConnection::ReceiveStatus::Frame
            && frame.tcpCommand == Ams::TcpCommand::AmsTraffic
            && frame.header.commandId == Ams::Command::DeviceNotification
            && !(frame.header.stateFlags & Ams::StateFlags::ResponseBit)) {
            dispatch(frame);
            any = true;
        }
        // Once samples were delivered the call succeeds, even if the connection has failed since;
        // the next call then reports that.
        if (any && status != AmsConnection::ReceiveStatus::Frame)
            return AdsResult::NoError;
        switch (status) {
        case AmsConnection::ReceiveStatus::Frame:
            break;
        case AmsConnection::ReceiveStatus::TimedOut:
            return AdsResult::ClientTimeout;
        case AmsConnection::ReceiveStatus::Closed:
            return AdsResult::ClientNoConnection;
        case AmsConnection::ReceiveStatus::OutOfStep:
            return AdsResult::ClientInvalidResponse;
        }
        // A peer that keeps sending cannot hold the caller past the time-out.
        if (Clock::now() >= deadline)
            return any ? AdsResult::NoError : AdsResult::ClientTimeout;
    }
}

// Hands each sample to the callback of its subscription. A frame that cannot be decoded is dropped
// as a whole and does not affect the request being waited for.
void AdsClientPort::dispatch(const Ams::AmsFrame &frame)
{
    if (!Ams::decodeDeviceNotification(frame.data, &m_samples))
        return;
    for (const Ams::NotificationSample &sample : m_samples) {
        // A sample can still arrive for a notification that was just deleted, so an unknown number
        // is normal.
        const auto found = m_subscriptions.find(sample.handle);
        if (found == m_subscriptions.end())
            continue;
        const Subscription &subscription = found->second;
        if (!Ams::sameNetId(frame.header.source.netId, subscription.target.netId)
            || frame.header.source.port != subscription.target.port)
            continue;
        // The data pointer leads into the frame and is valid only during the callback. A callback
        // that called the client could change m_samples and m_subscriptions while this loop uses
        // them, and move m_deadline under a waiting request.
        subscription.callback(subscription.context, sample.handle, sample.timestamp,
                              frame.data.data() + sample.offset, sample.size);
    }
}
