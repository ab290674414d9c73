#ifndef SAMPLINGCONFIG_H
#define SAMPLINGCONFIG_H

#include <chrono>
#include <ostream>
#include <string>

class IniFile;

// How the reader samples, from "ads.ini":
//   [sampling] mode = poll (the reader reads every 20 ms slot) or notify (the
//              PLC sends each cycle's values with its own stamps)
//              cycle_ms = 1 … 20, the notify mode's cycle (20)
// A malformed value is reported on the diagnostics stream and its default used.
struct SamplingConfig
{
    enum class Mode { Poll, Notify };

    static constexpr const char *FileName = "ads.ini";
    static constexpr std::chrono::milliseconds PollSlot{20};
    static constexpr int MinCycleMs = 1;
    static constexpr int MaxCycleMs = 20;

    Mode mode = Mode::Poll;
    std::chrono::milliseconds cycle{20};

    // The time between two rows: the slot when polling, the cycle otherwise.
    std::chrono::milliseconds rowPeriod() const { return mode == Mode::Poll ? PollSlot : cycle; }

    static SamplingConfig load(const std::string &path, std::ostream &diagnostics);
    // The same from the file's text.
    static SamplingConfig parse(const std::string &text, std::ostream &diagnostics);

private:
    static SamplingConfig from(const IniFile &ini, std::ostream &diagnostics);
};

#endif
