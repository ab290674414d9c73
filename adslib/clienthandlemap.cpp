/*
 * Keeps the program's handle numbers as keys and the PLC's number inside each entry, with a count
 * of holders that add() raises and release() lowers. add() matches live entries only, so after
 * markAllStale() a repeated PLC number gets its own entry.
 */
#include "clienthandlemap.h"

#include "amsframe.h"

uint32_t ClientHandleMap::add(const std::string &name, const AmsAddress &target, uint32_t plcHandle)
{
    for (auto &held : m_entries) {
        Entry &entry = held.second;
        if (!entry.stale && entry.plcHandle == plcHandle && Ams::sameNetId(entry.target.netId, target.netId)
            && entry.target.port == target.port) {
            ++entry.holders;
            return held.first;
        }
    }
    uint32_t programHandle = plcHandle;
    // With 7 and 9 held, a new symbol that the PLC also numbers 7 gets 10. When the highest key is
    // 0xFFFFFFFF the sum wraps to 0, and the loop searches upward from there.
    if (programHandle == 0 || m_entries.count(programHandle)) {
        // Handle 0 means "none" to the program, so never hand it out.
        programHandle = m_entries.empty() ? 1 : m_entries.rbegin()->first + 1;
        while (programHandle == 0 || m_entries.count(programHandle))
            ++programHandle;
    }
    m_entries[programHandle] = Entry{name, target, plcHandle, false, 1};
    return programHandle;
}

ClientHandleMap::Entry *ClientHandleMap::find(uint32_t programHandle)
{
    const auto found = m_entries.find(programHandle);
    return found == m_entries.end() ? nullptr : &found->second;
}

void ClientHandleMap::release(uint32_t programHandle)
{
    const auto found = m_entries.find(programHandle);
    if (found != m_entries.end() && --found->second.holders <= 0)
        m_entries.erase(found);
}

void ClientHandleMap::markAllStale()
{
    for (auto &entry : m_entries)
        entry.second.stale = true;
}
