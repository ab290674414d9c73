#include "pinnedvalues.h"

namespace {
// Changes are kept while a sample of their cycles may still be taken: the
// server samples at least once per max delay, and far more often in use.
constexpr int64_t HorizonTicks = 60000;
constexpr std::size_t MaxChanges = 1024;
}

void PinnedValues::pin(int symbol, int16_t raw, int64_t tick)
{
    add(symbol, {tick, raw});
}

void PinnedValues::unpin(int symbol, int64_t tick)
{
    add(symbol, {tick, std::nullopt});
}

void PinnedValues::add(int symbol, Change change)
{
    if (symbol < 0 || symbol >= SymbolCount)
        return;
    std::deque<Change> &changes = m_changes[std::size_t(symbol)];
    // A change within the cycle of the one before replaces it.
    while (!changes.empty() && changes.back().fromTick >= change.fromTick)
        changes.pop_back();
    changes.push_back(change);
    while (changes.size() > MaxChanges
           || (changes.size() > 1 && changes[1].fromTick < change.fromTick - HorizonTicks))
        changes.pop_front();
}

std::optional<int16_t> PinnedValues::at(int symbol, int64_t tick) const
{
    if (symbol < 0 || symbol >= SymbolCount)
        return std::nullopt;
    const std::deque<Change> &changes = m_changes[std::size_t(symbol)];
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (it->fromTick <= tick)
            return it->raw;
    }
    // Before every change kept: the oldest is the best left.
    return changes.empty() ? std::nullopt : changes.front().raw;
}

std::optional<int16_t> PinnedValues::latest(int symbol) const
{
    if (symbol < 0 || symbol >= SymbolCount || m_changes[std::size_t(symbol)].empty())
        return std::nullopt;
    return m_changes[std::size_t(symbol)].back().raw;
}
