#include "webserver.h"

#include "boundedtaskqueue.h"
#include "connectionpark.h"
#include "connectionstream.h"
#include "webrequest.h"
#include "webresponse.h"
#include "webrouter.h"

#include <httplib.h>

#include <QHostAddress>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// cpp-httplib's server with the connections kept alive waiting between their
// requests in a park, not on a worker: the library's own loop would hold a
// worker for each (so fifty polling browsers would starve any beyond the
// workers) while the browser is quiet.
class KeepingServer : public httplib::Server
{
public:
    explicit KeepingServer(const WebServer::Limits &limits)
        : m_park(limits.keptConnections, limits.keepAliveSeconds,
                 [this](int socket, int requestsLeft) { resume(socket, requestsLeft); })
    {
        // The park hands the workers no connection once they begin to stop.
        new_task_queue = [this, limits] {
            m_queue = new BoundedTaskQueue(limits.workers, limits.waiting, [this] { m_park.stop(); });
            return m_queue;
        };
    }

    // The library listens with a backlog of 5, so a burst of browsers (or of
    // pollers at one second) would wait for their SYN to be resent; Linux takes
    // a second listen() on the bound socket as a new backlog.
    bool widenBacklog(int backlog) { return ::listen(svr_sock_, backlog) == 0; }

private:
    // A new connection that has not asked yet waits in the park too, so one
    // that connects early (or never asks) holds no worker meanwhile.
    bool process_and_close_socket(socket_t socket) override
    {
        if (ConnectionPark::hasBytes(socket))
            return serve(socket, int(keep_alive_max_count_));
        m_park.park(socket, int(keep_alive_max_count_));
        return true;
    }

    void resume(int socket, int requestsLeft)
    {
        m_queue->enqueue([this, socket, requestsLeft] { serve(socket, requestsLeft); });
    }

    bool serve(int socket, int requestsLeft)
    {
        ConnectionStream stream(socket, int(read_timeout_sec_), int(write_timeout_sec_));
        bool answered = true;
        bool closes = false;
        // A request sent before the last answer is answered here at once.
        do {
            --requestsLeft;
            const bool last = requestsLeft <= 0 || BoundedTaskQueue::isOverflowThread() || !m_park.hasRoom();
            answered = process_request(stream, last, closes, nullptr);
            // A refusal is an answer too.
            answered = stream.flush() && answered;
            closes = closes || last;
        } while (answered && !closes && stream.hasBuffered());
        if (answered && !closes) {
            m_park.park(socket, requestsLeft);
        } else {
            ::shutdown(socket, SHUT_RDWR);
            ::close(socket);
        }
        return answered;
    }

    ConnectionPark m_park;
    BoundedTaskQueue *m_queue = nullptr; // the library's, while it listens
};

WebRequest requestOf(const httplib::Request &req)
{
    WebRequest request;
    request.method = QByteArray::fromStdString(req.method);
    request.path = QString::fromStdString(req.path);
    // The library has decoded the path and split the parameters.
    for (const auto &p : req.params)
        request.query.insert(QString::fromStdString(p.first), QString::fromStdString(p.second));
    for (const auto &h : req.headers)
        request.headers.insert(QByteArray::fromStdString(h.first).toLower(),
                               QByteArray::fromStdString(h.second));
    request.body = QByteArray::fromStdString(req.body);
    request.fromLoopback = QHostAddress(QString::fromStdString(req.remote_addr)).isLoopback();
    return request;
}

}

WebServer::WebServer(const WebRouter &router, const Limits &limits) : m_server(new KeepingServer(limits))
{
    httplib::Server &server = *m_server;
    server.set_read_timeout(limits.timeoutSeconds, 0);
    server.set_write_timeout(limits.timeoutSeconds, 0);
    server.set_keep_alive_max_count(100);
    server.set_payload_max_length(size_t(limits.bodyBytes));
    const auto handler = [&router](const httplib::Request &req, httplib::Response &res) {
        WebResponse response;
        if (BoundedTaskQueue::isOverflowThread()) {
            response = WebResponse::error(503, QStringLiteral("The server is busy; try again."));
            response.addHeader("Retry-After", "1");
            WebRouter::secure(&response);
            res.set_header("Connection", "close");
        } else {
            response = router.handle(requestOf(req));
        }
        res.status = response.status;
        for (const auto &h : response.headers)
            res.set_header(h.first.toStdString(), h.second.toStdString());
        res.set_content(response.body.toStdString(), response.contentType.toStdString());
    };
    // Every method reaches the router, which refuses what does not read.
    const std::string any = R"(.*)";
    server.Get(any, handler);
    server.Post(any, handler);
    server.Put(any, handler);
    server.Patch(any, handler);
    server.Delete(any, handler);
    server.Options(any, handler);
    // The library's own refusals (a header too long, a body too large) carry the headers too.
    server.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        WebResponse response;
        WebRouter::secure(&response);
        for (const auto &h : response.headers)
            res.set_header(h.first.toStdString(), h.second.toStdString());
    });
}

WebServer::~WebServer()
{
    stop();
}

bool WebServer::bind(const QString &address, int port, QString *error)
{
    if (port == 0) {
        m_port = m_server->bind_to_any_port(address.toStdString());
    } else if (m_server->bind_to_port(address.toStdString(), port)) {
        m_port = port;
    } else {
        m_port = -1;
    }
    if (m_port <= 0) {
        *error = QStringLiteral("Cannot listen on %1:%2.").arg(address).arg(port);
        return false;
    }
    static_cast<KeepingServer *>(m_server.get())->widenBacklog(Backlog);
    return true;
}

bool WebServer::listen()
{
    return m_server->listen_after_bind();
}

void WebServer::stop()
{
    if (m_server->is_running())
        m_server->stop();
}
