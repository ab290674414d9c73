#ifndef BENCHSIMFIXTURE_H
#define BENCHSIMFIXTURE_H

#include "benchsimulator.h"

#include <QString>

// A bench simulator on an ephemeral loopback port, and an "ads.ini" in the
// current working directory that points the ADS client at it as its local
// router. Create it inside a ScopedWorkDir.
class BenchSimFixture
{
public:
    BenchSimFixture();
    explicit BenchSimFixture(const BenchSimulator::Options &options);

    // Started and "ads.ini" written.
    bool isReady() const { return m_ready; }
    BenchSimulator &simulator() { return m_simulator; }
    uint16_t port() const { return m_simulator.port(); }

    // Rewrites "ads.ini" with the simulator's port; extraLines are appended
    // as they stand (e.g. "[client]\ntimeout_ms=50\n").
    bool writeAdsIni(const QString &extraLines = QString()) const;

private:
    static BenchSimulator::Options loopbackEphemeral();

    BenchSimulator m_simulator;
    bool m_ready = false;
};

#endif
