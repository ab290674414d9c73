/*
 * Sets up, in the order they depend on each other, a folder with calibration settings, a simulator
 * holding pinned readings, and the main window, then ends them in reverse. setUpBench() must
 * succeed before pin() or openWindow() is used, since both rely on what it creates.
 */
#include "windowsuite.h"

#include "adsclient.h"
#include "benchconstants.h"
#include "mainwindow.h"

#include <QFile>

namespace {

const char PlainCalibration[] = "[General]\n"
                                "external_kerroin=1\n"
                                "internal_kerroin=-1\n"
                                "kulmakerroin=1\n"
                                "kohdistus_arvo=0\n"
                                "force_sensor_zeropoint=0\n"
                                "stretch_sensor_zeropoint=0\n"
                                "force_ext_sensor_zeropoint=0\n";

}

bool WindowSuite::setUpBench(int force, int stretch, int forceExt)
{
    m_dir.reset(new ScopedWorkDir);
    QFile ini(m_dir->filePath(QStringLiteral("settings.ini")));
    // sizeof counts the terminating null, hence the minus one. The text is flushed when ini is
    // destroyed on return at the latest, so open the window after that.
    if (!ini.open(QIODevice::WriteOnly)
        || ini.write(PlainCalibration) != qint64(sizeof PlainCalibration - 1))
        return false;
    BenchSimulator::Options options;
    options.realTime = false;
    m_fixture.reset(new BenchSimFixture(options));
    if (!m_fixture->isReady())
        return false;
    pin(Bench::ForceSymbol, force);
    pin(Bench::StretchSymbol, stretch);
    pin(Bench::ForceExtSymbol, forceExt);
    return true;
}

void WindowSuite::openWindow()
{
    if (m_window)
        closeWindow();
    m_window.reset(new MainWindow);
}

void WindowSuite::closeWindow()
{
    m_window.reset();
    AdsPortClose();
}

void WindowSuite::tearDown()
{
    closeWindow();
    m_fixture.reset();
    m_dir.reset();
}

void WindowSuite::pin(const char *symbol, int raw)
{
    m_fixture->simulator().pinRaw(symbol, int16_t(raw));
}
