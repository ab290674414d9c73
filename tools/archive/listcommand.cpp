// tensimo-archive list [--json]

#include "archivecommand.h"
#include "testarchive.h"
#include "testtext.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

int runList(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists the tests, newest first, one a line: id, started, ended, state, rows, "
        "maximum force in N, specimen id (separated by tabs)."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Write a JSON array of objects instead."));
    parser.addOption(json);
    int exitCode = ExitOk;
    if (!context.parse(parser, &exitCode))
        return exitCode;
    // The parser accepts stray positional arguments, so they are refused here; "list 5" would
    // otherwise list everything as if the 5 had been understood.
    if (!parser.positionalArguments().isEmpty()) {
        context.err << "list takes no arguments.\n";
        return ExitUsage;
    }

    TestArchive archive(QStringLiteral("tensimo-archive list"));
    if (!context.openArchive(&archive))
        return ExitFailure;
    const QVector<TestInfo> tests = archive.listTests();
    // Warnings about damaged data do not make the command fail; only the error string checked next
    // does.
    context.reportDamage(&archive);
    // An archive without tests gives an empty list too, so the list's size cannot serve as the
    // error test.
    if (!archive.errorString().isEmpty()) {
        context.err << archive.errorString() << '\n';
        return ExitFailure;
    }
    if (parser.isSet(json)) {
        QJsonArray array;
        for (const TestInfo &info : tests)
            array.append(TestText::summary(info));
        context.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    for (const TestInfo &info : tests) {
        // Seven columns in the order the description gives. A test without rows has no maximum, so
        // its force column is left empty instead of showing a number, while its tab stays and the
        // specimen id remains the seventh column.
        context.out << info.id << '\t' << TestText::time(info.started) << '\t'
                    << TestText::time(info.ended) << '\t' << TestInfo::stateName(info.state)
                    << '\t' << info.rows << '\t'
                    << (info.rows > 0 ? TestText::number(info.maxForce) : QString()) << '\t'
                    << info.specimen.id << '\n';
    }
    return ExitOk;
}

const ArchiveCommand command("list", "[--json]", "Lists the tests, one a line.", runList);

}
