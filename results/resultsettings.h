#ifndef RESULTSETTINGS_H
#define RESULTSETTINGS_H

#include "resultoptions.h"

#include <QString>

// The settings of results and reports in "results.ini", beside "settings.ini"
// (which keeps its calibration keys only). Values missing from the file take
// their defaults.
class ResultSettings
{
public:
    static constexpr char FileName[] = "results.ini";
    static constexpr char BreakDropPercentKey[] = "break_drop_percent";
    static constexpr char BreakMinimumForceKey[] = "break_minimum_force_n";
    static constexpr char AutoStopKey[] = "stop_at_break";
    static constexpr char ProofOffsetKey[] = "proof_offset_percent";
    static constexpr char ElasticLowerKey[] = "elastic_lower_mpa";
    static constexpr char ElasticUpperKey[] = "elastic_upper_mpa";
    static constexpr char LabNameKey[] = "lab_name";
    static constexpr char BenchNameKey[] = "bench_name";

    // The file by relative name in the working directory, like "settings.ini".
    explicit ResultSettings(const QString &filePath = QString::fromLatin1(FileName));

    // Reads the file; false (defaults kept) when it exists but cannot be read.
    bool load();
    // Writes all values; false when the file cannot be written.
    bool save() const;

    QString filePath() const { return m_filePath; }

    ResultOptions options;
    bool stopAtBreak = false;
    QString labName;
    QString benchName; // empty: the report shows the PLC's NetId

private:
    QString m_filePath;
};

#endif
