#include "plcreader.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <pthread.h>
#include <vector>

#include "adsclient.h"
#include "adsconfig.h"
#include "adsresult.h"
#include "amsframe.h"
#include "benchconstants.h"

namespace {

// A missing handle is asked for again no more often than the client library
// tries to reconnect, so an absent PLC costs at most one request a second.
constexpr std::chrono::milliseconds HandleRetryInterval{1000};
// A variable counts for the link status while it was read this recently.
constexpr std::chrono::milliseconds InUseWindow{1000};
// Notify mode: the PLC batches its samples over this long, so the reader
// wakes about once per batch.
constexpr std::chrono::milliseconds MaxDelay{20};
// Without a sample for this long the notifications are taken as gone (a PLC
// restarted behind the open connection) and added again.
constexpr std::chrono::milliseconds SilenceLimit{500};
// The longest wait for notifications, so that requests are served meanwhile.
constexpr int WaitSliceMs = 50;
// About ten read-outs a second while idle: live to the eye, light on the PLC.
constexpr std::chrono::milliseconds IdlePollInterval{100};

constexpr uint32_t hundredNanoseconds(std::chrono::milliseconds time)
{
    return uint32_t(time.count() * 10000);
}

const int registeredTypes = [] {
    qRegisterMetaType<LinkReport>("LinkReport");
    qRegisterMetaType<ReadReply>("ReadReply");
    qRegisterMetaType<Sample>("Sample");
    return 0;
}();

}

PlcReader::PlcReader(QObject *parent) : QObject(parent)
{
    Q_UNUSED(registeredTypes);
    m_variables[LinkReport::Force].requestName = Bench::ForceHandleRequestName;
    m_variables[LinkReport::ForceExt].requestName = Bench::ForceExtSymbol;
    m_variables[LinkReport::Stretch].requestName = Bench::StretchSymbol;
}

namespace {

// The readers whose threads run. A process ended by exit() (Qt's platform
// plugin does so when the display goes away) destroys its statics, the ADS
// client port among them, with these threads still inside a request: they
// are stopped first, by a handler that exit() runs before that destruction.
std::mutex runningLock;

std::vector<PlcReader *> &running()
{
    static std::vector<PlcReader *> readers;
    return readers;
}

void stopAllAtExit()
{
    std::vector<PlcReader *> readers;
    {
        std::lock_guard<std::mutex> lock(runningLock);
        readers = running();
    }
    for (PlcReader *reader : readers)
        reader->stop();
}

}

PlcReader::~PlcReader()
{
    stop();
}

void PlcReader::start()
{
    if (m_thread.joinable())
        return;
    m_sampling = SamplingConfig::load(AdsConfig::FileName, std::cerr);
    // Rows wait for the other variables up to two batches and a margin.
    m_assembler = StampedRowAssembler(hundredNanoseconds(m_sampling.cycle),
                                      (2 * MaxDelay + std::chrono::milliseconds(100)) / m_sampling.cycle);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
    }
    {
        std::lock_guard<std::mutex> lock(runningLock);
        // Made before the handler is registered, so it outlives the handler.
        std::vector<PlcReader *> &readers = running();
        static const bool stopsAtExit = std::atexit(stopAllAtExit) == 0;
        Q_UNUSED(stopsAtExit);
        readers.push_back(this);
    }
    m_thread = std::thread([this] { run(); });
}

void PlcReader::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    std::lock_guard<std::mutex> lock(runningLock);
    running().erase(std::remove(running().begin(), running().end(), this), running().end());
}

void PlcReader::startRecording()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_recording = true;
        ++m_run;
        m_t0 = Clock::now();
        m_nextSlot = 0;
        m_samples.clear();
        m_assembler.reset();
    }
    m_wake.notify_all();
}

void PlcReader::stopRecording()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_recording)
        return;
    m_recording = false;
    if (m_sampling.mode == SamplingConfig::Mode::Notify) {
        // The rows run up to the last stamp received; later ones are dropped.
        QVector<Sample> rows;
        m_assembler.flush(&rows);
        queueRows(rows);
        return;
    }
    // Slots that ended while a read was still blocked are missing rows now,
    // so the recording runs up to the stop; that read's answer is dropped.
    const qint64 current = (Clock::now() - m_t0) / SlotLength;
    queueMissing(m_nextSlot, current);
    m_nextSlot = std::max(m_nextSlot, current);
}

void PlcReader::queueMissing(qint64 fromSlot, qint64 toSlot)
{
    for (qint64 slot = fromSlot; slot < toSlot; ++slot) {
        ++m_counts.skipped;
        Sample missing;
        missing.slot = slot;
        m_samples.append(missing);
    }
}

void PlcReader::setExternalWanted(bool wanted)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_externalWanted = wanted;
}

