#ifndef SYMBOLHANDLETABLE_H
#define SYMBOLHANDLETABLE_H

#include <cstdint>
#include <vector>

// The PLC's symbol handles. A symbol keeps one handle while any client
// holds it, so the same name always gives the same handle; handle numbers
// are never 0 and never reused, not even after forgetAll().
class SymbolHandleTable
{
public:
    uint32_t acquire(int symbol);
    // False for a handle that is not held.
    bool release(uint32_t handle);
    // The symbol behind a handle, -1 if the handle is not held.
    int symbolOf(uint32_t handle) const;
    // A restarted PLC: every handle is invalid, new ones start a new range.
    void forgetAll();

private:
    struct Entry
    {
        int symbol;
        uint32_t handle;
        int holders;
    };

    // Handles of one PLC run share the upper 16 bits.
    static constexpr uint32_t RunStride = 0x10000;

    std::vector<Entry> m_entries;
    uint32_t m_nextHandle = RunStride + 1;
};

#endif
