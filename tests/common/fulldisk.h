#ifndef FULLDISK_H
#define FULLDISK_H

#include <csignal>

#include <sys/resource.h>

// While it lives, no file of this process grows: every write fails with
// EFBIG, as on a full disk, instead of ending the process with SIGXFSZ.
class FullDisk
{
public:
    FullDisk()
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_room) != 0)
            return;
        rlimit none = m_room;
        none.rlim_cur = 1;
        m_full = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~FullDisk()
    {
        if (m_full)
            setrlimit(RLIMIT_FSIZE, &m_room);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    bool isFull() const { return m_full; }

private:
    rlimit m_room{};
    bool m_full = false;
    void (*m_previousHandler)(int) = nullptr;
};

#endif
