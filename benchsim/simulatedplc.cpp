/*
 * Answers AMS requests for the three bench variables. answer() takes a request through the header
 * checks, then the refusals of a stopped PLC or a forced error, then a handler per command, and
 * wraps the handler's bytes in a reply frame. A client first turns a name into a handle, then
 * reads, writes or subscribes by it; restart() voids the handles. Values come from the model
 * unless a pin holds, and a write sets such a pin. Nothing here locks, so callers must hold the
 * server's mutex.
 */
#include "simulatedplc.h"

#include "benchconstants.h"

#include <algorithm>
#include <cctype>

namespace {
// The position in this table is the symbol index used throughout: in the pins, the read errors,
// the notifications and modelRaw(). All of them must keep the same order.
const char *const SymbolNames[SimulatedPlc::SymbolCount] = {
    Bench::ForceSymbol, Bench::ForceExtSymbol, Bench::StretchSymbol};

// Every served variable is a PLC INT.
constexpr uint32_t VariableSize = 2;
const std::string VariableTypeName = "INT";
// Extended 0xF003 reply: handle, size, type decoration (u32 each),
// type-name length u16, type name and its NUL.
const uint32_t ExtendedHandleReplySize = 4 + 4 + 4 + 2 + uint32_t(VariableTypeName.size()) + 1;

// The casts matter: tolower() is undefined for negative values, which a plain char above 127 can
// be. The size test comes first because equal() is given no end for b.
bool equalsIgnoringCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                  return std::tolower(static_cast<unsigned char>(x))
                         == std::tolower(static_cast<unsigned char>(y));
              });
}

std::vector<uint8_t> readReply(const std::vector<uint8_t> &data)
{
    return Ams::encodeReadResponse({AdsResult::NoError, data});
}

// A failed Read or ReadWrite: result and a length of 0. Some clients (npm
// ads-client 2.1) cannot parse the bare 4-byte result that older devices send.
std::vector<uint8_t> readFailure(uint32_t result)
{
    std::vector<uint8_t> data;
    Ams::appendU32(data, result);
    Ams::appendU32(data, 0);
    return data;
}

// Tells which failures need the length field of readFailure(); the other commands answer with the
// bare result.
bool carriesReadData(uint16_t commandId)
{
    return commandId == Ams::Command::Read || commandId == Ams::Command::ReadWrite;
}
}

SimulatedPlc::SimulatedPlc(const AmsNetId &netId) : m_netId(netId) {}

int SimulatedPlc::symbolIndex(const std::string &name)
{
    for (int i = 0; i < SymbolCount; ++i)
        if (equalsIgnoringCase(name, SymbolNames[i]))
            return i;
    return -1;
}

// For direct reads, which want the value as of now: the last pin counts, whatever its tick. After
// an unpin latest() gives none and the model's value returns.
int16_t SimulatedPlc::currentRaw(int symbol, double modelSeconds) const
{
    if (symbol < 0 || symbol >= SymbolCount)
        return 0;
    if (const std::optional<int16_t> pinned = m_pinned.latest(symbol))
        return *pinned;
    return modelRaw(symbol, modelSeconds);
}

// For samples taken after their cycle has passed: the pin is looked up by tick, so a value pinned
// at tick 100 does not show in a sample of tick 99 if an older change is still kept.
int16_t SimulatedPlc::rawInCycle(int symbol, int64_t tick, double modelSeconds) const
{
    if (symbol < 0 || symbol >= SymbolCount)
        return 0;
    if (const std::optional<int16_t> pinned = m_pinned.at(symbol, tick))
        return *pinned;
    return modelRaw(symbol, modelSeconds);
}

// Does not check symbol; both callers have done so before they index the array through here.
int16_t SimulatedPlc::modelRaw(int symbol, double modelSeconds) const
{
    const BenchModel::Sample sample = m_model.sampleAt(modelSeconds);
    const int16_t raws[SymbolCount] = {sample.forceRaw, sample.forceExtRaw, sample.stretchRaw};
    return raws[symbol];
}

void SimulatedPlc::pinRaw(int symbol, int16_t raw, int64_t tick)
{
    m_pinned.pin(symbol, raw, tick);
}

void SimulatedPlc::unpinRaw(int symbol, int64_t tick)
{
    m_pinned.unpin(symbol, tick);
}

// Records an end of the pin from tick on instead of erasing the history, so samples still to be
// taken for earlier cycles keep their pinned values.
void SimulatedPlc::unpinAll(int64_t tick)
{
    for (int symbol = 0; symbol < SymbolCount; ++symbol)
        m_pinned.unpin(symbol, tick);
}

void SimulatedPlc::setForcedError(uint32_t adsResult)
{
    m_forcedError = adsResult;
}

