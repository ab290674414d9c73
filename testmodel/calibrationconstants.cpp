/*
 * Keeps one ordered list of key and value pairs in entries() and builds the other lookups on it.
 * unusableKey() walks that list for the first value out of range, and set() uses a key's position
 * in it to pick the member to write. title() stands apart, with its own key table and translated
 * texts.
 */
#include "calibrationconstants.h"

#include "settingkeys.h"

#include <QCoreApplication>

#include <cmath>

QVector<QPair<QString, double>> CalibrationConstants::entries() const
{
    return {
        {SettingKeys::InternalKerroin, internal_kerroin},
        {SettingKeys::ExternalKerroin, external_kerroin},
        {SettingKeys::Kulmakerroin, kulmakerroin},
        {SettingKeys::KohdistusArvo, kohdistus_arvo},
        {SettingKeys::ForceSensorZeropoint, force_sensor_zeropoint},
        {SettingKeys::StretchSensorZeropoint, stretch_sensor_zeropoint},
        {SettingKeys::ForceExtSensorZeropoint, force_ext_sensor_zeropoint},
    };
}

QString CalibrationConstants::unusableKey() const
{
    for (const auto &entry : entries()) {
        // The negated comparison also catches NaN, for which <= is false; -1e6 and 1e6 themselves
        // still pass.
        if (!(std::fabs(entry.second) <= MaxMagnitude))
            return entry.first;
    }
    return QString();
}

bool CalibrationConstants::set(const QString &key, double value)
{
    // The order must match entries(): a key found at index 2 there writes members[2], so a swapped
    // line would change another constant. The value is stored unchecked, NaN included, for
    // unusableKey() to find.
    double *const members[] = {&internal_kerroin, &external_kerroin, &kulmakerroin, &kohdistus_arvo,
                               &force_sensor_zeropoint, &stretch_sensor_zeropoint,
                               &force_ext_sensor_zeropoint};
    const auto all = entries();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].first == key) {
            *members[i] = value;
            return true;
        }
    }
    return false;
}

QString CalibrationConstants::title(const QString &key)
{
    // The texts are only marked for translation here and translated on each call, so the static
    // table does not freeze the language of the first call.
    static const struct
    {
        const char *key;
        const char *title;
    } titles[] = {
        {SettingKeys::InternalKerroin, QT_TRANSLATE_NOOP("CalibrationConstants", "Built-in force multiplier [N/count, times the slope factor]")},
        {SettingKeys::ExternalKerroin, QT_TRANSLATE_NOOP("CalibrationConstants", "External force multiplier [N/count]")},
        {SettingKeys::Kulmakerroin, QT_TRANSLATE_NOOP("CalibrationConstants", "Slope factor of the built-in force [no unit]")},
        {SettingKeys::KohdistusArvo, QT_TRANSLATE_NOOP("CalibrationConstants", "Offset of the built-in force [N]")},
        {SettingKeys::ForceSensorZeropoint, QT_TRANSLATE_NOOP("CalibrationConstants", "Zero point of the built-in force sensor [counts, used by no conversion]")},
        {SettingKeys::StretchSensorZeropoint, QT_TRANSLATE_NOOP("CalibrationConstants", "Zero point of the stretch sensor [counts]")},
        {SettingKeys::ForceExtSensorZeropoint, QT_TRANSLATE_NOOP("CalibrationConstants", "Zero point of the external force sensor [counts, negated]")},
    };
    for (const auto &t : titles) {
        if (key == QLatin1String(t.key))
            return QCoreApplication::translate("CalibrationConstants", t.title);
    }
    return QString();
}
