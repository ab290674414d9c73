/*
 * Moves the result options and report names between an INI file and the object's public members.
 * load and save use the same keys, so a new setting has to be added to both. A missing file counts
 * as success and leaves the members as they are.
 */
#include "resultsettings.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace {
double readDouble(const QSettings &file, const char *key, double fallback)
{
    bool ok = false;
    const double v = file.value(QLatin1String(key)).toDouble(&ok);
    // Text that is no number gives the fallback, and so do NaN and infinity.
    return ok && std::isfinite(v) ? v : fallback;
}
}


ResultSettings::ResultSettings(const QString &filePath) : m_filePath(filePath) {}

bool ResultSettings::load()
{
    const QFileInfo info(m_filePath);
    // Tested before readability, because a missing file is not readable either and would count as
    // a failure.
    if (!info.exists())
        return true;
    if (!info.isReadable())
        return false;
    const QSettings file(m_filePath, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return false;
    // Fallbacks come from a fresh object, not the current options, so a second load drops values
    // whose keys are gone.
    const ResultOptions defaults;
    options.breakDropPercent = readDouble(file, BreakDropPercentKey, defaults.breakDropPercent);
    options.breakMinimumForceN = readDouble(file, BreakMinimumForceKey, defaults.breakMinimumForceN);
    options.proofOffsetPercent = readDouble(file, ProofOffsetKey, defaults.proofOffsetPercent);
    options.elasticLowerMPa = readDouble(file, ElasticLowerKey, defaults.elasticLowerMPa);
    options.elasticUpperMPa = readDouble(file, ElasticUpperKey, defaults.elasticUpperMPa);
    stopAtBreak = file.value(QLatin1String(AutoStopKey), false).toBool();
    labName = file.value(QLatin1String(LabNameKey)).toString();
    benchName = file.value(QLatin1String(BenchNameKey)).toString();
    return true;
}

bool ResultSettings::save() const
{
    QSettings file(m_filePath, QSettings::IniFormat);
    file.setValue(QLatin1String(BreakDropPercentKey), options.breakDropPercent);
    file.setValue(QLatin1String(BreakMinimumForceKey), options.breakMinimumForceN);
    file.setValue(QLatin1String(AutoStopKey), stopAtBreak);
    file.setValue(QLatin1String(ProofOffsetKey), options.proofOffsetPercent);
    // Automatic elastic range: the keys are left out.
    if (options.hasElasticBounds()) {
        file.setValue(QLatin1String(ElasticLowerKey), options.elasticLowerMPa);
        file.setValue(QLatin1String(ElasticUpperKey), options.elasticUpperMPa);
    } else {
        // QSettings keeps keys already in the file, so without the removal old bounds would return
        // at the next load.
        file.remove(QLatin1String(ElasticLowerKey));
        file.remove(QLatin1String(ElasticUpperKey));
    }
    file.setValue(QLatin1String(LabNameKey), labName);
    file.setValue(QLatin1String(BenchNameKey), benchName);
    // Writes now, so that the status returned below covers the write itself.
    file.sync();
    return file.status() == QSettings::NoError;
}
