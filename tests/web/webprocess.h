#ifndef WEBPROCESS_H
#define WEBPROCESS_H

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// tensimo-web started on a free loopback port of its own choosing.
class WebProcess
{
public:
    WebProcess() = default;
    ~WebProcess();
    WebProcess(const WebProcess &) = delete;
    WebProcess &operator=(const WebProcess &) = delete;

    // --port 0 is added; true once the program names its port.
    bool start(const QString &workDir, const QStringList &arguments = {},
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    int port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QByteArray output() const { return m_output; }

    // One request over a socket of its own, answered whole (the connection is closed after).
    static QByteArray exchange(int port, const QByteArray &request, int timeoutMs = 10000);
    QByteArray get(const QByteArray &path, const QByteArray &headers = QByteArray()) const;
    static int status(const QByteArray &response); // of "HTTP/1.1 200 OK", 0 when none
    static QByteArray body(const QByteArray &response);

private:
    QProcess m_process;
    QByteArray m_output;
    int m_port = 0;
};

#endif