void PlcReader::setIdlePolling(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idlePolling = on;
        m_nextIdlePoll = Clock::now();
    }
    m_wake.notify_all();
}

QVector<Sample> PlcReader::takeSamples()
{
    QVector<Sample> taken;
    std::lock_guard<std::mutex> lock(m_mutex);
    taken.swap(m_samples);
    return taken;
}

void PlcReader::request(const ReadRequest &request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    m_wake.notify_all();
}

PlcReader::SlotCounts PlcReader::slotCounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts;
}

void PlcReader::run()
{
    // Named, so that tools showing threads (top -H, the tick benchmark) tell it apart.
    pthread_setname_np(pthread_self(), "plc reader");
    openPort();
    const bool notify = m_sampling.mode == SamplingConfig::Mode::Notify;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        const bool slotDue = !notify && m_recording && Clock::now() >= m_t0 + m_nextSlot * SlotLength;
        // While slots are overdue (a PLC that blocks every read), requests
        // still get every other turn.
        if (!m_requests.empty() && (!slotDue || m_lastWasSlot)) {
            const ReadRequest next = m_requests.front();
            m_requests.pop_front();
            m_lastWasSlot = false;
            lock.unlock();
            serve(next);
            lock.lock();
            continue;
        }
        if (slotDue) {
            const qint64 slot = m_nextSlot;
            const int run = m_run;
            const Clock::time_point t0 = m_t0;
            const bool external = m_externalWanted;
            m_lastWasSlot = true;
            lock.unlock();
            readSlot(slot, run, t0, external);
            lock.lock();
            continue;
        }
        const bool listening = notify && m_recording;
        if (listening && (m_subscribed || Clock::now() >= m_nextSubscribe)) {
            const bool external = m_externalWanted;
            m_lastWasSlot = true;
            lock.unlock();
            listen(external);
            lock.lock();
            continue;
        }
        if (!listening && m_subscribed) {
            lock.unlock();
            unsubscribe();
            lock.lock();
            continue;
        }
        const bool idle = m_idlePolling && !m_recording;
        if (idle && Clock::now() >= m_nextIdlePoll) {
            const bool external = m_externalWanted;
            lock.unlock();
            pollIdle(external);
            lock.lock();
            continue;
        }
        if (listening)
            m_wake.wait_until(lock, m_nextSubscribe);
        else if (m_recording)
            m_wake.wait_until(lock, m_t0 + m_nextSlot * SlotLength);
        else if (idle)
            m_wake.wait_until(lock, m_nextIdlePoll);
        else
            m_wake.wait(lock);
    }
    lock.unlock();
    unsubscribe();
    AdsPortClose();
}

void PlcReader::listen(bool external)
{
    if (!m_subscribed || external != m_subscribedExternal) {
        if (!subscribe(external)) {
            // At the pace the client reconnects.
            m_nextSubscribe = Clock::now() + HandleRetryInterval;
            publishReport();
            return;
        }
    }
    const int32_t result = AdsSyncWaitNotifications(WaitSliceMs);
    const Clock::time_point arrived = Clock::now();
    if (!m_incoming.empty()) {
        m_lastNotification = arrived;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_recording) {
            m_assembled.clear();
            for (const Incoming &sample : m_incoming)
                m_assembler.add(sample.variable, sample.stamp, sample.raw, arrived, &m_assembled);
            queueRows(m_assembled);
        }
    }
    for (const Incoming &sample : m_incoming) {
        m_variables[sample.variable].lastUse = arrived;
        noteResult(sample.variable, 0, false);
    }
    m_incoming.clear();
    // The connection went, or the PLC stopped sending: add them again.
    const bool gone = uint32_t(result) == AdsResult::ClientNoConnection
                      || uint32_t(result) == AdsResult::ClientInvalidResponse;
    if (gone || arrived - m_lastNotification > SilenceLimit) {
        for (int i = 0; i < LinkReport::VariableCount; ++i) {
            if (m_notifications[i])
                noteResult(i, gone ? result : int32_t(AdsResult::ClientTimeout), false);
        }
        unsubscribe();
    }
    publishReport();
}

