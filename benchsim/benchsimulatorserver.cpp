/*
 * Serves AMS/TCP clients of a simulated PLC from one thread built around poll(). Each pass of
 * run() carries out restarts and close requests, queues flood and notification frames, waits, then
 * accepts, reads, answers, writes and at last closes the connections marked for it. Received bytes
 * go through serveBuffered() and handleFrame() to the PLC model, and replies wait in a queue per
 * connection until they are due. The connections belong to that thread; the PLC model and the
 * faults are shared with callers under m_mutex, and wake() cuts a wait short.
 */
#include "benchsimulatorserver.h"

#include "benchconstants.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {
constexpr std::size_t ReadChunk = 16 * 1024; // bytes per recv()
// Kernel buffer of each connection's replies: small frames need little, and
// a peer that does not read then costs little.
constexpr int SendBufferBytes = 64 * 1024;
}

// Opens no socket; that is left to start(), which also sets m_startTime anew.
BenchSimulatorServer::BenchSimulatorServer(const BenchSimulator::Options &options)
    : m_options(options), m_plc(options.netId), m_startTime(Clock::now())
{
}

BenchSimulatorServer::~BenchSimulatorServer()
{
    // Needed before the members go: destroying a std::thread that is still joinable ends the
    // process.
    stop();
}

// Opens the listening socket and the wake descriptor, then starts the thread. The members are set
// only once every call has succeeded, so a failed start leaves nothing open and can be tried
// again. A second call while running changes nothing and returns true. Pins and other PLC state
// are not reset here, so they outlive a stop() and start().
bool BenchSimulatorServer::start()
{
    if (m_thread.joinable())
        return true;

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_options.port);
    if (inet_pton(AF_INET, m_options.bindAddress.c_str(), &address.sin_addr) != 1)
        return false;

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    // Lets a new start bind the same port while closed connections of the last run still linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // getsockname() writes the bound address back into the same struct, which is how port 0 turns
    // into the number the kernel chose.
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(fd, SOMAXCONN) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close(fd);
        return false;
    }
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        close(fd);
        return false;
    }

    m_listenFd = fd;
    m_wakeFd = wakeFd;
    m_boundPort = ntohs(address.sin_port);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = false;
        // Tick 0 of the PLC's task cycle and second 0 of the real-time test both lie here.
        m_startTime = Clock::now();
        // FILETIME counts 100 ns from 1601-01-01, 11644473600 s before the Unix epoch.
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        // Milliseconds times 10000 gives units of 100 ns. The Unix epoch itself, 0 ms, becomes
        // 116444736000000000.
        m_fileTimeAtStart = (uint64_t(sinceEpoch.count()) + 11644473600000ull) * 10000ull;
    }
    // The socket listens already, so a client may connect as soon as start() returns, even before
    // the thread reaches its loop.
    m_thread = std::thread(&BenchSimulatorServer::run, this);
    return true;
}

// The flag is set before wake(), so the thread finds it when poll() returns. The mutex is released
// before join(), because the thread needs it to see the flag and to finish. The descriptors are
// closed only after the join, as the thread polls them until then.
void BenchSimulatorServer::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    wake();
    m_thread.join();
    close(m_listenFd);
    close(m_wakeFd);
    m_listenFd = -1;
    m_wakeFd = -1;
}

bool BenchSimulatorServer::isRunning() const
{
    return m_thread.joinable();
}

uint16_t BenchSimulatorServer::port() const
{
    return m_boundPort;
}

void BenchSimulatorServer::setModelTime(double seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modelSeconds = seconds;
}

// Takes a numbered ticket and waits until the thread reports that number done. Callers may
// overlap: if tickets 2 and 3 are both open, one pass closes everything and reports 3, which
// releases both. A stopping server releases the waiters too. Must not be called on the server
// thread, which would wait for itself.
void BenchSimulatorServer::closeConnections()
{
    if (!m_thread.joinable())
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    const uint64_t ticket = ++m_closeRequests;
    wake();
    m_closed.wait(lock, [this, ticket] { return m_closesDone >= ticket || m_stopRequested; });
}