// Hits reads of this one symbol, alone or within a sum read, while its handle can still be
// acquired. NoError lifts it.
void SimulatedPlc::setSymbolReadError(int symbol, uint32_t adsResult)
{
    if (symbol >= 0 && symbol < SymbolCount)
        m_symbolReadError[symbol] = adsResult;
}

// Clients must fetch new handles afterwards. The raised run number lets the server see that a
// connection's notifications stem from an earlier run. Pins, forced errors and counters survive.
void SimulatedPlc::restart(int64_t runningAgainAt)
{
    m_handles.forgetAll();
    ++m_run;
    m_stoppedUntil = runningAgainAt;
}

// Returns false, leaving *replyFrame alone, when no reply is due. Otherwise the frame is filled,
// for refusals too. notifications is the table of the asking connection, and tick dates pins and
// first samples.
bool SimulatedPlc::answer(const Ams::AmsFrame &request, double modelSeconds,
                          std::vector<uint8_t> *replyFrame, NotificationTable *notifications,
                          int64_t tick)
{
    const Ams::AmsHeader &header = request.header;
    // A frame that is itself a response gets no answer and is not counted.
    if (header.stateFlags & Ams::StateFlags::ResponseBit)
        return false;

    // Counted before the address checks, so misaddressed and refused requests show up as well. The
    // bound keeps an unknown command id from indexing past the array.
    if (header.commandId < m_counters.requestsByCommand.size())
        ++m_counters.requestsByCommand[header.commandId];
    else
        ++m_counters.unknownCommandRequests;

    // Header errors carry no ADS data.
    if (!Ams::sameNetId(header.target.netId, m_netId)) {
        *replyFrame = Ams::encodeResponseFrame(header, AdsResult::TargetNotFound, {});
        return true;
    }
    if (header.target.port != Bench::PlcRuntimePort) {
        *replyFrame = Ams::encodeResponseFrame(header, AdsResult::TargetPortNotFound, {});
        return true;
    }
    // Commands beyond ReadWrite fail in the AMS header; WriteControl passes here and gets its
    // refusal as an ADS result further down.
    if (header.commandId == Ams::Command::Invalid || header.commandId > Ams::Command::ReadWrite) {
        *replyFrame = Ams::encodeResponseFrame(header, AdsResult::UnknownCommandId, {});
        return true;
    }
    // The length is the third u32, bytes 8 to 11, hence at least 12 bytes. It is noted before
    // decoding, so refused reads are recorded too.
    if (header.commandId == Ams::Command::Read)
        m_counters.lastReadLength = request.data.size() >= 12 ? Ams::getU32(&request.data[8]) : 0;
    // ReadWrite has a fourth u32, the write length, so its fixed part takes 16 bytes; the read
    // length again starts at byte 8.
    if (header.commandId == Ams::Command::ReadWrite)
        m_counters.lastReadWriteReadLength = request.data.size() >= 16 ? Ams::getU32(&request.data[8]) : 0;

    std::vector<uint8_t> data;
    // The end is exclusive: with m_stoppedUntil at 500, tick 499 is still refused and tick 500 is
    // served.
    const bool stopped = tick < m_stoppedUntil;
    // While stopped, NotReady outranks a forced error. ReadState is let through so that a client
    // can see the Stop state, but a forced error still hits it.
    const uint32_t refusal = stopped && header.commandId != Ams::Command::ReadState ? AdsResult::NotReady
                                                                                    : m_forcedError;
    // These errors travel in the ADS data while the AMS header reports NoError, and their layout
    // has to suit the command.
    if (refusal != AdsResult::NoError) {
        data = carriesReadData(header.commandId) ? readFailure(refusal) : Ams::encodeResultResponse(refusal);
    } else {
        switch (header.commandId) {
        case Ams::Command::ReadDeviceInfo:
            data = readDeviceInfo();
            break;
        case Ams::Command::Read:
            data = read(request.data, modelSeconds);
            break;
        case Ams::Command::Write:
            data = write(request.data, tick);
            break;
        case Ams::Command::ReadState:
            data = Ams::encodeReadStateResponse(
                {AdsResult::NoError, stopped ? Ams::AdsState::Stop : Ams::AdsState::Run, 0});
            break;
        case Ams::Command::ReadWrite:
            data = readWrite(request.data, modelSeconds);
            break;
        case Ams::Command::AddDeviceNotification:
            data = addNotification(request.data, notifications, tick);
            break;
        case Ams::Command::DeleteDeviceNotification:
            data = deleteNotification(request.data, notifications);
            break;
        default: // WriteControl and notification frames: this PLC takes none
            data = Ams::encodeResultResponse(AdsResult::ServiceNotSupported);
            break;
        }
    }
    *replyFrame = Ams::encodeResponseFrame(header, AdsResult::NoError, data);
    return true;
}