bool PlcReader::subscribe(bool external)
{
    unsubscribe();
    resolveMissingHandles(false);
    const AdsNotificationAttrib attrib{sizeof(int16_t), Ams::TransmissionMode::ServerCycle,
                                      hundredNanoseconds(MaxDelay), hundredNanoseconds(m_sampling.cycle)};
    const LinkReport::Variable wanted[] = {LinkReport::Force, LinkReport::Stretch, LinkReport::ForceExt};
    for (LinkReport::Variable variable : wanted) {
        const bool wantedNow = variable != LinkReport::ForceExt || external;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_assembler.setWanted(variable, wantedNow);
        }
        if (!wantedNow)
            continue;
        Variable &v = m_variables[variable];
        v.lastUse = Clock::now();
        if (!v.handle) {
            unsubscribe();
            return false;
        }
        const int32_t result = AdsSyncAddDeviceNotificationReq(
            &m_report.address, Bench::ValueByHandleGroup, v.handle, &attrib, &PlcReader::takeNotification,
            this, &m_notifications[variable]);
        noteResult(variable, result, false);
        if (result != 0) {
            m_notifications[variable] = 0;
            unsubscribe();
            return false;
        }
    }
    m_subscribed = true;
    m_subscribedExternal = external;
    m_lastNotification = Clock::now();
    return true;
}

void PlcReader::unsubscribe()
{
    for (uint32_t &notification : m_notifications) {
        // One that went with its connection costs no request.
        if (notification)
            AdsSyncDelDeviceNotificationReq(&m_report.address, notification);
        notification = 0;
    }
    m_subscribed = false;
}

void PlcReader::takeNotification(void *context, uint32_t notification, uint64_t timestamp,
                                 const uint8_t *data, uint32_t size)
{
    auto *reader = static_cast<PlcReader *>(context);
    if (size != sizeof(int16_t))
        return;
    for (int i = 0; i < LinkReport::VariableCount; ++i) {
        if (reader->m_notifications[i] == notification) {
            reader->m_incoming.push_back(
                {LinkReport::Variable(i), timestamp, int16_t(Ams::getU16(data))});
            return;
        }
    }
}

void PlcReader::queueRows(const QVector<Sample> &rows)
{
    for (const Sample &row : rows) {
        bool complete = row.force.ok() && row.stretch.ok();
        complete = complete && (!m_externalWanted || row.forceExt.ok());
        if (complete)
            ++m_counts.read;
        else
            ++m_counts.skipped;
        m_samples.append(row);
    }
}

void PlcReader::openPort()
{
    m_report.portNumber = AdsPortOpen();
    m_report.addressStatus = AdsGetLocalAddress(&m_report.address);
    m_report.address.port = Bench::PlcRuntimePort;
    resolveMissingHandles(true);
    publishReport();
}

void PlcReader::resolveMissingHandles(bool atOpen)
{
    bool missing = false;
    for (const Variable &variable : m_variables)
        missing = missing || variable.handle == 0;
    const Clock::time_point now = Clock::now();
    if (!missing || (!atOpen && now - m_lastHandleRetry < HandleRetryInterval))
        return;
    m_lastHandleRetry = now;
    if (atOpen) {
        for (Variable &variable : m_variables)
            variable.lastUse = now;
    }
    // The local address is only known once the router has answered.
    if (m_report.addressStatus != 0) {
        m_report.addressStatus = AdsGetLocalAddress(&m_report.address);
        m_report.address.port = Bench::PlcRuntimePort;
    }
    for (int i = 0; i < LinkReport::VariableCount; ++i) {
        Variable &variable = m_variables[i];
        if (variable.handle)
            continue;
        const QByteArray name(variable.requestName);
        uint32_t received = 0;
        const int32_t result = AdsSyncReadWriteReq(&m_report.address, Bench::HandleByNameGroup, 0,
                                                   sizeof received, &received,
                                                   uint32_t(name.size()), name.constData());
        if (result == 0)
            variable.handle = received;
        m_report.handles[i] = variable.handle;
        noteResult(i, result, false);
    }
}

void PlcReader::noteResult(int index, int32_t result, bool late)
{
    m_report.results[index] = result;
    m_report.late[index] = late;
    if (result == 0)
        m_report.timedOut[index] = false;
    else if (uint32_t(result) == AdsResult::ClientTimeout)
        m_report.timedOut[index] = true;
}

void PlcReader::read(const Wanted *wanted, int count, Clock::time_point deadline)
{
    resolveMissingHandles(false);
    AdsSumReadItem items[LinkReport::VariableCount];
    int16_t raws[LinkReport::VariableCount] = {};
    const Wanted *asked[LinkReport::VariableCount];
    uint32_t asking = 0;
    for (const Wanted *one = wanted; one != wanted + count; ++one) {
        Variable &variable = m_variables[one->variable];
        variable.lastUse = Clock::now();
        // Without a handle there is nothing to read; the variable keeps the
        // result of its handle request.
        if (!variable.handle) {
            one->value->state = Sample::State::Failed;
            one->value->result = m_report.results[one->variable];
            continue;
        }
        items[asking] = {Bench::ValueByHandleGroup, variable.handle, sizeof(int16_t), &raws[asking], 0};
        asked[asking++] = one;
    }
    if (asking == 0)
        return;
    // One round trip for all of them.
    AdsSyncSumReadReq(&m_report.address, items, asking);
    const bool late = Clock::now() > deadline;
    for (uint32_t i = 0; i < asking; ++i) {
        const int32_t result = items[i].result;
        Sample::Value &value = *asked[i]->value;
        noteResult(asked[i]->variable, result, result == 0 && late);
        value.result = result;
        if (result != 0) {
            value.state = Sample::State::Failed;
        } else if (late) {
            value.state = Sample::State::Late;
        } else {
            value.state = Sample::State::Ok;
            value.raw = raws[i];
        }
    }
}

