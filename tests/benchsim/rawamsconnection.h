#ifndef RAWAMSCONNECTION_H
#define RAWAMSCONNECTION_H

#include "amsframe.h"
#include "amsstreamreassembler.h"

#include <cstdint>
#include <vector>

// A bare loopback TCP connection for feeding the simulator hand-made
// frames, byte by byte if need be, and taking its replies apart.
class RawAmsConnection
{
public:
    // receiveBufferBytes > 0 sets a small socket receive buffer, for a peer
    // that takes its replies slowly.
    explicit RawAmsConnection(uint16_t port, int receiveBufferBytes = 0);
    // Connects a TCP socket made beforehand, and takes it over.
    RawAmsConnection(int socketFd, uint16_t port);
    ~RawAmsConnection();
    RawAmsConnection(const RawAmsConnection &) = delete;
    RawAmsConnection &operator=(const RawAmsConnection &) = delete;

    bool isConnected() const { return m_fd >= 0; }
    bool send(const std::vector<uint8_t> &bytes);
    // The next reply frame within timeoutMs; false on time-out or end of stream.
    bool receive(Ams::AmsFrame *frame, int timeoutMs = 2000);
    // Exactly `count` bytes as they come, frame boundaries or not; false when
    // fewer arrive within timeoutMs. Not to be mixed with receive().
    bool receiveRaw(std::size_t count, std::vector<uint8_t> *bytes, int timeoutMs = 2000);
    // True when the server closed the connection within timeoutMs.
    bool waitForClose(int timeoutMs = 2000);
    // Ends both directions at once; a send() blocked in another thread returns false.
    void shutdown();

private:
    void connectTo(int fd, uint16_t port);
    // Reads what arrives within timeoutMs; false on time-out or end of stream.
    bool readSome(int timeoutMs);

    int m_fd = -1;
    bool m_closedByPeer = false;
    AmsStreamReassembler m_input;
};

#endif
