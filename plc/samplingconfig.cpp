/*
 * Starts from the struct's defaults and replaces the mode or the notify cycle only when its key is
 * present and accepted, so a caller always gets a usable configuration. load() and parse() differ
 * only in where the text comes from.
 */
#include "samplingconfig.h"

#include "inifile.h"

#include <string>

SamplingConfig SamplingConfig::load(const std::string &path, std::ostream &diagnostics)
{
    IniFile ini;
    // A file that does not load gives the defaults, with nothing written to the diagnostics
    // stream.
    if (!ini.load(path))
        return SamplingConfig();
    return from(ini, diagnostics);
}

SamplingConfig SamplingConfig::parse(const std::string &text, std::ostream &diagnostics)
{
    IniFile ini;
    ini.parse(text);
    return from(ini, diagnostics);
}

SamplingConfig SamplingConfig::from(const IniFile &ini, std::ostream &diagnostics)
{
    SamplingConfig config;
    if (ini.contains("sampling", "mode")) {
        const std::string mode = ini.value("sampling", "mode");
        // "poll" takes neither branch, as it is the default already.
        if (mode == "notify")
            config.mode = Mode::Notify;
        else if (mode != "poll")
            diagnostics << FileName << ": [sampling] mode = \"" << mode << "\" is not valid; using poll\n";
    }
    if (ini.contains("sampling", "cycle_ms")) {
        long cycle = 0;
        if (ini.number("sampling", "cycle_ms", MinCycleMs, MaxCycleMs, &cycle))
            config.cycle = std::chrono::milliseconds(cycle);
        else
            diagnostics << FileName << ": [sampling] cycle_ms = \"" << ini.value("sampling", "cycle_ms")
                        << "\" is not valid; using " << config.cycle.count() << "\n";
    }
    return config;
}