void PlcReader::readSlot(qint64 slot, int run, Clock::time_point t0, bool external)
{
    const Clock::time_point slotEnd = t0 + (slot + 1) * SlotLength;
    const bool lateStart = Clock::now() - (t0 + slot * SlotLength) > SlotLength / 2;
    Sample sample;
    sample.slot = slot;
    const Wanted wanted[] = {{LinkReport::Force, &sample.force},
                             {LinkReport::Stretch, &sample.stretch},
                             {LinkReport::ForceExt, &sample.forceExt}};
    read(wanted, external ? 3 : 2, slotEnd);

    // Slots that passed while the reads were blocked are missing rows; the
    // slot now under way is read at once.
    const qint64 current = (Clock::now() - t0) / SlotLength;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_recording && m_run == run && m_nextSlot == slot) {
            count(sample, lateStart);
            m_samples.append(sample);
            queueMissing(slot + 1, current);
            m_nextSlot = std::max(slot + 1, current);
        }
    }
    publishReport();
}

void PlcReader::pollIdle(bool external)
{
    // A PLC slower than the interval is polled as fast as it answers.
    const Clock::time_point began = Clock::now();
    Sample reading;
    const Wanted wanted[] = {{LinkReport::Force, &reading.force},
                             {LinkReport::Stretch, &reading.stretch},
                             {LinkReport::ForceExt, &reading.forceExt}};
    read(wanted, external ? 3 : 2, Clock::time_point::max());
    bool stillIdle = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_counts.idle;
        m_nextIdlePoll = began + IdlePollInterval;
        stillIdle = !m_recording;
    }
    publishReport();
    // A recording started meanwhile has the read-outs now.
    if (stillIdle)
        emit idleRead(reading);
}

void PlcReader::count(const Sample &sample, bool lateStart)
{
    bool late = false;
    bool failed = false;
    for (const Sample::Value *value : {&sample.force, &sample.stretch, &sample.forceExt}) {
        late = late || value->state == Sample::State::Late;
        failed = failed || value->state == Sample::State::Failed;
    }
    m_counts.failed += failed ? 1 : 0;
    m_counts.late += late && !failed ? 1 : 0;
    m_counts.read += late || failed ? 0 : 1;
    m_counts.lateStart += lateStart ? 1 : 0;
}

void PlcReader::serve(const ReadRequest &request)
{
    ReadReply reply;
    reply.request = request;
    for (int i = 0; i < request.repeat; ++i) {
        Sample reading;
        reading.slot = i;
        // The zero-point setter reads stretch first, the sensor test the
        // external sensor first.
        const bool stretchFirst = request.purpose == ReadRequest::Purpose::ZeroPoints;
        Wanted wanted[LinkReport::VariableCount];
        int count = 0;
        if (request.stretch && stretchFirst)
            wanted[count++] = {LinkReport::Stretch, &reading.stretch};
        if (request.forceExt)
            wanted[count++] = {LinkReport::ForceExt, &reading.forceExt};
        if (request.force)
            wanted[count++] = {LinkReport::Force, &reading.force};
        if (request.stretch && !stretchFirst)
            wanted[count++] = {LinkReport::Stretch, &reading.stretch};
        read(wanted, count, Clock::time_point::max());
        // The calibration traces each sample as it is taken.
        if (request.purpose == ReadRequest::Purpose::CalibrationSample) {
            if (reading.forceExt.ok())
                qDebug() << reading.forceExt.raw;
            else
                qDebug() << "no sample: ADS error" << Qt::hex << reading.forceExt.result;
        }
        reply.reads.append(reading);
    }
    publishReport();
    emit replied(reply);
}

void PlcReader::publishReport()
{
    const Clock::time_point now = Clock::now();
    for (int i = 0; i < LinkReport::VariableCount; ++i) {
        m_report.handles[i] = m_variables[i].handle;
        m_report.inUse[i] = now - m_variables[i].lastUse < InUseWindow;
    }
    if (m_publishedOnce && m_report == m_published)
        return;
    m_published = m_report;
    m_publishedOnce = true;
    emit reportChanged(m_report);
}