void BenchSimulatorServer::restart()
{
    {
        // The lock ends before closeConnections(), which takes the same non-recursive mutex. The
        // handles are gone before the connections close, so a request served in between already
        // meets the restarted PLC.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plc.restart(0);
    }
    closeConnections();
}

void BenchSimulatorServer::restartBehindConnections(std::chrono::milliseconds stopped)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The end of the stop is passed as a task cycle: at tick 5000, a stop of 300 ms gives
        // 5300.
        m_plc.restart(tickAt(Clock::now() + stopped));
    }
    wake();
}

void BenchSimulatorServer::shiftClock(std::chrono::milliseconds by)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // FILETIME wraps no sooner than in the year 60056.
    m_fileTimeAtStart += uint64_t(int64_t(by.count()) * 10000);
}

int BenchSimulatorServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connectionCount;
}

// The caller must hold m_mutex, which guards m_modelSeconds. In real time the value set by
// setModelTime() is ignored and the seconds since start() count.
double BenchSimulatorServer::modelSecondsLocked() const
{
    if (!m_options.realTime)
        return m_modelSeconds;
    return std::chrono::duration<double>(Clock::now() - m_startTime).count();
}

void BenchSimulatorServer::wake()
{
    const uint64_t one = 1;
    // Fails only when the counter is full, and then the thread wakes anyway.
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
}

void BenchSimulatorServer::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        uint64_t closeTicket = 0;
        bool restartDue = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopRequested)
                break;
            // The ticket is read before the closing starts. A request made while closeAll() runs
            // gets a higher number and is served in the next pass, so no caller returns with a
            // connection from before its call still open.
            if (m_closesDone < m_closeRequests)
                closeTicket = m_closeRequests;
            restartDue = m_faults.takeRestartDue(Clock::now());
            if (restartDue) {
                m_plc.restart(0);
                ++m_plc.counters().scheduledRestarts;
            }
        }
        if (closeTicket || restartDue)
            closeAll();
        if (closeTicket) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closesDone = closeTicket;
            m_closed.notify_all();
        }

        Clock::time_point now = Clock::now();
        uint32_t foreignRate = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // While the server is silent the rate is taken as 0, which also makes the flood begin
            // afresh afterwards instead of catching up.
            foreignRate = m_faults.silent() ? 0 : m_faults.foreignFramesPerSecond();
        }
        for (auto &c : m_connections)
            floodForeignFrames(*c, now, foreignRate);
        sendNotifications(now);
        fds.clear();
        fds.push_back({m_wakeFd, POLLIN, 0});
        // The entry stays while accepting is paused, only with no events asked for, so that
        // connection i is found at fds[i + 2] in every pass.
        fds.push_back({m_listenFd, short(now >= m_acceptPausedUntil ? POLLIN : 0), 0});
        for (const auto &c : m_connections) {
            // POLLOUT is asked for only when something may go out now. A socket with room is
            // nearly always writable, so asking without need would make poll() return at once,
            // over and over.
            const bool wantsToSend = !c->unsent.empty()
                                     || (!c->replies.empty() && c->replies.front().due <= now);
            fds.push_back({c->fd, short((c->paused ? 0 : POLLIN) | (wantsToSend ? POLLOUT : 0)), 0});
        }
        if (poll(fds.data(), fds.size(), pollTimeoutMs(now)) < 0 && errno != EINTR)
            break;

        now = Clock::now();
        if (fds[0].revents & POLLIN) {
            // One read takes the whole count, however many wake() calls came. Left undrained, the
            // descriptor would stay readable and poll() would never wait.
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t drained = read(m_wakeFd, &count, sizeof count);
        }
        if (fds[1].revents & POLLIN)
            acceptClients(now);
        // Connections accepted just now have no poll entry yet.
        for (std::size_t i = 0; i + 2 < fds.size(); ++i) {
            Connection &c = *m_connections[i];
            const short events = fds[i + 2].revents;
            // poll() reports a hang-up or error even when no events were asked for. A paused
            // connection is not read, so it has to be closed here or the event would come back in
            // every pass.
            if (c.paused && (events & (POLLHUP | POLLERR)))
                c.closing = true;
            else if ((events & (POLLIN | POLLHUP | POLLERR)) && !readFrom(c))
                c.closing = true;
        }
        // Every open connection is tried, not just those with POLLOUT, so replies queued in this
        // pass can leave without another poll(). A full socket just returns EAGAIN.
        for (auto &c : m_connections) {
            if (c->closing)
                continue;
            if (!writeTo(*c)) {
                c->closing = true;
                continue;
            }
            // Read again once half the queue is taken, so a slow reader is
            // not paused and resumed at every reply.
            if (c->paused && c->queuedReplies() <= m_options.maxQueuedReplies / 2) {
                c->paused = false;
                // Frames that arrived before the pause are still in the input buffer, and poll()
                // does not report bytes already received. They must be served from here. With the
                // default limit of 256 this happens at 128 queued replies or fewer.
                serveBuffered(*c);
            }
        }
        if (m_options.idleTimeout.count() > 0) {
            for (auto &c : m_connections) {
                // Only received bytes count as activity. A client that merely takes notifications
                // is closed as well when it sends nothing for the whole time.
                if (!c->closing && now - c->lastReceived >= m_options.idleTimeout) {
                    c->closing = true;
                    count(&BenchSimulator::Counters::idleCloses);
                }
            }
        }

        // Closing is only marked above and done here, so that indexes and references into
        // m_connections hold for the rest of the pass.
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->closing) {
                close((*it)->fd);
                it = m_connections.erase(it);
                std::lock_guard<std::mutex> lock(m_mutex);
                --m_connectionCount;
            } else {
                ++it;
            }
        }
    }
    closeAll();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Wakes closeConnections() callers whose ticket no pass will serve any more; m_stopRequested
    // lets them return.
    m_closed.notify_all();
}

