// Memory and CPU of tensimo-benchsim under three hostile peers: one that
// pipelines requests and never reads, connections that each hold a 16 MB
// partial frame, and more connections than the simulator has descriptors.
// Each simulator runs in its own process; give several executables (e.g. an
// older build) to compare them, case by case in turn.
//
//   tensimo_benchsim_bounds [--seconds N] [--connections N] [name=]EXECUTABLE...

#include "amsframe.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// A pid of -1 means that nothing was started; the three cases return without figures when they see
// it.
struct Simulator
{
    pid_t pid = -1;
    uint16_t port = 0;
};

// Starts the executable on an ephemeral loopback port, with at most
// `descriptors` open files when that is above 0.
Simulator launch(const std::string &executable, int descriptors)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // Set between fork and exec, so the limit passes to the simulator and leaves this process
        // alone. With the hard limit equally low, an unprivileged simulator cannot raise it again.
        if (descriptors > 0) {
            rlimit limit{rlim_t(descriptors), rlim_t(descriptors)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(executable.c_str(), executable.c_str(), "--bind", "127.0.0.1", "--port", "0",
              static_cast<char *>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which would otherwise run and be flushed twice.
        _exit(127);
    }
    // The parent's copy of the write end has to go before reading: while it is open, a child that
    // dies without printing a line would leave read() waiting for ever instead of returning end of
    // file.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    // "tensimo-benchsim listening on 127.0.0.1:PORT, ..."
    const std::size_t colon = line.find("127.0.0.1:");
    if (pid < 0 || colon == std::string::npos) {
        std::fprintf(stderr, "%s did not start: \"%s\"\n", executable.c_str(), line.c_str());
        return {};
    }
    return {pid, uint16_t(std::atoi(line.c_str() + colon + 10))};
}

// Asks with SIGTERM and polls for up to 5 s (50 × 100 ms), then kills. Both ways end in a
// successful waitpid, so no zombie stays behind while the next simulator is measured.
void stop(const Simulator &simulator)
{
    kill(simulator.pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(simulator.pid, nullptr, WNOHANG) == simulator.pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(simulator.pid, SIGKILL);
    waitpid(simulator.pid, nullptr, 0);
}

double rssMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    // Reads the first word of a line and skips the rest until the key matches. The value is in kB:
    // 51200 gives 50 MB. If the process is gone, the result is 0.
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which may hold spaces: state is field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// Returns -1 on failure; otherwise the caller has to close the descriptor. A non-blocking socket
// may come back while its connection is still being set up, as EINPROGRESS counts as success.
int connectTo(uint16_t port, bool blocking)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends what the socket takes by the deadline; the number of bytes sent.
std::size_t sendUntil(int fd, const Bytes &bytes, Clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < bytes.size() && Clock::now() < deadline) {
        // MSG_DONTWAIT keeps even a blocking socket from holding the loop past the deadline, and
        // MSG_NOSIGNAL turns a closed connection into an error code instead of SIGPIPE.
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        // A full socket buffer is waited on for 10 ms at a time, so the deadline is overrun by
        // about that much at most.
        pollfd waiter{fd, POLLOUT, 0};
        poll(&waiter, 1, 10);
    }
    return done;
}

// False when the connection is gone.
bool writable(int fd)
{
    pollfd probe{fd, POLLOUT, 0};
    // Looks at the error and hang-up flags alone, so a connection whose buffer is merely full
    // still counts as present.
    return poll(&probe, 1, 0) >= 0 && !(probe.revents & (POLLERR | POLLHUP));
}

void pipeliningPeer(const std::string &name, const std::string &executable, int seconds)
{
    const Simulator simulator = launch(executable, 0);
    if (simulator.pid <= 0)
        return;
    const int fd = connectTo(simulator.port, true);
    // Reads by a handle nobody holds: each gets a small error reply.
    const AmsAddress plc{{{127, 0, 0, 1, 1, 1}}, 851};
    const AmsAddress me{{{127, 0, 0, 1, 1, 2}}, 30000};
    Bytes batch;
    for (uint32_t i = 0; i < 4096; ++i) {
        const Bytes one = Ams::encodeRequestFrame(plc, me, Ams::Command::Read, i,
                                                  Ams::encodeReadRequest({0xF005, 0, 2}));
        batch.insert(batch.end(), one.begin(), one.end());
    }
    const double startRss = rssMegabytes(simulator.pid);
    const double startCpu = cpuSeconds(simulator.pid);
    double peakRss = startRss;
    uint64_t sentBytes = 0;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        const Clock::time_point second = std::min(end, Clock::now() + std::chrono::seconds(1));
        // One unbroken stream of whole frames: go on where the last send stopped.
        while (Clock::now() < second) {
            // The batch is sent round and round, and a send may stop inside a frame. With a batch
            // of 200 000 bytes and 450 000 sent, the next send starts at byte 50 000. Starting at
            // 0 instead would break the framing of the stream.
            const std::size_t at = std::size_t(sentBytes % batch.size());
            const std::size_t sent = sendUntil(fd, Bytes(batch.begin() + std::ptrdiff_t(at), batch.end()), second);
            if (sent == 0 && Clock::now() < second && !writable(fd))
                break;
            sentBytes += sent;
        }
        // Sampled about once a second, so a shorter peak in between can be missed.
        peakRss = std::max(peakRss, rssMegabytes(simulator.pid));
    }
    const double cpu = cpuSeconds(simulator.pid) - startCpu;
    // The batch holds 4096 requests of equal length, so batch.size() / 4096 is the size of one and
    // the quotient the number sent. CPU is relative to one core: 50 s of CPU time in 25 s prints
    // as 200 %.
    std::printf("%-8s pipelining peer, %d s: RSS %.1f MB -> %.1f MB (peak %.1f), %.2f M requests sent, "
                "CPU %.0f %%\n",
                name.c_str(), seconds, startRss, rssMegabytes(simulator.pid), peakRss,
                double(sentBytes) / double(batch.size() / 4096) / 1e6, 100.0 * cpu / seconds);
    close(fd);
    stop(simulator);
}

