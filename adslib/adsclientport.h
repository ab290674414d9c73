#ifndef ADSCLIENTPORT_H
#define ADSCLIENTPORT_H

#include "adsclient.h"
#include "adsconfig.h"
#include "amsconnection.h"
#include "clienthandlemap.h"

#include <cstdint>
#include <map>
#include <vector>

// The open client port: one connection to the router, synchronous requests
// matched by invoke id, paced reconnects and handles that survive them.
// Used from one thread at a time; not thread-safe.
class AdsClientPort
{
public:
    // Between two connect attempts while the router is unreachable (ms).
    static constexpr int ReconnectIntervalMs = 1000;
    // Read length that asks for whatever size the value has.
    static constexpr uint32_t AnyLength = 0xFFFFFFFFu;

    explicit AdsClientPort(const AdsConfig &config);
    ~AdsClientPort();
    AdsClientPort(const AdsClientPort &) = delete;
    AdsClientPort &operator=(const AdsClientPort &) = delete;

    // Connects (and registers at a local router). Returns the AMS port, 0
    // when the router could not be reached; the port stays usable and
    // requests reconnect at the paced interval.
    uint16_t open();
    void close();
    int32_t localAddress(AmsAddress *address);
    void setTimeout(int timeoutMs) { m_timeoutMs = timeoutMs; }

    int32_t read(const AmsAddress &target, uint32_t group, uint32_t offset, uint32_t length,
                 void *data);
    int32_t write(const AmsAddress &target, uint32_t group, uint32_t offset, uint32_t length,
                  const void *data);
    int32_t readWrite(const AmsAddress &target, uint32_t group, uint32_t offset,
                      uint32_t readLength, void *readData, uint32_t writeLength,
                      const void *writeData);
    int32_t sumRead(const AmsAddress &target, AdsSumReadItem *items, uint32_t count);
    int32_t addNotification(const AmsAddress &target, uint32_t group, uint32_t offset,
                            const AdsNotificationAttrib &attrib, AdsNotificationCallback callback,
                            void *context, uint32_t *notification);
    int32_t deleteNotification(const AmsAddress &target, uint32_t notification);
    int32_t waitNotifications(int timeoutMs);

private:
    struct Subscription
    {
        AmsAddress target;
        AdsNotificationCallback callback;
        void *context;
    };

    using Bytes = std::vector<uint8_t>;

    bool ensureConnected();
    bool registerPort();
    int remainingMs() const;
    int32_t transact(const AmsAddress &target, uint16_t command, const Bytes &payload,
                     Bytes *replyData);
    static int32_t takeReadReply(const Bytes &reply, uint32_t length, void *data, uint32_t *bytesRead);
    int32_t plainRead(const AmsAddress &target, uint32_t group, uint32_t offset, uint32_t length,
                      void *data, uint32_t *bytesRead);
    int32_t plainWrite(const AmsAddress &target, uint32_t group, uint32_t offset, uint32_t length,
                       const void *data);
    int32_t plainReadWrite(const AmsAddress &target, uint32_t group, uint32_t offset,
                           uint32_t readLength, void *readData, uint32_t writeLength,
                           const void *writeData, uint32_t *bytesRead);
    // Runs a request with the PLC's current number for a remembered handle.
    template<typename Request>
    int32_t throughHandle(ClientHandleMap::Entry &entry, Request request);
    int32_t resolve(ClientHandleMap::Entry &entry);
    // One sum read; items whose handle cannot be resolved keep that result.
    int32_t sumReadOnce(const AmsAddress &target, AdsSumReadItem *items, uint32_t count,
                        bool retryStale);
    int32_t plainAddNotification(const AmsAddress &target, uint32_t group, uint32_t offset,
                                 const AdsNotificationAttrib &attrib, uint32_t *notification);
    // Hands a DeviceNotification's samples to their callbacks.
    void dispatch(const Ams::AmsFrame &frame);
    void forgetConnection();
    int32_t releaseHandle(const AmsAddress &target, const void *data);
    void rememberHandle(const AmsAddress &target, void *readData, uint32_t writeLength,
                        const void *writeData);

    AdsConfig m_config;
    AmsConnection m_connection;
    ClientHandleMap m_handles;
    int m_timeoutMs;
    bool m_peerKnown = false;
    bool m_registered = false;   // the router has told us our address
    AmsAddress m_source{};       // source of every request
    AmsAddress m_localAddress{}; // what AdsGetLocalAddress reports
    uint32_t m_invokeId = 0;
    // One public call, connect and resolves included, ends by this time.
    AmsConnection::Clock::time_point m_deadline{};
    AmsConnection::Clock::time_point m_lastConnectAttempt{};
    bool m_attempted = false;
    // This connection's device answered a sum read with 0x701.
    bool m_sumReadRefused = false;
    std::map<uint32_t, Subscription> m_subscriptions; // this connection's, by notification handle
    std::vector<Ams::NotificationSample> m_samples;   // of the frame being dispatched
};

#endif
