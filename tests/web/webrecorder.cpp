// Records into the archive of the working directory given as argument (the
// file, or the server its archive.ini names), one row per 20 ms as the window
// does, until it is ended: the second process beside tensimo-web.

#include "archiveconfig.h"
#include "archiveservice.h"
#include "archivewriter.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 3)
        return 2;
    ArchiveConfig config;
    QString error;
    if (!ArchiveConfig::load(app.arguments().at(1), &config, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ArchiveService service(config);
    ArchiveWriter *writer = service.writer();
    TestInfo info;
    info.bench = app.arguments().at(2);
    info.started = QDateTime::currentDateTimeUtc();
    info.specimen.id = QStringLiteral("LIVE-1");
    QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));

    int next = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        TestRows row;
        row.force << 1000.0 * std::sin(next / 500.0) + 1000.0;
        row.stretch << next * 0.001;
        row.forceExt << std::nan("");
        QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, next), Q_ARG(TestRows, row));
        ++next;
    });
    tick.start(20);
    return app.exec();
}
