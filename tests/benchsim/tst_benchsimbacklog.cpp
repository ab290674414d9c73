// Many clients connecting at once all get through the simulator's listen
// queue, none waits for a TCP retry.

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

int connectingSocket(quint16 port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    return fd;
}

// Connections whose handshake is done: the kernel finishes it while the
// listen queue has room, whether or not the server accepts.
int established(const std::vector<int> &fds)
{
    int done = 0;
    for (const int fd : fds) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (poll(&p, 1, 0) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
            && error == 0)
            ++done;
    }
    return done;
}

}

class tst_BenchSimBacklog : public QObject
{
    Q_OBJECT

private slots:
    void connectionsQueueWhileTheServerIsBusy();
};

void tst_BenchSimBacklog::connectionsQueueWhileTheServerIsBusy()
{
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    simulator.start(QStringLiteral(BENCHSIM),
                    {QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                     QStringLiteral("0")});
    QVERIFY(simulator.waitForStarted());
    const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += simulator.readAll(), listening.match(QString::fromLatin1(output)).hasMatch()),
                             10000);
    const quint16 port = quint16(listening.match(QString::fromLatin1(output)).captured(1).toUInt());

    // Stopped, the server accepts nothing: only the listen queue holds the
    // connections. Past a short queue the kernel drops the handshakes and the
    // clients retry a second later, and then again, while it stays full.
    QCOMPARE(kill(pid_t(simulator.processId()), SIGSTOP), 0);
    constexpr int Clients = 100;
    std::vector<int> fds;
    for (int i = 0; i < Clients; ++i)
        fds.push_back(connectingSocket(port));
    QTRY_COMPARE_WITH_TIMEOUT(established(fds), Clients, 5000);

    for (const int fd : fds)
        close(fd);
    kill(pid_t(simulator.processId()), SIGCONT);
    simulator.terminate();
    QVERIFY(simulator.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(tst_BenchSimBacklog)
#include "tst_benchsimbacklog.moc"
