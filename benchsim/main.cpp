// tensimo-benchsim: the bench's PLC and router on AMS/TCP, for running the
// program without the bench. Listens on loopback unless told otherwise.

#include "amsframe.h"
#include "benchconstants.h"
#include "benchsimulator.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

namespace {
const char Usage[] =
    "Usage: tensimo-benchsim [--bind ADDRESS] [--port PORT] [--netid NETID]\n"
    "Simulates the tensile bench's PLC (AMS port 851) and its AMS router.\n"
    "  --bind ADDRESS  IPv4 address to listen on (default 127.0.0.1)\n"
    "  --port PORT     TCP port (default 48898; 0 picks a free one)\n"
    "  --netid NETID   AMS NetId of the simulated PLC (default 127.0.0.1.1.1)\n"
    "  --help          show this text\n"
    "Runs until SIGINT or SIGTERM.\n";

bool parsePort(const std::string &text, uint16_t *port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > 65535)
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

int usageError(const std::string &message)
{
    std::fprintf(stderr, "tensimo-benchsim: %s\n%s", message.c_str(), Usage);
    return 2;
}
}

int main(int argc, char **argv)
{
    BenchSimulator::Options options;
    options.port = Ams::DefaultTcpPort;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg != "--bind" && arg != "--port" && arg != "--netid")
            return usageError("unknown option " + arg);
        if (i + 1 >= argc)
            return usageError(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--bind")
            options.bindAddress = value;
        else if (arg == "--port" && !parsePort(value, &options.port))
            return usageError("not a TCP port: " + value);
        else if (arg == "--netid" && !Ams::parseNetId(value, &options.netId))
            return usageError("not an AMS NetId: " + value);
    }

    // A shell starts background jobs with SIGINT ignored, and an ignored
    // signal never reaches sigwait(). Block the stop signals in every
    // thread; the main thread waits for them.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    BenchSimulator simulator(options);
    if (!simulator.start()) {
        std::fprintf(stderr, "tensimo-benchsim: cannot listen on %s:%u: %s\n",
                     options.bindAddress.c_str(), unsigned(options.port), std::strerror(errno));
        return 1;
    }
    std::printf("tensimo-benchsim listening on %s:%u, AMS NetId %s, PLC port %u\n",
                options.bindAddress.c_str(), unsigned(simulator.port()),
                Ams::formatNetId(simulator.netId()).c_str(), unsigned(Bench::PlcRuntimePort));
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    simulator.stop();
    return 0;
}
