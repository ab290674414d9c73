// tensimo-archive export ID FILE [--format tensimo|csv]

#include "archivecommand.h"
#include "savedfile.h"
#include "testarchive.h"
#include "testexport.h"

#include <QCommandLineParser>
#include <QSaveFile>

namespace {

int runExport(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a test to FILE (replacing it). tensimo: the program's data export of force "
        "against stretch, with the external column when the test has one. csv: "
        "Time[s];Force[N];Stretch[mm];ExtForce[N], every row, missing values empty."));
    parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("The test, as list gives it."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to write."));
    // The last argument is the default, so value() returns "tensimo" when the option is absent and
    // the check below needs no case for that.
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("tensimo (the default) or csv."),
                                    QStringLiteral("FORMAT"), QStringLiteral("tensimo"));
    parser.addOption(format);
    int exitCode = ExitOk;
    if (!context.parse(parser, &exitCode))
        return exitCode;
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        context.err << "export takes a test id and a file.\n";
        return ExitUsage;
    }
    const QString formatName = parser.value(format);
    // The comparison is case-sensitive, so "CSV" is refused. Everything that can be wrong with the
    // arguments is settled before the archive is opened.
    if (formatName != QLatin1String("tensimo") && formatName != QLatin1String("csv")) {
        context.err << QStringLiteral("Unknown format \"%1\": tensimo or csv.").arg(formatName)
                    << '\n';
        return ExitUsage;
    }
    qint64 id = 0;
    if (!context.testId(args.at(0), &id))
        return ExitUsage;

    TestArchive archive(QStringLiteral("tensimo-archive export"));
    if (!context.openArchive(&archive))
        return ExitFailure;
    TestInfo info;
    TestRows rows;
    const bool loaded = archive.loadTest(id, &info, &rows);
    // Comes before the test of loaded, so damage that was read around is told even when the test
    // itself could not be loaded.
    context.reportDamage(&archive);
    if (!loaded) {
        context.err << archive.errorString() << '\n';
        return ExitFailure;
    }

    // Written aside and renamed, so a failed export leaves no half file.
    QSaveFile file(args.at(1));
    QString error;
    // Carries the outcome through opening and writing. Whichever of them fails has filled in error
    // by the time the message is put together.
    bool written = file.open(QIODevice::WriteOnly);
    if (written)
        written = formatName == QLatin1String("csv")
            ? TestExport::writeAllChannels(&file, rows, &error)
            : TestExport::writeTensimo(&file, info, rows, &error);
    else
        error = file.errorString();
    // The commit is tried only after a complete write. Returning without it makes QSaveFile
    // discard its temporary file, and a file already at that path stays as it was.
    if (!written || !SavedFile::commit(&file, &error)) {
        context.err << QStringLiteral("\"%1\" cannot be written: %2").arg(args.at(1), error)
                    << '\n';
        return ExitFailure;
    }
    return ExitOk;
}

// The synopsis appears in the main help and, through the context, in this command's own help, so
// keep it in step with the options above.
const ArchiveCommand command("export", "ID FILE [--format tensimo|csv]",
                             "Writes a test to a file.", runExport);

}
