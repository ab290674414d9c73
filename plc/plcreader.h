#ifndef PLCREADER_H
#define PLCREADER_H

#include <QObject>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "linkreport.h"
#include "sample.h"
#include "samplingconfig.h"
#include "stampedrowassembler.h"

// Owns the ADS port on its own thread, so the GUI thread never waits on the
// network, and queues one Sample per row while recording. How it samples
// comes from "ads.ini" (see SamplingConfig):
// - polling: it reads the sensors in one round trip per 20 ms slot on a
//   monotonic clock (slot k begins at t0 + k × 20 ms), and a slot it could
//   not serve is a row too, so every row stands for one slot of real time;
// - notify: the PLC sends each cycle's values with its own stamps, and row k
//   is the k-th cycle from the first stamp (see StampedRowAssembler). A pause
//   of this thread loses nothing the PLC still buffers. The notifications are
//   added at the start of a recording, again after a reconnect or a silence
//   (a restarted PLC), and deleted at its stop.
// Between slots or batches it serves the dialogs' one-off reads. While no
// recording runs it can poll the read-outs' values ten times a second, in
// either mode: single sum reads, since notifications exist for the gap-free
// rows of a recording, not for a display.
class PlcReader : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds SlotLength{20};

    // What became of the slots since construction, for figures.
    struct SlotCounts
    {
        qint64 read = 0;      // every value wanted was read in time
        qint64 late = 0;      // answered, but after the slot ended
        qint64 failed = 0;    // a request failed
        qint64 skipped = 0;   // not served: the reader was still busy with an earlier one
        qint64 lateStart = 0; // its reads began more than half a slot late
        qint64 idle = 0;      // idle polls, outside any recording
    };

    explicit PlcReader(QObject *parent = nullptr);
    ~PlcReader() override;
    PlcReader(const PlcReader &) = delete;
    PlcReader &operator=(const PlcReader &) = delete;

    // Reads the sampling settings and starts the thread, which opens the
    // port and resolves the handles.
    void start();
    // The time between two rows, from start() on.
    std::chrono::milliseconds rowPeriod() const { return m_sampling.rowPeriod(); }
    // Ends the thread after its current request; the port is closed.
    void stop();

    // Slot 0 of a new run begins now. Samples of earlier runs are dropped.
    void startRecording();
    void stopRecording();
    // Whether the slots read the external sensor, from the next slot on.
    void setExternalWanted(bool wanted);
    // Whether the values are polled while no recording runs (idleRead()).
    void setIdlePolling(bool on);
    // The samples queued since the last call, in slot order, without gaps.
    QVector<Sample> takeSamples();
    // Answered by replied(); requests are served in order.
    void request(const ReadRequest &request);
    SlotCounts slotCounts() const;

signals:
    // Emitted on the reader's thread; connect with a queued connection.
    void reportChanged(const LinkReport &report);
    void replied(const ReadReply &reply);
    // An idle poll's values; never part of a recording.
    void idleRead(const Sample &reading);

private:
    struct Variable
    {
        const char *requestName;
        uint32_t handle = 0;
        Clock::time_point lastUse{};
    };

    void run();
    void openPort();
    void resolveMissingHandles(bool atOpen);
    void readSlot(qint64 slot, int run, Clock::time_point t0, bool external);
    void pollIdle(bool external);
    void serve(const ReadRequest &request);
    struct Wanted
    {
        LinkReport::Variable variable;
        Sample::Value *value;
    };
    // Reads them in one round trip where the PLC can (a sum read).
    void read(const Wanted *wanted, int count, Clock::time_point deadline);
    // Caller holds m_mutex.
    void count(const Sample &sample, bool lateStart);
    // Caller holds m_mutex.
    void queueMissing(qint64 fromSlot, qint64 toSlot);
    void noteResult(int index, int32_t result, bool late);
    void publishReport();

    // Notify mode, on the reader's thread.
    void listen(bool external);
    bool subscribe(bool external);
    void unsubscribe();
    static void takeNotification(void *context, uint32_t notification, uint64_t timestamp,
                                 const uint8_t *data, uint32_t size);
    // Caller holds m_mutex.
    void queueRows(const QVector<Sample> &rows);

    struct Incoming
    {
        LinkReport::Variable variable;
        uint64_t stamp;
        int16_t raw;
    };

    // Touched only by the reader's thread.
    Variable m_variables[LinkReport::VariableCount];
    LinkReport m_report;
    LinkReport m_published;
    bool m_publishedOnce = false;
    Clock::time_point m_lastHandleRetry{};
    bool m_lastWasSlot = false; // requests get every other turn while slots are overdue
    SamplingConfig m_sampling;  // set before the thread starts
    uint32_t m_notifications[LinkReport::VariableCount] = {0, 0, 0};
    bool m_subscribed = false;
    bool m_subscribedExternal = false;
    Clock::time_point m_lastNotification{};
    Clock::time_point m_nextSubscribe{};
    std::vector<Incoming> m_incoming;
    QVector<Sample> m_assembled;

    // Shared with the GUI thread, under m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_recording = false;
    bool m_externalWanted = false;
    bool m_idlePolling = false;
    Clock::time_point m_nextIdlePoll{};
    int m_run = 0;
    Clock::time_point m_t0{};
    qint64 m_nextSlot = 0;
    QVector<Sample> m_samples;
    StampedRowAssembler m_assembler{200000, 100};
    SlotCounts m_counts;
    std::deque<ReadRequest> m_requests;

    std::thread m_thread;
};

#endif