// Takes every waiting client, until accept4() fails. EAGAIN is the normal end. During the back-off
// run() does not ask for POLLIN on the listening socket, and pollTimeoutMs() wakes the thread when
// it is over.
void BenchSimulatorServer::acceptClients(Clock::time_point now)
{
    for (;;) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors the listening socket stays readable: wait
            // instead of spinning on it.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                m_acceptPausedUntil = now + m_options.acceptBackoff;
                count(&BenchSimulator::Counters::acceptFailures);
            }
            return;
        }
        // Small request/reply frames: no Nagle delay.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &SendBufferBytes, sizeof SendBufferBytes);
        m_connections.push_back(std::make_unique<Connection>(fd, m_options.maxFrameLength, now));
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_connectionCount;
        ++m_plc.counters().connectionsAccepted;
    }
}

// Returns false when the connection is to be closed: the peer has ended it, recv() failed for
// good, or a frame was too long. It reads once per pass, so a busy peer cannot hold up the others;
// poll() reports what is left.
bool BenchSimulatorServer::readFrom(Connection &connection)
{
    uint8_t buffer[ReadChunk];
    const ssize_t received = recv(connection.fd, buffer, sizeof buffer, 0);
    if (received == 0)
        return false;
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    connection.lastReceived = Clock::now();
    connection.input.append(buffer, std::size_t(received));
    serveBuffered(connection);
    if (connection.input.failed()) {
        count(&BenchSimulator::Counters::oversizedFrames);
        return false;
    }
    return true;
}

// Answers buffered frames until none is whole or the reply queue is full. nextFrame() is tested
// last, so no frame is taken out once the connection is paused or closing; the rest waits for the
// call in run() that ends the pause.
void BenchSimulatorServer::serveBuffered(Connection &connection)
{
    Ams::AmsFrame frame;
    while (!connection.closing && !connection.paused && connection.input.nextFrame(&frame)) {
        handleFrame(connection, frame);
        if (connection.queuedReplies() >= m_options.maxQueuedReplies) {
            connection.paused = true;
            count(&BenchSimulator::Counters::readPauses);
        }
    }
}

