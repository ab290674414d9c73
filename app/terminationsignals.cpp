/*
 * Carries a signal out of its handler into Qt's event loop: writeToPipe() stores the number as one
 * byte, the notifier wakes takeSignal(), and that emits received(). The pipe is shared by the
 * whole file because a handler is given no object. It must exist before the handlers are installed
 * and stay open until they are removed.
 */
#include "terminationsignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};
int signalPipe[2] = {-1, -1};

void writeToPipe(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal to act on.
    const ssize_t written = write(signalPipe[1], &byte, 1);
    (void)written;
}

}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // Non-blocking, so that the handler cannot hang on a full pipe and takeSignal() stops once the
    // pipe is empty.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::takeSignal);
    struct sigaction action = {};
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Handled)
        sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (const int number : Handled)
        std::signal(number, SIG_DFL);
    delete m_notifier;
    for (int &fd : signalPipe) {
        close(fd);
        fd = -1;
    }
}

void TerminationSignals::takeSignal()
{
    unsigned char byte = 0;
    while (read(signalPipe[0], &byte, 1) == 1)
        emit received(byte);
}
