/*
 * Maps symbols to reference-counted handles in a short list. acquire() adds a holder or a new
 * entry, and release() removes the entry with its last holder, after which symbolOf() no longer
 * finds the handle.
 */
#include "symbolhandletable.h"

#include <algorithm>

uint32_t SymbolHandleTable::acquire(int symbol)
{
    for (Entry &entry : m_entries) {
        if (entry.symbol == symbol) {
            ++entry.holders;
            return entry.handle;
        }
    }
    m_entries.push_back({symbol, m_nextHandle++, 1});
    return m_entries.back().handle;
}

bool SymbolHandleTable::release(uint32_t handle)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [handle](const Entry &e) { return e.handle == handle; });
    if (it == m_entries.end())
        return false;
    if (--it->holders == 0)
        m_entries.erase(it);
    return true;
}

int SymbolHandleTable::symbolOf(uint32_t handle) const
{
    for (const Entry &entry : m_entries)
        if (entry.handle == handle)
            return entry.symbol;
    return -1;
}

void SymbolHandleTable::forgetAll()
{
    m_entries.clear();
    // Jumps to the next range: with 0x10003 due next, the result is 0x20001.
    m_nextHandle = (m_nextHandle / RunStride + 1) * RunStride + 1;
}
