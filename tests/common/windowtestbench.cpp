/*
 * Offers the pieces of a whole-window test as free functions: write the calibration into a folder,
 * start a simulator with pinned readings, and end the window. The caller owns the objects and
 * keeps their order.
 */
#include "windowtestbench.h"

#include "adsclient.h"
#include "benchconstants.h"
#include "mainwindow.h"

#include <QFile>

namespace WindowTestBench {

const char PlainCalibration[] = "[General]\n"
                                "external_kerroin=1\n"
                                "internal_kerroin=-1\n"
                                "kulmakerroin=1\n"
                                "kohdistus_arvo=0\n"
                                "force_sensor_zeropoint=0\n"
                                "stretch_sensor_zeropoint=0\n"
                                "force_ext_sensor_zeropoint=0\n";

bool writePlainCalibration(const ScopedWorkDir &dir)
{
    QFile ini(dir.filePath(QStringLiteral("settings.ini")));
    // The size leaves out the terminating null, so a short write gives false.
    return ini.open(QIODevice::WriteOnly) && ini.write(PlainCalibration) == qint64(sizeof PlainCalibration - 1);
}

std::unique_ptr<BenchSimFixture> startStillBench(int force, int stretch, int forceExt)
{
    BenchSimulator::Options options;
    options.realTime = false;
    std::unique_ptr<BenchSimFixture> fixture(new BenchSimFixture(options));
    // A fixture that is not ready is still returned, with nothing pinned, so the caller has to
    // check isReady().
    if (fixture->isReady()) {
        fixture->simulator().pinRaw(Bench::ForceSymbol, int16_t(force));
        fixture->simulator().pinRaw(Bench::StretchSymbol, int16_t(stretch));
        fixture->simulator().pinRaw(Bench::ForceExtSymbol, int16_t(forceExt));
    }
    return fixture;
}

void closeWindow(std::unique_ptr<MainWindow> &window)
{
    window.reset();
    AdsPortClose();
}

}
