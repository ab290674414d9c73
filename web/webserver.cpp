#include "webserver.h"

#include "boundedtaskqueue.h"
#include "webrequest.h"
#include "webresponse.h"
#include "webrouter.h"

#include <httplib.h>

#include <QHostAddress>

#include <sys/socket.h>

namespace {

// The library listens with a backlog of 5, so a burst of browsers (or of
// pollers at one second) would wait for their SYN to be resent; Linux takes
// a second listen() on the bound socket as a new backlog.
class BackloggedServer : public httplib::Server
{
public:
    bool widenBacklog(int backlog) { return ::listen(svr_sock_, backlog) == 0; }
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

WebServer::WebServer(const WebRouter &router, const Limits &limits) : m_server(new BackloggedServer)
{
    httplib::Server &server = *m_server;
    server.new_task_queue = [limits] { return new BoundedTaskQueue(limits.workers, limits.waiting); };
    server.set_read_timeout(limits.timeoutSeconds, 0);
    server.set_write_timeout(limits.timeoutSeconds, 0);
    server.set_keep_alive_timeout(limits.keepAliveSeconds);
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
    static_cast<BackloggedServer *>(m_server.get())->widenBacklog(Backlog);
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
