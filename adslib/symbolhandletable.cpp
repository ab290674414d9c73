/*
 * Maps program handles to entries holding the PLC's number, so an entry marked stale keeps its
 * key. Each add() makes a new entry, even for a symbol already held, and one remove() drops it.
 */
#include "symbolhandletable.h"

uint32_t SymbolHandleTable::add(const std::string &name, const AmsAddress &target, uint32_t plcHandle)
{
    uint32_t programHandle = plcHandle;
    // With 5 and 8 held, another 5 from the PLC becomes 9.
    if (m_entries.count(programHandle)) {
        // Handle 0 means "none" to the program, so never hand it out.
        programHandle = m_entries.rbegin()->first + 1;
        while (programHandle == 0 || m_entries.count(programHandle))
            ++programHandle;
    }
    m_entries[programHandle] = Entry{name, target, plcHandle, false};
    return programHandle;
}

SymbolHandleTable::Entry *SymbolHandleTable::find(uint32_t programHandle)
{
    const auto found = m_entries.find(programHandle);
    return found == m_entries.end() ? nullptr : &found->second;
}

void SymbolHandleTable::remove(uint32_t programHandle)
{
    m_entries.erase(programHandle);
}

void SymbolHandleTable::markAllStale()
{
    for (auto &entry : m_entries)
        entry.second.stale = true;
}
