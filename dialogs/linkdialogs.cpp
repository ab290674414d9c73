/*
 * Creates the sensor test and force calibration dialogs and wires them to the PLC link. Each open
 * call replaces the previous dialog of its kind, and the matching run call executes it modally, so
 * open has to come before run.
 */
#include "linkdialogs.h"

#include "ads.h"
#include "force_kalibration.h"
#include "sensor_test.h"

LinkDialogs::LinkDialogs(ads *link)
    : forcekalib_dialog(nullptr),
      sensortest_dialog(nullptr),
      m_link(link)
{
}

LinkDialogs::~LinkDialogs()
{
    delete forcekalib_dialog;
    delete sensortest_dialog;
}

void LinkDialogs::openSensorTest()
{
    // Nothing refers to a replaced dialog again, so it is released here.
    delete sensortest_dialog;
    sensortest_dialog = new sensor_test(0);
    QObject::connect(sensortest_dialog, SIGNAL(exec_data_get()), m_link, SLOT(sensor_test_data()));
    QObject::connect(m_link, SIGNAL(sendsensortestnewtons(double,double)), sensortest_dialog,
                     SLOT(receiveNewtons(double,double)));
    QObject::connect(m_link, SIGNAL(sendsensortestdata(int,int,int)), sensortest_dialog,
                     SLOT(receiveSensordata(int,int,int)));
    QObject::connect(m_link, SIGNAL(sendsensorteststretch(double)), sensortest_dialog,
                     SLOT(receiveStretchMm(double)));
}

void LinkDialogs::runSensorTest()
{
    sensortest_dialog->exec();
}

void LinkDialogs::openForceCalibration()
{
    // Deleting the old dialog also drops its connection, so a sample's result is not handled
    // twice. On the first call the pointer is null and the delete does nothing.
    delete forcekalib_dialog;
    forcekalib_dialog = new force_kalibration(0);
    QObject::connect(m_link, SIGNAL(force_ext_ready(bool,int)), forcekalib_dialog,
                     SLOT(calibrationdone(bool,int)));
}

void LinkDialogs::runForceCalibration()
{
    forcekalib_dialog->exec();
}

void LinkDialogs::takeCalibrationAverage(int punnus, double average)
{
    // An average arriving before any calibration was opened is dropped. Storing one does not
    // display it; calibrationdone() does that.
    if (!forcekalib_dialog)
        return;
    if (punnus == 1)
        forcekalib_dialog->arvo1 = average;
    else if (punnus == 2)
        forcekalib_dialog->arvo2 = average;
}
