#ifndef ADS_H
#define ADS_H

#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>

#include "adsclient.h"
#include "calibrationconstants.h"
#include "linkreport.h"
#include "plcreader.h"
#include "sample.h"

class LinkDialogHost;
class OperatorPrompts;

// The link to the bench's PLC: resolves the three sensor variables, reads
// their raw values and converts them with the calibration constants. The
// reads run on a PlcReader thread; this object, on the GUI thread, only
// hands requests over and takes the answers as they arrive.
class ads : public QObject
{
    Q_OBJECT

public:
    explicit ads(QObject *parent);
    ~ads() override;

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

    // The seven constants the conversions use, named as these members.
    void setCalibration(const CalibrationConstants &constants);

    // Who answers the zero-point question and shows its failures, and who
    // holds the dialogs; both outlive this object or are unset first.
    void setPrompts(OperatorPrompts *prompts);
    void setDialogHost(LinkDialogHost *host);

    // True while every variable in use answered its latest read in time;
    // the raw members (the last values read) are then live.
    bool isLinkUp() const;
    // One line for the status bar: where the PLC is and whether readings are live.
    QString linkStatusText() const;

    // Recording: one Sample per row from now on, taken with takeSamples().
    void startReading();
    // Seconds between two rows: the 20 ms slot, or the PLC's cycle in notify mode.
    double rowSeconds() const;
    void stopReading();
    // Whether the slots read the external force sensor too.
    void setExternalWanted(bool wanted);
    // Whether the values are read about ten times a second while no
    // recording runs, for the read-outs (idleRead()); off at first.
    void setIdlePolling(bool on);
    // The slots read since the last call, in order and without gaps. The raw
    // members take the last good value of each variable.
    QVector<Sample> takeSamples();
    // What became of the slots so far: read, late, failed, skipped.
    PlcReader::SlotCounts slotCounts() const;

    // The conversions of getRealForce() and its siblings, for any raw value.
    double forceFromRaw(int16_t raw) const;
    double forceExtFromRaw(int16_t raw) const;
    double stretchFromRaw(int16_t raw) const;

public slots:
    void initAds();
    void WriteStrings();
    void force_ext_kalib(int punnus);
    void sensor_test_data();
    // The last value read, converted; they do not wait for the PLC.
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
    // The sensor test's forces in newtons, converted as the live measurement converts them.
    void sendsensortestnewtons(double internalN, double externalN);
    // The link went from live to failing or back; see linkStatusText().
    void linkStateChanged();
    // An idle poll's values; the raw members have taken the good ones.
    void idleRead(const Sample &reading);

private slots:
    void takeReport(const LinkReport &report);
    void takeReply(const ReadReply &reply);
    void takeIdleRead(const Sample &reading);

private:
    void setZeroPoints(const Sample &reading);
    void storeCalibrationSample(int punnus, const QVector<Sample> &reads);
    void showSensorTestData(const Sample &reading);
    void keepGoodRaws(const Sample &reading);
    const QString &nameOf(LinkReport::Variable variable) const;
    double stretchMillimetres() const;

    PlcReader *m_reader;
    OperatorPrompts *m_prompts;
    LinkDialogHost *m_dialogHost;
    LinkReport m_report;
    bool m_sensorPollPending;
};

#endif
