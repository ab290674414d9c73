#ifndef WEBSERVER_H
#define WEBSERVER_H

#include <QString>

#include <memory>

class WebRouter;
namespace httplib {
class Server;
}

// The HTTP side: cpp-httplib's server with bounded workers, sizes and times,
// handing each request to the router as plain values.
class WebServer
{
public:
    struct Limits
    {
        int workers = 32;
        int waiting = 64;          // connections waiting for a worker
        int timeoutSeconds = 5;    // to read a request, to write an answer
        int keepAliveSeconds = 2;  // between requests of one connection
        int keptConnections = 512; // kept alive between requests, holding no worker
        int bodyBytes = 4096;      // the login form's answer is the only body
    };

    WebServer(const WebRouter &router, const Limits &limits);
    ~WebServer();
    WebServer(const WebServer &) = delete;
    WebServer &operator=(const WebServer &) = delete;

    // Port 0 takes a free one; port() says which.
    bool bind(const QString &address, int port, QString *error);
    int port() const { return m_port; }
    // Serves until stop(); call on a thread of its own or as the program's last step.
    bool listen();
    void stop();

    static constexpr int Backlog = 128;

private:
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
};

#endif
