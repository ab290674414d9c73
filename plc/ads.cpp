#include "ads.h"

#include <QDebug>
#include <QMessageBox>
#include <QStringList>

#include "benchconstants.h"
#include "force_kalibration.h"
#include "sensor_test.h"
#include "settingkeys.h"

namespace {

// A missing handle is asked for again no more often than the client library
// tries to reconnect, so an absent PLC costs at most one request a second.
constexpr qint64 HandleRetryIntervalMs = 1000;

QString formatNetId(const AmsNetId &netId)
{
    QStringList parts;
    for (uint8_t byte : netId.b)
        parts << QString::number(byte);
    return parts.join(QLatin1Char('.'));
}

QString formatResult(int32_t result)
{
    return QStringLiteral("0x") + QString::number(uint32_t(result), 16).toUpper();
}

}

ads::ads(QObject *parent)
    : QObject(parent),
      forcekalib_dialog(0),
      sensortest_dialog(0),
      internal_kerroin(0),
      external_kerroin(0),
      kulmakerroin(0),
      kohdistus_arvo(0),
      force_sensor_zeropoint(0),
      force_ext_sensor_zeropoint(0),
      stretch_sensor_zeropoint(0),
      address_status(0),
      ads_port(0),
      ads_error(0),
      ams_address(),
      force_handle(0),
      force_ext_handle(0),
      stretch_handle(0),
      force_raw(0),
      force_ext_raw(0),
      stretch_raw(0),
      m_forceError(0),
      m_forceExtError(0),
      m_stretchError(0)
{
    force_name = QString::fromLatin1(Bench::ForceSymbol);
    force_ext_name = QString::fromLatin1(Bench::ForceExtSymbol);
    stretch_name = QString::fromLatin1(Bench::StretchSymbol);
    initAds();
}

void ads::initAds()
{
    ads_port = AdsPortOpen();
    address_status = AdsGetLocalAddress(&ams_address);
    ams_address.port = Bench::PlcRuntimePort;

    m_lastHandleRetry.start();
    m_forceError = requestHandle(force_handle, QString::fromLatin1(Bench::ForceHandleRequestName));
    m_forceExtError = requestHandle(force_ext_handle, force_ext_name);
    m_stretchError = requestHandle(stretch_handle, stretch_name);
    emit linkStateChanged();
}

void ads::WriteStrings()
{
    force_name = QString::fromLatin1(Bench::ForceSymbol);
    force_ext_name = QString::fromLatin1(Bench::ForceExtSymbol);
    stretch_name = QString::fromLatin1(Bench::StretchSymbol);
}

int32_t ads::requestHandle(uint32_t &handle, const QString &name)
{
    const QByteArray bytes = name.toLatin1();
    uint32_t received = 0;
    ads_error = AdsSyncReadWriteReq(&ams_address, Bench::HandleByNameGroup, 0,
                                    sizeof(received), &received,
                                    uint32_t(bytes.size()), bytes.constData());
    if (ads_error == 0)
        handle = received;
    return ads_error;
}

void ads::requestMissingHandles()
{
    if (force_handle && force_ext_handle && stretch_handle)
        return;
    if (m_lastHandleRetry.elapsed() < HandleRetryIntervalMs)
        return;
    m_lastHandleRetry.restart();
    // The PLC may have become reachable after start-up; a new port is not
    // needed, but the local address is only known once the router answered.
    if (address_status != 0) {
        address_status = AdsGetLocalAddress(&ams_address);
        ams_address.port = Bench::PlcRuntimePort;
    }
    if (!force_handle)
        noteError(m_forceError, requestHandle(force_handle, QString::fromLatin1(Bench::ForceHandleRequestName)));
    if (!force_ext_handle)
        noteError(m_forceExtError, requestHandle(force_ext_handle, force_ext_name));
    if (!stretch_handle)
        noteError(m_stretchError, requestHandle(stretch_handle, stretch_name));
}

int32_t ads::readRaw(uint32_t handle, int16_t &raw, int32_t &variableError)
{
    requestMissingHandles();
    // Without a handle there is nothing to read: the raw value keeps its last
    // reading and the variable keeps the error of its handle request.
    if (!handle)
        return variableError;
    ads_error = AdsSyncReadReq(&ams_address, Bench::ValueByHandleGroup, handle, sizeof(raw), &raw);
    noteError(variableError, ads_error);
    return ads_error;
}

void ads::noteError(int32_t &variableError, int32_t result)
{
    if (variableError == result)
        return;
    variableError = result;
    emit linkStateChanged();
}

bool ads::isLinkUp() const
{
    return m_forceError == 0 && m_forceExtError == 0 && m_stretchError == 0;
}

