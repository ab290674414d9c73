/*
 * Finds the method for a test's results: methodId above 0 points to a version in the archive,
 * anything else falls back on the settings in the working directory. Both methodOf() overloads end
 * in the same lookup and report failure on err.
 */
#include "testmethodlookup.h"

#include "testarchive.h"

#include <QDir>

ResultSettings TestMethodLookup::resultSettings(const ArchiveCommandContext &context)
{
    ResultSettings settings(
        QDir(context.workDir).filePath(QString::fromLatin1(ResultSettings::FileName)));
    // A failed load is only a warning: the settings object is still returned and used.
    if (!settings.load())
        context.err << QStringLiteral("\"%1\" cannot be read; the default result settings apply.")
                           .arg(settings.filePath())
                    << '\n';
    return settings;
}

bool TestMethodLookup::methodOf(ArchiveCommandContext &context, TestArchive &archive,
                                const TestInfo &info, TestMethod *method)
{
    // results.ini is read (and its trouble said) only for a test without a method.
    const TestMethod withoutMethod = info.methodId > 0
        ? TestMethod()
        : TestMethod::fromResultSettings(QString(), resultSettings(context));
    if (archive.methodOf(info, withoutMethod, method))
        return true;
    context.err << archive.errorString() << '\n';
    return false;
}

bool TestMethodLookup::methodOf(ArchiveCommandContext &context, const TestInfo &info,
                                TestMethod *method)
{
    // Opened only when a version has to be fetched; for methodId 0 the lookup gets an unopened
    // archive and relies on the fallback method.
    TestArchive archive(QStringLiteral("tensimo-archive method"));
    if (info.methodId > 0 && !context.openArchive(&archive))
        return false;
    return methodOf(context, archive, info, method);
}
