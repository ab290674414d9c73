#ifndef TERMINATIONSIGNALS_H
#define TERMINATIONSIGNALS_H

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the GUI thread, so a desktop
// logging out, a terminal's Ctrl+C or a closed terminal ends the window as
// "Exit" does: the running test finished, its rows committed. The handler
// only writes the signal's number into a pipe, all a handler may do; a
// socket notifier hands it on. One at a time; the default handlers are back
// when it is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

signals:
    void received(int signalNumber);

private:
    void takeSignal();

    QSocketNotifier *m_notifier = nullptr;
};

#endif