QString ads::linkStatusText() const
{
    if (address_status != 0)
        return tr("PLC not reachable: no answer from the ADS router (ADS error %1); "
                  "the read-outs show the last values read, not live ones")
            .arg(formatResult(address_status));
    const QString target = tr("PLC %1:%2").arg(formatNetId(ams_address.netId)).arg(ams_address.port);
    if (isLinkUp())
        return tr("%1 connected").arg(target);

    const int32_t errors[] = { m_forceError, m_forceExtError, m_stretchError };
    const QString names[] = { force_name, force_ext_name, stretch_name };
    if (errors[0] != 0 && errors[0] == errors[1] && errors[0] == errors[2])
        return tr("%1 not reachable (ADS error %2): the read-outs show the last values read, not live ones")
            .arg(target, formatResult(errors[0]));

    QStringList failing;
    for (int i = 0; i < 3; ++i) {
        if (errors[i] != 0)
            failing << tr("%1 (ADS error %2)").arg(names[i], formatResult(errors[i]));
    }
    return tr("%1 connected, but not readable: %2; their read-outs show the last values read, not live ones")
        .arg(target, failing.join(QStringLiteral(", ")));
}

double ads::stretchMillimetres() const
{
    return (stretch_raw - stretch_sensor_zeropoint) / Bench::StretchCountsPerMm;
}

double ads::getRealForce()
{
    readRaw(force_handle, force_raw, m_forceError);
    return kohdistus_arvo - force_raw * kulmakerroin * internal_kerroin;
}

double ads::getRealStretch()
{
    readRaw(stretch_handle, stretch_raw, m_stretchError);
    return stretchMillimetres();
}

double ads::getRealForceExt()
{
    readRaw(force_ext_handle, force_ext_raw, m_forceExtError);
    return (force_ext_raw + force_ext_sensor_zeropoint) * external_kerroin;
}

void ads::sensoralignment()
{
    QMessageBox question(QMessageBox::Warning, tr("Zeropoint setter"),
                         tr("Do you really want to set\nnew zeropoint value to current position?"),
                         QMessageBox::Yes | QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;

    const int32_t stretchResult = readRaw(stretch_handle, stretch_raw, m_stretchError);
    const int32_t forceExtResult = readRaw(force_ext_handle, force_ext_raw, m_forceExtError);
    if (stretchResult != 0 || forceExtResult != 0) {
        // A zero point taken from an old reading would shift every later
        // measurement, so nothing is changed unless both values are live.
        QMessageBox failure(QMessageBox::Warning, tr("Zeropoint setter"),
                            tr("The zero points were not set: the PLC could not be read (ADS error %1).")
                                .arg(formatResult(stretchResult != 0 ? stretchResult : forceExtResult)));
        failure.exec();
        return;
    }

    stretch_sensor_zeropoint = stretch_raw;
    force_ext_sensor_zeropoint = -force_ext_raw;
    emit sendstretchzeropoints(QString::fromLatin1(SettingKeys::StretchSensorZeropoint), stretch_sensor_zeropoint);
    emit sendforceextzeropoints(QString::fromLatin1(SettingKeys::ForceExtSensorZeropoint), force_ext_sensor_zeropoint);
}

void ads::force_ext_kalib(int punnus)
{
    constexpr int SampleCount = 10;
    int sum = 0;
    bool allRead = true;
    for (int i = 0; i < SampleCount; ++i) {
        const int32_t result = readRaw(force_ext_handle, force_ext_raw, m_forceExtError);
        allRead = allRead && result == 0;
        qDebug() << force_ext_raw;
        sum += force_ext_raw;
    }
    const double average = sum / double(SampleCount);

    // An average of stale readings is no calibration sample: it is reported
    // as not ready and does not replace the previous one.
    if (allRead && forcekalib_dialog) {
        if (punnus == 1)
            forcekalib_dialog->arvo1 = average;
        else if (punnus == 2)
            forcekalib_dialog->arvo2 = average;
    }
    emit force_ext_ready(allRead, punnus);
}

void ads::sensor_test_data()
{
    readRaw(force_ext_handle, force_ext_raw, m_forceExtError);
    readRaw(force_handle, force_raw, m_forceError);
    readRaw(stretch_handle, stretch_raw, m_stretchError);
    // Truncation toward zero, as the raw read-out of the position sensor shows it.
    const int relativeStretch = int(stretch_raw - stretch_sensor_zeropoint);
    emit sendsensortestdata(force_raw, force_ext_raw + Bench::ExternalRawOffset, relativeStretch);
    emit sendsensorteststretch(stretchMillimetres());
}

void ads::startSensortest()
{
    // Nothing refers to a replaced dialog again, so it is released here.
    delete sensortest_dialog;
    sensortest_dialog = new sensor_test(0);
    connect(sensortest_dialog, SIGNAL(exec_data_get()), this, SLOT(sensor_test_data()));
    connect(this, SIGNAL(sendsensortestdata(int,int,int)), sensortest_dialog, SLOT(receiveSensordata(int,int,int)));
    connect(this, SIGNAL(sendsensorteststretch(double)), sensortest_dialog, SLOT(receiveStretchMm(double)));
    emit sensorteststarted();
    sensortest_dialog->exec();
}

void ads::startforcekalib()
{
    delete forcekalib_dialog;
    forcekalib_dialog = new force_kalibration(0);
    connect(this, SIGNAL(force_ext_ready(bool,int)), forcekalib_dialog, SLOT(calibrationdone(bool,int)));
    emit forcekalibstarted();
    forcekalib_dialog->exec();
}
