#ifndef WINDOWTESTBENCH_H
#define WINDOWTESTBENCH_H

#include "benchsimfixture.h"
#include "scopedworkdir.h"

#include <memory>

class MainWindow;

// What the tests of the whole window stand on.
namespace WindowTestBench {

// Raw counts read straight as newtons (force = −raw × −1); stretch is raw / 116.38 mm.
extern const char PlainCalibration[];

// Writes PlainCalibration as the working folder's "settings.ini".
bool writePlainCalibration(const ScopedWorkDir &dir);
// A simulator on loopback that does not play its tensile test: every value is
// what the test pins, here force, stretch and external force.
std::unique_ptr<BenchSimFixture> startStillBench(int force, int stretch, int forceExt);
// Ends the window as the program's end would and closes the ADS port.
void closeWindow(std::unique_ptr<MainWindow> &window);

}

#endif
