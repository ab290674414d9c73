#ifndef SETTINGKEYS_H
#define SETTINGKEYS_H

// The keys of "settings.ini"; the PLC link's members carry the same names.
namespace SettingKeys {
constexpr char InternalKerroin[] = "internal_kerroin";
constexpr char ExternalKerroin[] = "external_kerroin";
constexpr char Kulmakerroin[] = "kulmakerroin";
constexpr char KohdistusArvo[] = "kohdistus_arvo";
constexpr char ForceSensorZeropoint[] = "force_sensor_zeropoint";
constexpr char StretchSensorZeropoint[] = "stretch_sensor_zeropoint";
constexpr char ForceExtSensorZeropoint[] = "force_ext_sensor_zeropoint";
}

#endif
