// Times the data export of an eight-hour recording (1 440 000 ticks at 20 ms)
// with every column present; the file is complete when the call returns.

#include "dataexport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>

#include <cmath>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);

    // 8 h × 3600 s × 50 rows a second.
    const int ticks = 1440000;
    QVector<double> force, force_ext, stretch, time, tension;
    for (int i = 0; i < ticks; ++i) {
        const double t = i * 0.02;
        force.append(1500.0 * std::sin(t / 90.0) + 0.123456 * (i % 97));
        // Derived from the force just appended, as is the tension below, so the force has to come
        // first in the loop.
        force_ext.append(force.last() * 0.98);
        stretch.append(t * 0.0083);
        time.append(t);
        tension.append(force.last() / 78.5398);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("recording.txt");
    dataexport exporter(nullptr);
    QElapsedTimer clock;
    // Started after the series are built, and read before the file is counted, so the time is that
    // of writeSeries() alone.
    clock.start();
    const bool written = exporter.writeSeries(path, force, force_ext, stretch, time, tension,
                                              1500.0, true, true, true, true);
    const double seconds = clock.nsecsElapsed() / 1e9;

    QFile file(path);
    qint64 lines = 0;
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            file.readLine();
            ++lines;
        }
    }
    std::printf("export of %d ticks (6 columns): %.3f s, %s, %lld lines, %.1f MB\n", ticks,
                seconds, written ? "written" : "FAILED", lines, file.size() / 1e6);
    // Succeeds only if the export reports success and the file holds one line more than there are
    // ticks: 1 440 001 for the header and the rows.
    return written && lines == ticks + 1 ? 0 : 1;
}