void partialFrames(const std::string &name, const std::string &executable, int connections)
{
    const Simulator simulator = launch(executable, 0);
    if (simulator.pid <= 0)
        return;
    const double startRss = rssMegabytes(simulator.pid);
    // A frame declaring 16 MB, all of it sent but its last byte.
    constexpr uint32_t Declared = 16u * 1024u * 1024u;
    // One byte short of header plus declared length, so the frame never becomes complete. The
    // length field sits at offset 2 of the AMS/TCP header, behind two reserved bytes.
    Bytes partial(Ams::TcpHeaderSize + Declared - 1, 0);
    Ams::putU32(partial.data() + 2, Declared);
    std::vector<int> fds;
    int stillOpen = 0;
    for (int i = 0; i < connections; ++i) {
        const int fd = connectTo(simulator.port, true);
        sendUntil(fd, partial, Clock::now() + std::chrono::seconds(5));
        fds.push_back(fd);
    }
    // Give the simulator time to take what is in the socket buffers.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Read before the sockets are closed, since closing them lets the simulator give the memory
    // back.
    const double rss = rssMegabytes(simulator.pid);
    for (int fd : fds) {
        pollfd probe{fd, POLLIN | POLLRDHUP, 0};
        char byte;
        if (poll(&probe, 1, 0) == 0 || recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0)
            ++stillOpen;
        close(fd);
    }
    // The growth is shared out evenly: 60 MB to 220 MB over 10 connections prints as 16 MB a
    // connection.
    std::printf("%-8s %d connections with a 16 MB partial frame: RSS %.1f MB -> %.1f MB "
                "(%.1f MB a connection), %d left open\n",
                name.c_str(), connections, startRss, rss, (rss - startRss) / connections, stillOpen);
    stop(simulator);
}

void descriptorLimit(const std::string &name, const std::string &executable, int seconds)
{
    constexpr int Descriptors = 32;
    const Simulator simulator = launch(executable, Descriptors);
    if (simulator.pid <= 0)
        return;
    std::vector<int> fds;
    // Twice as many connections as descriptors, so they cannot all be accepted. Non-blocking,
    // because a connect that finds the listen queue full would otherwise stall this loop.
    for (int i = 0; i < Descriptors * 2; ++i)
        fds.push_back(connectTo(simulator.port, false));
    // Lets the burst of accepts pass before the CPU time is read. The clients send nothing after
    // that, so what is measured next is the cost of waiting with connections pending: an accept
    // that fails for want of descriptors leaves the listening socket readable, and a loop that
    // just retries would spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double startCpu = cpuSeconds(simulator.pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = cpuSeconds(simulator.pid) - startCpu;
    // Does it still serve once descriptors are free again?
    for (int fd : fds)
        if (fd >= 0)
            close(fd);
    const int probe = connectTo(simulator.port, true);
    const AmsAddress plc{{{127, 0, 0, 1, 1, 1}}, 851};
    const AmsAddress me{{{127, 0, 0, 1, 1, 2}}, 30000};
    const Bytes request = Ams::encodeRequestFrame(plc, me, Ams::Command::ReadState, 1, {});
    sendUntil(probe, request, Clock::now() + std::chrono::seconds(1));
    pollfd waiter{probe, POLLIN, 0};
    const bool answered = poll(&waiter, 1, 3000) == 1;
    close(probe);
    std::printf("%-8s %d connections, %d descriptors: CPU %.0f %% over %d s, %s afterwards\n", name.c_str(),
                Descriptors * 2, Descriptors, 100.0 * cpu / seconds, seconds,
                answered ? "answers" : "does not answer");
    stop(simulator);
}

}

int main(int argc, char **argv)
{
    int seconds = 25;
    int connections = 10;
    std::vector<std::pair<std::string, std::string>> simulators;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            // At least 1, as the CPU time is divided by the seconds and the memory growth by the
            // connections. Text that is no number becomes 0 in atoi and so 1 here.
            seconds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--connections" && i + 1 < argc) {
            connections = std::max(1, std::atoi(argv[++i]));
        } else {
            // Anything that is not one of the two options with a value is taken for an executable.
            // "old=/tmp/sim" is labelled "old"; a plain path gets the label "this".
            const std::size_t equals = arg.find('=');
            simulators.emplace_back(equals == std::string::npos ? "this" : arg.substr(0, equals),
                                    equals == std::string::npos ? arg : arg.substr(equals + 1));
        }
    }
    // Without an executable, the simulator is looked for beside this program: "build/bounds" leads
    // to "build/tensimo-benchsim", and a call without a slash to the current directory.
    if (simulators.empty()) {
        const std::string self = argv[0];
        const std::size_t slash = self.rfind('/');
        simulators.emplace_back("this", (slash == std::string::npos ? std::string(".") : self.substr(0, slash))
                                             + "/tensimo-benchsim");
    }
    // An ignored signal stays ignored across fork and exec, so the simulators launched below also
    // start with SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_IGN);
    for (const auto &s : simulators)
        pipeliningPeer(s.first, s.second, seconds);
    for (const auto &s : simulators)
        partialFrames(s.first, s.second, connections);
    // Five seconds at most: the default of 25 is cut to 5 here.
    for (const auto &s : simulators)
        descriptorLimit(s.first, s.second, std::min(seconds, 5));
    return 0;
}
