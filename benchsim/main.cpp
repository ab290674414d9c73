// tensimo-benchsim: the bench's PLC and router on AMS/TCP, for running the
// program without the bench. Listens on loopback unless told otherwise; the
// fault options reproduce a misbehaving PLC by hand.

#include "amsframe.h"
#include "applicationidentity.h"
#include "benchconstants.h"
#include "benchsimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>

namespace {

// Hands back exit status 2 so that main() can report and leave in one return; a failed start
// leaves with 1 instead.
int usageError(const QString &message)
{
    std::fprintf(stderr, "tensimo-benchsim: %s\nTry 'tensimo-benchsim --help'.\n", qPrintable(message));
    return 2;
}

// toUInt() reads decimal here and refuses empty text, negative numbers, trailing letters and
// values above 4294967295. On failure *value keeps what the caller put there.
bool parseCount(const QString &text, uint32_t *value)
{
    bool ok = false;
    const uint parsed = text.toUInt(&ok);
    if (ok)
        *value = parsed;
    return ok;
}

// Seconds with decimals, at most a day.
bool parseSeconds(const QString &text, std::chrono::milliseconds *value)
{
    // The result is rounded to whole milliseconds: 0.25 gives 250, 0.0004 gives 0. On failure
    // *value stays as it was.
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 86400)
        return false;
    *value = std::chrono::milliseconds(std::llround(seconds * 1000));
    return true;
}

}