void BenchSimulatorServer::handleFrame(Connection &connection, const Ams::AmsFrame &frame)
{
    switch (frame.tcpCommand) {
    case Ams::TcpCommand::AmsTraffic:
        answerRequest(connection, frame);
        break;
    case Ams::TcpCommand::PortConnect: {
        uint16_t wanted = 0;
        if (!Ams::decodePortConnectRequest(frame, &wanted))
            break;
        uint16_t assigned = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A client that names a port gets that port back; 0 asks for a free one, and those are
            // handed out in rising order.
            assigned = wanted ? wanted : m_nextClientPort++;
            ++m_plc.counters().portConnects;
        }
        queueReply(connection, Ams::encodePortConnectReply({m_options.netId, assigned}));
        break;
    }
    case Ams::TcpCommand::PortClose:
        // A router closes the TCP connection of a closed port.
        connection.closing = true;
        break;
    default:
        // Router notes and other control frames need no answer.
        break;
    }
}

// The PLC carries out the request first, and the fault is chosen after that. A write whose reply
// is then withheld, or whose connection is closed, has still taken effect. Requests that take no
// reply return early and do not advance the count kept by onRequest().
void BenchSimulatorServer::answerRequest(Connection &connection, const Ams::AmsFrame &frame)
{
    std::vector<uint8_t> reply;
    ServerFaults::Action action = ServerFaults::Action::Answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Must come before answer(): a notification added by this request would otherwise land in
        // a table still marked with the earlier run and be cleared with it later.
        dropNotificationsOfEarlierRuns(connection);
        // A reply sent to the PLC takes none.
        if (!m_plc.answer(frame, modelSecondsLocked(), &reply, &connection.notifications,
                          tickAt(Clock::now())))
            return;
        action = m_faults.onRequest();
        if (action == ServerFaults::Action::AnswerCutShort)
            ++m_plc.counters().truncatedReplies;
        else if (action == ServerFaults::Action::Close)
            ++m_plc.counters().closesOnRequest;
    }
    // Remembered as the target address of the notification and flood frames, which have no request
    // of their own to answer.
    connection.peer = frame.header.source;
    switch (action) {
    case ServerFaults::Action::Answer:
        queueBytes(connection, std::move(reply));
        break;
    case ServerFaults::Action::AnswerCutShort:
        // Its value is missing; the peer's next frame would complete it.
        reply.resize(reply.size() - 2);
        queueBytes(connection, std::move(reply));
        break;
    case ServerFaults::Action::Close:
        connection.closing = true;
        break;
    case ServerFaults::Action::Silence:
        break;
    }
}

// For router replies, which do not pass through onRequest() and so need their own check for
// silence. The lock is released before queueBytes(), which takes it again.
void BenchSimulatorServer::queueReply(Connection &connection, std::vector<uint8_t> bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_faults.silent())
            return;
    }
    queueBytes(connection, std::move(bytes));
}

void BenchSimulatorServer::queueBytes(Connection &connection, std::vector<uint8_t> bytes)
{
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        delay = m_faults.replyDelay();
    }
    // Replies leave strictly in queue order. If the delay drops from 500 ms to 0, the next reply
    // still waits behind the one queued before it.
    connection.replies.push_back({Clock::now() + delay, std::move(bytes)});
}

