/*
 * Hands each call on to the one BenchSimulatorServer it owns, so users of the class need none of
 * the server's own types. Calls about the simulated PLC pass a lambda to withPlc() or
 * withPlcInCycle(), fault settings pass one to withFaults(), and the rest go to a server function
 * of the same name. The lambdas also get a time: model seconds, a task cycle tick or the current
 * time. The class keeps no state of its own but the server pointer.
 */
#include "benchsimulator.h"

#include "benchsimulatorserver.h"

BenchSimulator::BenchSimulator() : BenchSimulator(Options()) {}

BenchSimulator::BenchSimulator(Options options)
    : m_server(std::make_unique<BenchSimulatorServer>(options))
{
}

// Defined here, where BenchSimulatorServer is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
BenchSimulator::~BenchSimulator() = default;

bool BenchSimulator::start()
{
    return m_server->start();
}

void BenchSimulator::stop()
{
    m_server->stop();
}

bool BenchSimulator::isRunning() const
{
    return m_server->isRunning();
}

uint16_t BenchSimulator::port() const
{
    return m_server->port();
}

AmsNetId BenchSimulator::netId() const
{
    return m_server->netId();
}

int64_t BenchSimulator::pinRaw(const std::string &symbol, int16_t raw)
{
    // The tick the pin is made with is also the result, so the caller learns exactly the cycle
    // that was used.
    return m_server->withPlcInCycle([&](SimulatedPlc &plc, int64_t tick) {
        plc.pinRaw(SimulatedPlc::symbolIndex(symbol), raw, tick);
        return tick;
    });
}

void BenchSimulator::unpinRaw(const std::string &symbol)
{
    m_server->withPlcInCycle(
        [&](SimulatedPlc &plc, int64_t tick) { plc.unpinRaw(SimulatedPlc::symbolIndex(symbol), tick); });
}

void BenchSimulator::unpinAll()
{
    m_server->withPlcInCycle([](SimulatedPlc &plc, int64_t tick) { plc.unpinAll(tick); });
}

int16_t BenchSimulator::currentRaw(const std::string &symbol) const
{
    return m_server->withPlc([&](SimulatedPlc &plc, double seconds) {
        return plc.currentRaw(SimulatedPlc::symbolIndex(symbol), seconds);
    });
}

void BenchSimulator::setModelTime(double seconds)
{
    m_server->setModelTime(seconds);
}

void BenchSimulator::setReplyDelay(std::chrono::milliseconds delay)
{
    m_server->withFaults([delay](ServerFaults &faults, auto) { faults.setReplyDelay(delay); });
}

void BenchSimulator::setDropReplies(bool drop)
{
    m_server->withFaults([drop](ServerFaults &faults, auto) { faults.setDropReplies(drop); });
}

void BenchSimulator::setStallAfter(uint32_t requests, bool midFrame)
{
    m_server->withFaults([=](ServerFaults &faults, auto) { faults.setStallAfter(requests, midFrame); });
}

void BenchSimulator::clearStall()
{
    m_server->withFaults([](ServerFaults &faults, auto) { faults.clearStall(); });
}

void BenchSimulator::setTruncatedReply(uint32_t request)
{
    m_server->withFaults([request](ServerFaults &faults, auto) { faults.setTruncatedReply(request); });
}

void BenchSimulator::setCloseOnRequest(bool close)
{
    m_server->withFaults([close](ServerFaults &faults, auto) { faults.setCloseOnRequest(close); });
}

void BenchSimulator::setRestartEvery(std::chrono::milliseconds interval)
{
    // The one fault setting that uses the time argument: the interval is counted from this now.
    m_server->withFaults([interval](ServerFaults &faults, auto now) { faults.setRestartEvery(interval, now); });
}

void BenchSimulator::setForeignFramesPerSecond(uint32_t framesPerSecond)
{
    m_server->withFaults(
        [framesPerSecond](ServerFaults &faults, auto) { faults.setForeignFramesPerSecond(framesPerSecond); });
}

// Goes to the PLC and not to the faults, because the PLC makes up the answer; ServerFaults only
// decides what becomes of a finished reply.
void BenchSimulator::setForcedError(uint32_t adsResult)
{
    m_server->withPlc([adsResult](SimulatedPlc &plc, double) { plc.setForcedError(adsResult); });
}

void BenchSimulator::setSymbolReadError(const std::string &symbol, uint32_t adsResult)
{
    const int index = SimulatedPlc::symbolIndex(symbol);
    m_server->withPlc([index, adsResult](SimulatedPlc &plc, double) { plc.setSymbolReadError(index, adsResult); });
}

void BenchSimulator::setSumReadSupported(bool supported)
{
    m_server->withPlc([supported](SimulatedPlc &plc, double) { plc.setSumReadSupported(supported); });
}

void BenchSimulator::closeConnections()
{
    m_server->closeConnections();
}

void BenchSimulator::restart()
{
    m_server->restart();
}

void BenchSimulator::restartBehindConnections(std::chrono::milliseconds stopped)
{
    m_server->restartBehindConnections(stopped);
}

void BenchSimulator::shiftClock(std::chrono::milliseconds by)
{
    m_server->shiftClock(by);
}

BenchSimulator::Counters BenchSimulator::counters() const
{
    // The lambda's deduced return type is a value, so the counters are copied inside the call and
    // the caller gets a snapshot that later requests do not change.
    return m_server->withPlc([](SimulatedPlc &plc, double) { return plc.counters(); });
}

void BenchSimulator::resetCounters()
{
    // Clears the counts only. Fault settings, pins and handles stay as they are.
    m_server->withPlc([](SimulatedPlc &plc, double) { plc.counters() = Counters(); });
}

int BenchSimulator::connectionCount() const
{
    return m_server->connectionCount();
}