// Blocks the signals, reads and checks all options before a socket is opened, then starts the
// simulator, hands it the faults and sleeps until a stop signal. Exit status: 0 after a stop, 1
// when listening fails, 2 for a usage error.
int main(int argc, char **argv)
{
    // A shell starts background jobs with SIGINT ignored, and an ignored
    // signal never reaches sigwait(). Block the stop signals in every
    // thread, before any is started; the main thread waits for them.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // The same set serves for blocking here and for waiting at the end; sigwait() needs its
    // signals blocked beforehand.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so the simulator's server thread
    // has these signals blocked too. One that arrives during start-up stays pending until
    // sigwait() picks it up.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ApplicationIdentity::nameInUsage(argv, "tensimo-benchsim");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tensimo-benchsim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TENSIMO_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Tensimo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates the tensile bench's PLC (AMS port 851) and its AMS router.\n"
        "Runs until SIGINT or SIGTERM. Requests are AMS requests, counted from the\n"
        "start over all connections; router frames do not count."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption bind(QStringLiteral("bind"),
                                  QStringLiteral("IPv4 address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("TCP port (default 48898; 0 picks a free one)."),
                                  QStringLiteral("port"), QString::number(Ams::DefaultTcpPort));
    const QCommandLineOption netId(QStringLiteral("netid"),
                                   QStringLiteral("AMS NetId of the simulated PLC (default 127.0.0.1.1.1)."),
                                   QStringLiteral("netid"), QStringLiteral("127.0.0.1.1.1"));
    const QCommandLineOption replyDelay(QStringLiteral("reply-delay"),
                                        QStringLiteral("Send every reply this many milliseconds late."),
                                        QStringLiteral("ms"));
    // With n = 3 requests 1 to 3 are answered and the fourth is the first to get nothing, or a cut
    // reply with --stall-mid-frame. n = 0 is allowed and stalls from the first request.
    const QCommandLineOption stallAfter(QStringLiteral("stall-after"),
                                        QStringLiteral("Answer n requests, then nothing any more."),
                                        QStringLiteral("n"));
    const QCommandLineOption stallMidFrame(QStringLiteral("stall-mid-frame"),
                                           QStringLiteral("With --stall-after: send the next reply cut "
                                                          "short before falling silent."));
    const QCommandLineOption truncateReply(QStringLiteral("truncate-reply"),
                                           QStringLiteral("Cut the reply to request n short (all but its "
                                                          "last two bytes), once."),
                                           QStringLiteral("n"));
    const QCommandLineOption closeOnRequest(QStringLiteral("close-on-request"),
                                            QStringLiteral("Close the connection at every request "
                                                           "instead of answering."));
    const QCommandLineOption restartEvery(QStringLiteral("restart-every"),
                                          QStringLiteral("Restart the PLC every so many seconds: new "
                                                         "handles, connections closed."),
                                          QStringLiteral("seconds"));
    const QCommandLineOption foreignFrames(QStringLiteral("foreign-frames"),
                                           QStringLiteral("Also send every connection this many replies "
                                                          "per second that nobody asked for."),
                                           QStringLiteral("per-second"));
    const QCommandLineOption idleTimeout(QStringLiteral("idle-timeout"),
                                         QStringLiteral("Close a connection that sends nothing for so "
                                                        "many seconds (default 600; 0 = never)."),
                                         QStringLiteral("seconds"));
    parser.addOptions({bind, port, netId, replyDelay, stallAfter, stallMidFrame, truncateReply,
                       closeOnRequest, restartEvery, foreignFrames, idleTimeout});

    // parse() returns on an error where process() would end the program itself. That leaves the
    // exit status to usageError(), but also leaves --help and --version to the two tests below.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // showHelp() and showVersion() end the process, so nothing after them runs. They come before
    // the value checks: "--help --port x" still prints the help.
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    BenchSimulator::Options options;
    options.bindAddress = parser.value(bind).toStdString();
    uint32_t portNumber = 0;
    // The range test must come before the narrowing: 65536 fits a uint32_t but would become 0 in a
    // uint16_t, which asks for any free port.
    if (!parseCount(parser.value(port), &portNumber) || portNumber > 65535)
        return usageError(QStringLiteral("not a TCP port: %1").arg(parser.value(port)));
    options.port = uint16_t(portNumber);
    if (!Ams::parseNetId(parser.value(netId).toStdString(), &options.netId))
        return usageError(QStringLiteral("not an AMS NetId: %1").arg(parser.value(netId)));
    // Without the option the field keeps the default that Options gives it.
    if (parser.isSet(idleTimeout) && !parseSeconds(parser.value(idleTimeout), &options.idleTimeout))
        return usageError(QStringLiteral("not a number of seconds: %1").arg(parser.value(idleTimeout)));

    uint32_t delayMs = 0, stallRequests = 0, truncatedRequest = 0, foreignRate = 0;
    std::chrono::milliseconds restartInterval{0};
    if (parser.isSet(replyDelay) && !parseCount(parser.value(replyDelay), &delayMs))
        return usageError(QStringLiteral("not a number of milliseconds: %1").arg(parser.value(replyDelay)));
    if (parser.isSet(stallAfter) && !parseCount(parser.value(stallAfter), &stallRequests))
        return usageError(QStringLiteral("not a number of requests: %1").arg(parser.value(stallAfter)));
    if (parser.isSet(stallMidFrame) && !parser.isSet(stallAfter))
        return usageError(QStringLiteral("--stall-mid-frame needs --stall-after"));
    // 0 is refused because ServerFaults takes it as "cut none", so the option would silently do
    // nothing.
    if (parser.isSet(truncateReply) && (!parseCount(parser.value(truncateReply), &truncatedRequest) || truncatedRequest == 0))
        return usageError(QStringLiteral("not a request number (1 or more): %1").arg(parser.value(truncateReply)));
    // Tested after rounding: 0.0004 seconds becomes 0 ms, which ServerFaults takes as no restarts.
    if (parser.isSet(restartEvery)
        && (!parseSeconds(parser.value(restartEvery), &restartInterval) || restartInterval.count() == 0))
        return usageError(QStringLiteral("not a number of seconds above 0: %1").arg(parser.value(restartEvery)));
    if (parser.isSet(foreignFrames) && !parseCount(parser.value(foreignFrames), &foreignRate))
        return usageError(QStringLiteral("not a number of frames: %1").arg(parser.value(foreignFrames)));

    BenchSimulator simulator(options);
    if (!simulator.start()) {
        // Names the port asked for, as none was bound, and relies on errno still being the one
        // start() left.
        std::fprintf(stderr, "tensimo-benchsim: cannot listen on %s:%u: %s\n",
                     options.bindAddress.c_str(), unsigned(options.port), std::strerror(errno));
        return 1;
    }
    simulator.setReplyDelay(std::chrono::milliseconds(delayMs));
    // The other faults can be passed on at 0 when not asked for. Here 0 means a stall from the
    // first request, so the call itself has to depend on the option.
    if (parser.isSet(stallAfter))
        simulator.setStallAfter(stallRequests, parser.isSet(stallMidFrame));
    simulator.setTruncatedReply(truncatedRequest);
    simulator.setCloseOnRequest(parser.isSet(closeOnRequest));
    simulator.setRestartEvery(restartInterval);
    simulator.setForeignFramesPerSecond(foreignRate);
    // Asks the simulator for its port, since with --port 0 the options still say 0.
    std::printf("tensimo-benchsim listening on %s:%u, AMS NetId %s, PLC port %u\n",
                options.bindAddress.c_str(), unsigned(simulator.port()),
                Ams::formatNetId(simulator.netId()).c_str(), unsigned(Bench::PlcRuntimePort));
    // Into a pipe or file stdout is fully buffered, and main() now blocks: without the flush a
    // script waiting for this line would not see it.
    std::fflush(stdout);

    int signal = 0;
    // Takes the signal without running a handler, so stop() runs as ordinary code on the main
    // thread and may lock and join. No Qt event loop is started.
    sigwait(&stopSignals, &signal);
    simulator.stop();
    return 0;
}
