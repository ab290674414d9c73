#ifndef LINKDIALOGHOST_H
#define LINKDIALOGHOST_H

// The PLC link's dialogs, on the window side: the link says when one opens
// and what it measured for it, the host holds the dialog opened last.
class LinkDialogHost
{
public:
    virtual ~LinkDialogHost() = default;

    // Replaces the dialog opened last with a new one, fed by the link; not shown yet.
    virtual void openSensorTest() = 0;
    virtual void runSensorTest() = 0;
    virtual void openForceCalibration() = 0;
    virtual void runForceCalibration() = 0;
    // A weight's average of raw counts, for the calibration dialog opened last.
    virtual void takeCalibrationAverage(int punnus, double average) = 0;
};

#endif
