#ifndef PINNEDVALUES_H
#define PINNEDVALUES_H

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

// The raw values a test pins in place of the model's, each from the task
// cycle in which it was pinned, so that a notification sampled a little
// later still gets the value of its own cycle. Not thread-safe.
class PinnedValues
{
public:
    static constexpr int SymbolCount = 3;

    void pin(int symbol, int16_t raw, int64_t tick);
    void unpin(int symbol, int64_t tick);
    // The value pinned in that task cycle; none when the model's holds.
    std::optional<int16_t> at(int symbol, int64_t tick) const;
    // The value pinned last.
    std::optional<int16_t> latest(int symbol) const;

private:
    struct Change
    {
        int64_t fromTick;
        std::optional<int16_t> raw;
    };

    void add(int symbol, Change change);

    std::array<std::deque<Change>, SymbolCount> m_changes; // oldest first
};

#endif
