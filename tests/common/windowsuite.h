#ifndef WINDOWSUITE_H
#define WINDOWSUITE_H

#include "benchsimfixture.h"
#include "scopedworkdir.h"

#include <QObject>

#include <memory>

class MainWindow;

// What the suites of the whole window stand on: a working folder with a
// calibration that reads raw counts straight as newtons (force = −raw × −1,
// stretch = raw / 116.38 mm), a simulator on loopback that does not play its
// tensile test (every value is what the test pins) and the window on them.
// A suite derives from it, sets up in init() and tears down in cleanup().
class WindowSuite : public QObject
{
protected:
    // The folder and the bench with these raw values; false when either failed.
    bool setUpBench(int force, int stretch, int forceExt);
    // A new window on the bench (the one open before is closed first).
    void openWindow();
    // Ends the window as the program's end would and closes the ADS port.
    void closeWindow();
    // The window, the bench and the folder, in that order.
    void tearDown();

    BenchSimulator &simulator() { return m_fixture->simulator(); }
    void pin(const char *symbol, int raw);

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<BenchSimFixture> m_fixture;
    std::unique_ptr<MainWindow> m_window;
};

#endif