std::vector<uint8_t> SimulatedPlc::readDeviceInfo() const
{
    return Ams::encodeDeviceInfoResponse({AdsResult::NoError, 3, 1, 4024, "Tensimo BenchSim"});
}

std::vector<uint8_t> SimulatedPlc::read(const std::vector<uint8_t> &data, double modelSeconds)
{
    Ams::ReadRequest request{};
    if (!Ams::decodeReadRequest(data, &request))
        return readFailure(AdsResult::InvalidData);
    if (request.indexGroup != Ams::IndexGroup::ValueByHandle)
        return readFailure(AdsResult::InvalidIndexGroup);
    const Ams::SumReadPart part = readByHandle(request.indexOffset, request.length, modelSeconds);
    if (part.result != AdsResult::NoError)
        return readFailure(part.result);
    return readReply(part.data);
}

// Shared by read() and sumRead(), so both apply the same checks in the same order: handle, forced
// symbol error, length.
Ams::SumReadPart SimulatedPlc::readByHandle(uint32_t handle, uint32_t length, double modelSeconds) const
{
    const int symbol = m_handles.symbolOf(handle);
    if (symbol < 0)
        return {AdsResult::SymbolNotFound, {}};
    if (m_symbolReadError[symbol] != AdsResult::NoError)
        return {m_symbolReadError[symbol], {}};
    // Shorter than the variable is refused; longer (also 0xFFFFFFFF) gets its size.
    if (length < VariableSize)
        return {AdsResult::InvalidSize, {}};
    // Low byte first, as ADS sends numbers: -2 is 0xFFFE and goes out as FE FF.
    const uint16_t raw = static_cast<uint16_t>(currentRaw(symbol, modelSeconds));
    return {AdsResult::NoError, {static_cast<uint8_t>(raw & 0xFF), static_cast<uint8_t>(raw >> 8)}};
}

std::vector<uint8_t> SimulatedPlc::addNotification(const std::vector<uint8_t> &data,
                                                   NotificationTable *notifications, int64_t tick)
{
    Ams::AddNotificationRequest request{};
    if (!Ams::decodeAddNotificationRequest(data, &request))
        return Ams::encodeResultResponse(AdsResult::InvalidData);
    if (request.indexGroup != Ams::IndexGroup::ValueByHandle)
        return Ams::encodeResultResponse(AdsResult::InvalidIndexGroup);
    // The table gets the symbol index and not the handle, so releasing the handle later does not
    // end the notification.
    const int symbol = m_handles.symbolOf(request.indexOffset);
    if (symbol < 0)
        return Ams::encodeResultResponse(AdsResult::SymbolNotFound);
    if (request.length < VariableSize)
        return Ams::encodeResultResponse(AdsResult::InvalidSize);
    if (request.transmissionMode != Ams::TransmissionMode::ServerCycle
        && request.transmissionMode != Ams::TransmissionMode::ServerOnChange)
        return Ams::encodeResultResponse(AdsResult::InvalidParameter);
    // Reached by accepted requests alone; a refused one leaves these counters and the last times
    // unchanged.
    ++m_counters.notificationsAdded;
    m_counters.lastNotificationCycleTime = request.cycleTime;
    m_counters.lastNotificationMaxDelay = request.maxDelay;
    const uint32_t handle = notifications->add(symbol, request.transmissionMode, request.cycleTime,
                                               request.maxDelay, tick);
    return Ams::encodeAddNotificationResponse({AdsResult::NoError, handle});
}

std::vector<uint8_t> SimulatedPlc::deleteNotification(const std::vector<uint8_t> &data,
                                                      NotificationTable *notifications)
{
    uint32_t handle = 0;
    if (!Ams::decodeDeleteNotificationRequest(data, &handle))
        return Ams::encodeResultResponse(AdsResult::InvalidData);
    // Looks in the asking connection's table alone. Handles are numbered per table, so the same
    // number may exist on another connection.
    if (!notifications->remove(handle))
        return Ams::encodeResultResponse(AdsResult::NotificationHandleInvalid);
    ++m_counters.notificationsDeleted;
    return Ams::encodeResultResponse(AdsResult::NoError);
}

