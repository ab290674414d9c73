/*
 * Starts a bench simulator and writes its port into "ads.ini". The simulator must be started
 * first, because with port 0 the real port is known only then.
 */
#include "benchsimfixture.h"

#include <QFile>
#include <QTextStream>

BenchSimFixture::BenchSimFixture() : BenchSimFixture(loopbackEphemeral()) {}

BenchSimFixture::BenchSimFixture(const BenchSimulator::Options &options) : m_simulator(options)
{
    m_ready = m_simulator.start() && writeAdsIni();
}

BenchSimulator::Options BenchSimFixture::loopbackEphemeral()
{
    BenchSimulator::Options options;
    options.bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free one, so fixtures running side by side do not collide.
    options.port = 0;
    return options;
}

bool BenchSimFixture::writeAdsIni(const QString &extraLines) const
{
    QFile file(QStringLiteral("ads.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "[router]\nhost=127.0.0.1\nport=" << m_simulator.port() << "\n" << extraLines;
    // The text is buffered, so a failed write shows in status() only after the flush.
    out.flush();
    return out.status() == QTextStream::Ok;
}
