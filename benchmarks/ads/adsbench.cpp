/*
 * Times a 2-byte ADS read against the simulator and compares it with a bare TCP request and reply
 * of the same sizes over loopback. main runs the TCP exchange first, then the ADS reads; both
 * collect one latency in microseconds per counted round trip, which summarise reduces to a median
 * and a 99th percentile. Dividing one by the other shows the cost ADS adds to the transport
 * itself. If either part fails, nothing is reported and the exit status is 1.
 */
#include "adsclient.h"
#include "benchconstants.h"
#include "benchsimulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Iterations = 5000;
// Round trips made first and left out of the samples, so start-up costs stay out of the figures:
// 5200 are made, 5000 counted.
constexpr int WarmUp = 200;
// A 2-byte Read by handle on the wire: 6 + 32 + 12 bytes out, 6 + 32 + 8 + 2 back.
constexpr std::size_t RequestSize = 6 + 32 + 12;
// 50 bytes out and 48 back; main prints these two numbers as fixed text.
constexpr std::size_t ReplySize = 6 + 32 + 8 + 2;

struct Figures
{
    double medianUs;
    double p99Us;
};

// Sorts its own copy. The samples must not be empty, as size() - 1 would wrap around.
Figures summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    // Rounds the rank down: of 5000 samples, the median is index 2499 and the 99th percentile
    // index 4949.
    const auto at = [&](double q) { return samples[std::size_t(q * double(samples.size() - 1))]; };
    return {at(0.5), at(0.99)};
}

// TCP may move fewer bytes than asked, so this repeats until size is reached. An error or a closed
// peer gives false.
bool transfer(int fd, uint8_t *bytes, std::size_t size, bool sending)
{
    std::size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // signal that ends the process.
        const ssize_t n = sending ? send(fd, bytes + done, size - done, MSG_NOSIGNAL)
                                  : recv(fd, bytes + done, size - done, 0);
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

void setNoDelay(int fd)
{
    // Otherwise small segments may be held back until earlier ones are acknowledged, and that wait
    // would be measured.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Plain TCP request/reply of the same sizes; the echo side runs in its own
// thread, as the simulator's server does.
bool pingPong(std::vector<double> *samples)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one; getsockname then writes it into address
    // for the connect below.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(listener, 1) != 0
        || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;

    std::thread echo([listener] {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        setNoDelay(fd);
        uint8_t request[RequestSize];
        uint8_t reply[ReplySize] = {};
        while (transfer(fd, request, sizeof request, false) && transfer(fd, reply, sizeof reply, true)) {
        }
        close(fd);
    });

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (ok)
        setNoDelay(fd);
    uint8_t request[RequestSize] = {};
    uint8_t reply[ReplySize];
    for (int i = 0; ok && i < WarmUp + Iterations; ++i) {
        const Clock::time_point start = Clock::now();
        ok = transfer(fd, request, sizeof request, true) && transfer(fd, reply, sizeof reply, false);
        if (i >= WarmUp)
            samples->push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // Closing this end makes the echo thread's recv return 0 and its loop end, so it has to come
    // before the join.
    if (fd >= 0)
        close(fd);
    echo.join();
    close(listener);
    return ok;
}

bool adsReads(std::vector<double> *samples)
{
    BenchSimulator simulator;
    if (!simulator.start())
        return false;
    // The client reads its configuration from "ads.ini" in the working directory.
    char directory[] = "/tmp/tensimo-ads-bench-XXXXXX";
    if (!mkdtemp(directory) || chdir(directory) != 0)
        return false;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // port is opened.
    std::ofstream("ads.ini") << "[router]\nhost = 127.0.0.1\nport = " << simulator.port() << "\n";

    bool ok = AdsPortOpen() != 0;
    AmsAddress plc{};
    ok = ok && AdsGetLocalAddress(&plc) == 0;
    plc.port = Bench::PlcRuntimePort;
    uint32_t handle = 0;
    const std::string name = Bench::ForceSymbol;
    // The name is resolved once, outside the timed loop, which then measures the read by handle
    // alone.
    ok = ok && AdsSyncReadWriteReq(&plc, Bench::HandleByNameGroup, 0, sizeof handle, &handle,
                                   uint32_t(name.size()), name.data()) == 0;
    int16_t raw = 0;
    for (int i = 0; ok && i < WarmUp + Iterations; ++i) {
        const Clock::time_point start = Clock::now();
        ok = AdsSyncReadReq(&plc, Bench::ValueByHandleGroup, handle, sizeof raw, &raw) == 0;
        if (i >= WarmUp)
            samples->push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    AdsPortClose();
    std::remove("ads.ini");
    // rmdir takes only an empty directory, hence the removal of the file first.
    if (chdir("/") != 0 || rmdir(directory) != 0)
        return false;
    return ok;
}

}

int main()
{
    std::vector<double> ads;
    std::vector<double> tcp;
    if (!pingPong(&tcp) || !adsReads(&ads)) {
        std::fprintf(stderr, "benchmark could not run\n");
        return 1;
    }
    const Figures a = summarise(ads);
    const Figures t = summarise(tcp);
    std::printf("%d round trips each over loopback (after %d warm-up)\n", Iterations, WarmUp);
    std::printf("%-34s median %8.1f us   p99 %8.1f us\n", "ADS 2-byte read via simulator:", a.medianUs, a.p99Us);
    std::printf("%-34s median %8.1f us   p99 %8.1f us\n", "plain TCP ping-pong (50/48 B):", t.medianUs, t.p99Us);
    std::printf("ratio ADS / ping-pong:             median %8.2f      p99 %8.2f\n", a.medianUs / t.medianUs,
                a.p99Us / t.p99Us);
    std::printf("aim: median ratio within 1.5: %s\n", a.medianUs <= 1.5 * t.medianUs ? "met" : "not met");
    return 0;
}
