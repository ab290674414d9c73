#include "testmethodlookup.h"

#include "methodseriesstore.h"
#include "testarchive.h"

#include <QDir>

ResultSettings TestMethodLookup::resultSettings(const ArchiveCommandContext &context)
{
    ResultSettings settings(
        QDir(context.workDir).filePath(QString::fromLatin1(ResultSettings::FileName)));
    if (!settings.load())
        context.err << QStringLiteral("\"%1\" cannot be read; the default result settings apply.")
                           .arg(settings.filePath())
                    << '\n';
    return settings;
}

bool TestMethodLookup::methodOf(ArchiveCommandContext &context, TestArchive &archive,
                                const TestInfo &info, TestMethod *method)
{
    if (info.methodId <= 0) {
        *method = TestMethod::fromResultSettings(QString(), resultSettings(context));
        return true;
    }
    MethodSeriesStore &store = *archive.methodsAndSeries();
    if (store.method(info.methodId, info.methodVersion, method))
        return true;
    context.err << QStringLiteral("Test %1 ran under version %2 of method %3, which the archive "
                                  "cannot give%4")
                       .arg(info.id)
                       .arg(info.methodVersion)
                       .arg(info.methodId)
                       .arg(store.lastError().isEmpty() ? QStringLiteral(".")
                                                        : QStringLiteral(": ") + store.lastError())
                << '\n';
    return false;
}

bool TestMethodLookup::methodOf(ArchiveCommandContext &context, const TestInfo &info,
                                TestMethod *method)
{
    TestArchive archive(QStringLiteral("tensimo-archive method"));
    if (info.methodId > 0 && !context.openArchive(&archive))
        return false;
    return methodOf(context, archive, info, method);
}
