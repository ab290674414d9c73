#include "clienthandlemap.h"

uint32_t ClientHandleMap::add(const std::string &name, const AmsAddress &target, uint32_t plcHandle)
{
    uint32_t programHandle = plcHandle;
    if (m_entries.count(programHandle)) {
        // Handle 0 means "none" to the program, so never hand it out.
        programHandle = m_entries.rbegin()->first + 1;
        while (programHandle == 0 || m_entries.count(programHandle))
            ++programHandle;
    }
    m_entries[programHandle] = Entry{name, target, plcHandle, false};
    return programHandle;
}

ClientHandleMap::Entry *ClientHandleMap::find(uint32_t programHandle)
{
    const auto found = m_entries.find(programHandle);
    return found == m_entries.end() ? nullptr : &found->second;
}

void ClientHandleMap::remove(uint32_t programHandle)
{
    m_entries.erase(programHandle);
}

void ClientHandleMap::markAllStale()
{
    for (auto &entry : m_entries)
        entry.second.stale = true;
}
