#ifndef LINKDIALOGS_H
#define LINKDIALOGS_H

#include "linkdialoghost.h"

class ads;
class force_kalibration;
class sensor_test;

// The PLC link's dialogs: each is created without a parent, fed by the link
// and run modally; the one opened last stays alive after it closes.
class LinkDialogs : public LinkDialogHost
{
public:
    explicit LinkDialogs(ads *link);
    ~LinkDialogs() override;
    LinkDialogs(const LinkDialogs &) = delete;
    LinkDialogs &operator=(const LinkDialogs &) = delete;

    void openSensorTest() override;
    void runSensorTest() override;
    void openForceCalibration() override;
    void runForceCalibration() override;
    void takeCalibrationAverage(int punnus, double average) override;

    // Null until the first one is opened.
    force_kalibration *forcekalib_dialog;
    sensor_test *sensortest_dialog;

private:
    ads *m_link;
};

#endif
