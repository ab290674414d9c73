/*
 * Starts the web program for a test, talks HTTP to it over plain sockets and stops it again.
 * start() has to succeed first, because it learns the port that get() connects to. The answers
 * come back as raw bytes, which status() and body() take apart.
 */
#include "webprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>

WebProcess::~WebProcess()
{
    // The program may end by itself after terminate(); after five seconds it is killed, and the
    // second wait collects it before QProcess is destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool WebProcess::start(const QString &workDir, const QStringList &arguments, const QProcessEnvironment &environment)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(TENSIMO_WEB),
                    QStringList{QStringLiteral("--workdir"), workDir, QStringLiteral("--port"), QStringLiteral("0")}
                        + arguments);
    static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        m_output += m_process.readAll();
        // The whole output so far is searched, since the line may arrive in pieces. The closing
        // slash in the pattern keeps a port cut short from matching.
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(m_output));
        if (m.hasMatch()) {
            m_port = m.captured(1).toInt();
            return true;
        }
    }
    m_output += m_process.readAll();
    return false;
}

QByteArray WebProcess::exchange(int port, const QByteArray &request, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(timeoutMs))
        return QByteArray();
    socket.write(request);
    socket.waitForBytesWritten(timeoutMs);
    QByteArray response;
    QDeadlineTimer deadline(timeoutMs);
    // Reads until the server closes, so a request without "Connection: close" may wait out the
    // timeout.
    while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(100))
            response += socket.readAll();
    }
    return response + socket.readAll();
}

QByteArray WebProcess::get(const QByteArray &path, const QByteArray &headers) const
{
    return exchange(m_port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n");
}

int WebProcess::status(const QByteArray &response)
{
    if (!response.startsWith("HTTP/1.1 "))
        return 0;
    // "HTTP/1.1 " has nine characters, so "HTTP/1.1 404 Not Found" gives 404.
    return response.mid(9, 3).toInt();
}

QByteArray WebProcess::body(const QByteArray &response)
{
    const int end = response.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : response.mid(end + 4);
}
