#ifndef ADS_H
#define ADS_H

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdint>

#include "adsclient.h"

class force_kalibration;
class sensor_test;

// The link to the bench's PLC: resolves the three sensor variables, reads
// their raw values and converts them with the calibration constants.
class ads : public QObject
{
    Q_OBJECT

public:
    explicit ads(QObject *parent);

    force_kalibration *forcekalib_dialog;
    sensor_test *sensortest_dialog;

    double internal_kerroin;
    double external_kerroin;
    double kulmakerroin;
    double kohdistus_arvo;
    double force_sensor_zeropoint;
    double force_ext_sensor_zeropoint;
    double stretch_sensor_zeropoint;

    int32_t address_status;
    int32_t ads_port;
    int32_t ads_error;
    AmsAddress ams_address;
    uint32_t force_handle;
    uint32_t force_ext_handle;
    uint32_t stretch_handle;
    int16_t force_raw;
    int16_t force_ext_raw;
    int16_t stretch_raw;
    QString force_name;
    QString force_ext_name;
    QString stretch_name;

    // True while the last request reached the PLC; the raw members then hold live values.
    bool isLinkUp() const;
    // One line for the status bar: where the PLC is and whether readings are live.
    QString linkStatusText() const;

public slots:
    void initAds();
    void WriteStrings();
    void force_ext_kalib(int punnus);
    void sensor_test_data();
    double getRealForce();
    double getRealStretch();
    double getRealForceExt();
    void sensoralignment();
    void startSensortest();
    void startforcekalib();

signals:
    void force_ext_ready(bool, int);
    void sendsensortestdata(int, int, int);
    void sendforcezeropoints(QString, double);
    void sendstretchzeropoints(QString, double);
    void sendforceextzeropoints(QString, double);
    void sensorteststarted();
    void forcekalibstarted();
    // Stretch in millimetres for the sensor test's millimetre read-out.
    void sendsensorteststretch(double);
    // The link went from live to failing or back; see linkStatusText().
    void linkStateChanged();

private:
    int32_t requestHandle(uint32_t &handle, const QString &name);
    void requestMissingHandles();
    // One 2-byte read into the raw member; returns this variable's result code.
    int32_t readRaw(uint32_t handle, int16_t &raw, int32_t &variableError);
    void noteError(int32_t &variableError, int32_t result);
    double stretchMillimetres() const;

    // Result of the latest request for each variable: 0 while its raw value is live.
    int32_t m_forceError;
    int32_t m_forceExtError;
    int32_t m_stretchError;
    QElapsedTimer m_lastHandleRetry;
};

#endif