void BenchSimulatorServer::floodForeignFrames(Connection &connection, Clock::time_point now, uint32_t rate)
{
    // Clearing floodSince marks the flood as off, so the next one counts its time from its own
    // first pass.
    if (rate == 0) {
        connection.floodSince = Clock::time_point{};
        return;
    }
    if (connection.floodSince == Clock::time_point{}) {
        connection.floodSince = now;
        connection.floodFrames = 0;
    }
    // Counts from the start of the flood, so fractions are not lost between passes. At 200 per
    // second, 0.5 s after the start 100 frames are due; with 97 accounted for, 3 are wanted.
    const auto due = uint64_t(std::chrono::duration<double>(now - connection.floodSince).count() * rate);
    const std::size_t queued = connection.queuedReplies();
    const std::size_t room = queued < m_options.maxQueuedReplies ? m_options.maxQueuedReplies - queued : 0;
    const uint64_t wanted = due - connection.floodFrames;
    // Frames a slow peer has no room for are skipped, not saved up.
    connection.floodFrames = due;
    Ams::AmsHeader header{};
    header.target = connection.peer;
    header.source = {m_options.netId, Bench::PlcRuntimePort};
    header.commandId = Ams::Command::Read;
    header.stateFlags = Ams::StateFlags::Response;
    const std::vector<uint8_t> data = Ams::encodeReadResponse({AdsResult::NoError, {0, 0}});
    // With a limit of 256 and 250 replies queued there is room for 6, so of 10 wanted frames 4 are
    // skipped.
    const uint64_t sent = std::min<uint64_t>(wanted, room);
    for (uint64_t i = 0; i < sent; ++i) {
        header.invokeId = m_nextForeignInvokeId++;
        // Put in the queue directly with due time now, so the reply delay is not added to flood
        // frames.
        connection.replies.push_back({now, Ams::encodeAmsFrame(header, data)});
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plc.counters().foreignFrames += sent;
}

// Whole milliseconds since m_startTime, rounded down: 12.7 ms after the start is tick 12.
int64_t BenchSimulatorServer::tickAt(Clock::time_point time) const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time - m_startTime).count();
}

// The moment a tick begins, so tickAt(timeOfTick(n)) is n again.
BenchSimulatorServer::Clock::time_point BenchSimulatorServer::timeOfTick(int64_t tick) const
{
    return m_startTime + std::chrono::milliseconds(tick);
}

// Brings each connection's samples up to the current tick and makes at most one frame per
// connection of those that are due. The frames are built under the lock but queued after it,
// because queueBytes() locks the mutex itself.
void BenchSimulatorServer::sendNotifications(Clock::time_point now)
{
    const int64_t tick = tickAt(now);
    std::vector<std::pair<Connection *, std::vector<uint8_t>>> frames;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool silent = m_faults.silent();
        for (auto &c : m_connections) {
            dropNotificationsOfEarlierRuns(*c);
            NotificationTable &table = c->notifications;
            if (table.empty())
                continue;
            table.sampleUpTo(tick, m_fileTimeAtStart, [this](int symbol, int64_t sampleTick) {
                // The model time follows from the sample's own tick and not from now, so a pass
                // that comes late still gives each sample the value of its cycle: tick 1250 is
                // 1.25 s.
                const double seconds = m_options.realTime ? double(sampleTick) / 1000.0 : m_modelSeconds;
                return m_plc.rawInCycle(symbol, sampleTick, seconds);
            });
            if (tick < table.flushTick())
                continue;
            // Taken out even if they cannot be sent, so samples of a silent time or a full queue
            // are counted as dropped and not sent later.
            const std::vector<Ams::NotificationStamp> stamps = table.takePending();
            uint64_t samples = 0;
            for (const Ams::NotificationStamp &stamp : stamps)
                samples += stamp.samples.size();
            if (stamps.empty())
                continue;
            // A stalled PLC sends nothing, and a full queue is a full send buffer.
            if (silent || c->queuedReplies() >= m_options.maxQueuedReplies) {
                m_plc.counters().notificationSamplesDropped += samples;
                continue;
            }
            Ams::AmsHeader header{};
            header.target = c->peer;
            header.source = {m_options.netId, Bench::PlcRuntimePort};
            header.commandId = Ams::Command::DeviceNotification;
            header.stateFlags = Ams::StateFlags::Request;
            header.invokeId = m_nextNotificationInvokeId++;
            frames.emplace_back(c.get(), Ams::encodeAmsFrame(header, Ams::encodeDeviceNotification(stamps)));
            ++m_plc.counters().notificationFrames;
            m_plc.counters().notificationSamples += samples;
        }
    }
    for (auto &[connection, bytes] : frames)
        queueBytes(*connection, std::move(bytes));
}