std::vector<uint8_t> SimulatedPlc::sumRead(const Ams::ReadWriteRequest &request, double modelSeconds)
{
    if (!m_sumReadSupported)
        return readFailure(AdsResult::ServiceNotSupported);
    ++m_counters.sumReads;
    std::vector<Ams::ReadRequest> items;
    // The index offset carries the number of items here, not an address; a request for none is
    // refused.
    if (request.indexOffset == 0 || !Ams::decodeSumReadItems(request.writeData, request.indexOffset, &items))
        return readFailure(AdsResult::InvalidParameter);
    // The reply is not shortened to fit: too small a read length fails the whole request before an
    // item is read.
    if (request.readLength < Ams::sumReadReplyLength(items))
        return readFailure(AdsResult::InvalidSize);
    std::vector<Ams::SumReadPart> parts;
    for (const Ams::ReadRequest &item : items) {
        // A bad item fails by itself and the others still get their values.
        Ams::SumReadPart part = item.indexGroup == Ams::IndexGroup::ValueByHandle
                                    ? readByHandle(item.indexOffset, item.length, modelSeconds)
                                    : Ams::SumReadPart{AdsResult::InvalidIndexGroup, {}};
        // Every part has its requested length, a failed one too.
        part.data.resize(item.length, 0);
        // An item that asked for 4 bytes holds 2 of value and 2 zeros, which keeps the data of the
        // following items where the client expects it.
        parts.push_back(std::move(part));
    }
    // The outer result is NoError even when items failed; their own results are in the parts.
    return readReply(Ams::encodeSumReadReplyData(parts));
}

std::vector<uint8_t> SimulatedPlc::write(const std::vector<uint8_t> &data, int64_t tick)
{
    Ams::WriteRequest request{};
    if (!Ams::decodeWriteRequest(data, &request))
        return Ams::encodeResultResponse(AdsResult::InvalidData);
    if (request.indexGroup == Ams::IndexGroup::ValueByHandle) {
        const int symbol = m_handles.symbolOf(request.indexOffset);
        if (symbol < 0)
            return Ams::encodeResultResponse(AdsResult::SymbolNotFound);
        // Must match exactly, unlike a read, where a longer length is accepted.
        if (request.data.size() != VariableSize)
            return Ams::encodeResultResponse(AdsResult::InvalidSize);
        // A written value pins the symbol from this cycle on, so the model no longer shows until
        // the pin is lifted.
        pinRaw(symbol, static_cast<int16_t>(Ams::getU16(request.data.data())), tick);
        return Ams::encodeResultResponse(AdsResult::NoError);
    }
    if (request.indexGroup == Ams::IndexGroup::ReleaseHandle) {
        if (request.data.size() != 4)
            return Ams::encodeResultResponse(AdsResult::InvalidSize);
        const bool released = m_handles.release(Ams::getU32(request.data.data()));
        return Ams::encodeResultResponse(released ? AdsResult::NoError : AdsResult::SymbolNotFound);
    }
    return Ams::encodeResultResponse(AdsResult::InvalidIndexGroup);
}

std::vector<uint8_t> SimulatedPlc::readWrite(const std::vector<uint8_t> &data, double modelSeconds)
{
    Ams::ReadWriteRequest request{};
    if (!Ams::decodeReadWriteRequest(data, &request))
        return readFailure(AdsResult::InvalidData);
    if (request.indexGroup == Ams::IndexGroup::HandleByName)
        return handleByName(request);
    if (request.indexGroup == Ams::IndexGroup::SumRead)
        return sumRead(request, modelSeconds);
    return readFailure(AdsResult::InvalidIndexGroup);
}

std::vector<uint8_t> SimulatedPlc::handleByName(const Ams::ReadWriteRequest &request)
{
    // Count and name are noted before the lookup, the name as the bytes came in, so failed
    // requests can be checked as well.
    ++m_counters.handleRequests;
    m_counters.lastHandleName.assign(request.writeData.begin(), request.writeData.end());
    const int symbol = symbolIndex(Ams::symbolNameFromWriteData(request.writeData));
    if (symbol < 0)
        return readFailure(AdsResult::SymbolNotFound);
    // Tested before acquire(), so a refused request takes no handle that the client would never
    // learn of.
    if (request.readLength < 4)
        return readFailure(AdsResult::InvalidSize);
    const uint32_t handle = m_handles.acquire(symbol);
    std::vector<uint8_t> reply;
    Ams::appendU32(reply, handle);
    // The extended form only when asked for at least its size (0xFFFFFFFF
    // = "any size"); never more than the read length.
    if (request.readLength >= ExtendedHandleReplySize) {
        // The full form takes 18 bytes for "INT": 4 + 4 + 4 + 2 + 3 + 1. A read length from 4 to
        // 17 therefore gets the bare 4-byte handle.
        Ams::appendU32(reply, VariableSize);
        Ams::appendU32(reply, 0); // type decoration: none
        Ams::appendU16(reply, static_cast<uint16_t>(VariableTypeName.size()));
        reply.insert(reply.end(), VariableTypeName.begin(), VariableTypeName.end());
        // The closing NUL is not part of the name length sent above, which is 3, but it does count
        // in ExtendedHandleReplySize.
        reply.push_back(0);
    }
    return readReply(reply);
}
