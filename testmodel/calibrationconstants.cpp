#include "calibrationconstants.h"

#include "settingkeys.h"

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

bool CalibrationConstants::set(const QString &key, double value)
{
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