// A restart changes only the PLC model; each connection notices it here, by the changed run, when
// it is next served or sampled. The caller must hold m_mutex.
void BenchSimulatorServer::dropNotificationsOfEarlierRuns(Connection &connection)
{
    if (connection.plcRun == m_plc.run())
        return;
    connection.notifications.clear();
    connection.plcRun = m_plc.run();
}

// Locks m_mutex itself, so it must not be called with the lock held. It takes 32-bit counters
// only; the 64-bit ones are raised directly.
void BenchSimulatorServer::count(uint32_t BenchSimulator::Counters::*counter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++(m_plc.counters().*counter);
}

// Sends due replies until the queue has none or the socket is full. unsent holds the rest of one
// frame that has been started; it goes first and without a look at the time, since another frame
// in between would break the byte stream. Returns false only when send() fails for good.
bool BenchSimulatorServer::writeTo(Connection &connection)
{
    const Clock::time_point now = Clock::now();
    for (;;) {
        if (connection.unsent.empty()) {
            if (connection.replies.empty() || connection.replies.front().due > now)
                return true;
            connection.unsent = std::move(connection.replies.front().bytes);
            connection.replies.pop_front();
        }
        const ssize_t sent = send(connection.fd, connection.unsent.data(), connection.unsent.size(),
                                  MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.unsent.erase(connection.unsent.begin(), connection.unsent.begin() + sent);
        if (!connection.unsent.empty())
            return true;
    }
}

// Finds the nearest moment at which the thread has work without any socket event; -1 lets poll()
// wait without limit. New timed work must be added here, or it waits until something else wakes
// the thread.
int BenchSimulatorServer::pollTimeoutMs(Clock::time_point now) const
{
    Clock::time_point wakeAt = Clock::time_point::max();
    for (const auto &c : m_connections) {
        // With part of a frame unsent there is no time to wait for: run() asks for POLLOUT
        // instead.
        if (c->unsent.empty() && !c->replies.empty())
            wakeAt = std::min(wakeAt, c->replies.front().due);
        if (m_options.idleTimeout.count() > 0)
            wakeAt = std::min(wakeAt, c->lastReceived + m_options.idleTimeout);
    }
    if (now < m_acceptPausedUntil)
        wakeAt = std::min(wakeAt, m_acceptPausedUntil);
    for (const auto &c : m_connections) {
        const int64_t flush = c->notifications.flushTick();
        if (flush != NotificationTable::Never)
            wakeAt = std::min(wakeAt, timeOfTick(flush));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_faults.restartsScheduled())
            wakeAt = std::min(wakeAt, m_faults.nextRestart());
        // One frame interval, but at least 1 ms: 50 per second gives 20 ms, while 5000 per second
        // would give 0.2 ms and is sent as about five frames per wake.
        const uint32_t rate = m_faults.foreignFramesPerSecond();
        if (rate > 0 && !m_connections.empty())
            wakeAt = std::min(wakeAt, now + std::chrono::microseconds(std::max<uint32_t>(1000, 1000000 / rate)));
    }
    if (wakeAt == Clock::time_point::max())
        return -1;
    // Rounded up, because rounding 0.4 ms down to 0 would make the loop spin until the time is
    // reached. A moment already past gives 0, and waits above a minute are cut to 60000 ms, after
    // which the next pass works them out again.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now);
    return int(std::clamp<int64_t>(wait.count(), 0, 60000));
}

// For the server thread only, which owns m_connections. Other threads read m_connectionCount
// instead, so it is lowered under the lock.
void BenchSimulatorServer::closeAll()
{
    for (auto &c : m_connections)
        close(c->fd);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connectionCount -= int(m_connections.size());
    m_connections.clear();
}
