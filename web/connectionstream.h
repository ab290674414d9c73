#ifndef CONNECTIONSTREAM_H
#define CONNECTIONSTREAM_H

#include <httplib.h>

#include <array>
#include <string>

// One connection's bytes for the HTTP library, read through a buffer (the
// library reads a request's head a byte at a time) and written through one:
// an answer's head and body go out together, one segment and one wake-up of
// the peer instead of two. Waits for the socket at most the given times.
class ConnectionStream : public httplib::Stream
{
public:
    ConnectionStream(int socket, int readTimeoutSeconds, int writeTimeoutSeconds);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    int socket() const override { return m_socket; }

    // Bytes read but not yet taken: a next request sent before this one's answer.
    bool hasBuffered() const { return m_start < m_end; }
    // Sends what was written; false when the peer does not take it in time.
    bool flush();

private:
    int m_socket;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    std::array<char, 4096> m_buffer{};
    size_t m_start = 0;
    size_t m_end = 0;
    std::string m_unsent;
};

#endif
