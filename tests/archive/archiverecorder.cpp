// Records into the archive of the working directory given as argument, one
// row per 20 ms as the window does, and says on stdout which rows it has
// handed to the writer. The kill test ends it with SIGKILL.

#include "archiveconfig.h"
#include "archiveservice.h"
#include "archivewriter.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdio>

// The values of row k, which the test recomputes.
TestRows recorderRow(int k)
{
    TestRows row;
    row.force << 100.0 + k;
    row.stretch << k * 0.01;
    row.forceExt << (k % 2 ? std::nan("") : -double(k));
    return row;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    ArchiveService service(ArchiveConfig::local(app.arguments().at(1)));
    ArchiveWriter *writer = service.writer();
    TestInfo info;
    info.bench = QStringLiteral("127.0.0.1.1.1");
    info.specimen.id = QStringLiteral("KILL-1");
    QMetaObject::invokeMethod(writer, "startTest", Q_ARG(TestInfo, info));

    int next = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        QMetaObject::invokeMethod(writer, "appendRows", Q_ARG(int, next),
                                  Q_ARG(TestRows, recorderRow(next)));
        std::printf("%d\n", next);
        std::fflush(stdout);
        ++next;
    });
    tick.start(20);
    return app.exec();
}
