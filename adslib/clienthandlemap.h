#ifndef CLIENTHANDLEMAP_H
#define CLIENTHANDLEMAP_H

#include "amstypes.h"

#include <cstdint>
#include <map>
#include <string>

// The symbol name behind every handle the program was given, so that the
// handle survives a restarted PLC: the program keeps its first number and
// the table maps it to whatever the PLC calls that symbol now.
class ClientHandleMap
{
public:
    struct Entry
    {
        std::string name;      // as sent to 0xF003, cut at the first NUL
        AmsAddress target;     // the runtime that issued the handle
        uint32_t plcHandle;    // the PLC's current number for the symbol
        bool stale;            // the PLC may have forgotten it: resolve before use
        int holders;           // handle requests not yet released
    };

    // Records a handle just issued by the PLC and returns the number the
    // program gets: the PLC's own, unless the program already holds that
    // number for another symbol (possible after a restart), then a free one.
    // A PLC handle the program already holds under a live entry (the same
    // symbol asked for again) keeps its program number.
    uint32_t add(const std::string &name, const AmsAddress &target, uint32_t plcHandle);
    Entry *find(uint32_t programHandle);
    // One holder fewer; the entry goes with its last holder.
    void release(uint32_t programHandle);
    void markAllStale();
    void clear() { m_entries.clear(); }
    std::size_t size() const { return m_entries.size(); }

private:
    std::map<uint32_t, Entry> m_entries; // by program handle
};

#endif
