#ifndef CALIBRATIONCONSTANTS_H
#define CALIBRATIONCONSTANTS_H

#include <QString>
#include <QVector>
#include <QPair>

// The seven stored constants that turn raw counts into newtons and
// millimetres, named as their "settings.ini" keys.
struct CalibrationConstants
{
    double internal_kerroin = 0;
    double external_kerroin = 0;
    double kulmakerroin = 0;
    double kohdistus_arvo = 0;
    double force_sensor_zeropoint = 0;
    double stretch_sensor_zeropoint = 0;
    double force_ext_sensor_zeropoint = 0;

    // No calibration of a bench comes near this; a value beyond it (or not
    // finite) would turn every reading into an absurd one.
    static constexpr double MaxMagnitude = 1e6;

    // The settings key of the first constant no conversion can use (not a
    // number, infinite or beyond MaxMagnitude); empty when all can be used.
    QString unusableKey() const;
    // (settings key, value) in the file's order of keys.
    QVector<QPair<QString, double>> entries() const;
    // Sets the member named by a settings key; false for an unknown key.
    bool set(const QString &key, double value);
    // What a settings key holds, with its unit, in the program's language;
    // empty for a key that is none of the seven.
    static QString title(const QString &key);
};

#endif
