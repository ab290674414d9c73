// tensimo-archive results ID [--json] [--diameter MM | --width MM --thickness MM]
//                            [--gauge-length MM]
// tensimo-archive report ID FILE.pdf

#include "archivecommand.h"
#include "reportcontent.h"
#include "signoff.h"
#include "resultcalculator.h"
#include "resultsjson.h"
#include "testarchive.h"
#include "testmethodlookup.h"
#include "testreport.h"

#include <QCommandLineParser>
#include <QDir>
#include <QJsonDocument>
#include <QLocale>

namespace {

// With signOff, the test's signatures and audit entries as well.
bool loadTest(ArchiveCommandContext &context, const QString &connection, qint64 id, TestInfo *info,
              TestRows *rows, SignOff *signOff = nullptr)
{
    // The archive lives only as long as this call. Callers work on info, rows and signOff after it
    // is gone, so whatever they need from the database has to be read here.
    TestArchive archive(connection);
    if (!context.openArchive(&archive))
        return false;
    // The outcome is kept instead of returned at once, so that reportDamage() runs after a failed
    // load as well as after a good one.
    const bool loaded = archive.loadTest(id, info, rows);
    context.reportDamage(&archive);
    QString error = archive.errorString();
    // The sign-off is looked up by the uuid and start time that loadTest() has just filled in, so
    // it must come second; the || skips it when loading failed. A null signOff, as runResults()
    // passes, skips it too. error begins as the archive's text and is handed to ofTest() for its
    // own.
    if (!loaded || (signOff && !SignOff::ofTest(archive.database(), info->uuid, info->started, signOff, &error))) {
        context.err << error << '\n';
        return false;
    }
    return true;
}

// Reads one length option and reports a bad one itself, so callers only return ExitUsage. They
// call it only for options that are set, since a missing value would be refused like a wrong one.
bool millimetres(ArchiveCommandContext &context, const QCommandLineParser &parser,
                 const QCommandLineOption &option, double *value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(parser.value(option), &ok);
    // Both tests are needed: "abc" fails the conversion, while "0" and "-5" convert but are no
    // lengths. The C locale takes "12.5" with a point whatever the user's language settings are.
    if (ok && *value > 0)
        return true;
    context.err << QStringLiteral("--%1 takes a length in mm above 0, not \"%2\".")
                       .arg(option.names().first(), parser.value(option))
                << '\n';
    return false;
}

// Checks each option before the archive is opened, then loads the test, lays the given dimensions
// over a copy of its specimen and computes. Nothing is written back.
int runResults(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Computes a test's results from its rows and specimen, with the version of the method "
        "it ran under (a test without one: with results.ini). The options replace "
        "the specimen's dimensions for this computation only; the stored test stays as it is."));
    parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("The test, as list gives it."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print JSON."));
    const QCommandLineOption diameter(QStringLiteral("diameter"),
                                      QStringLiteral("Round specimen of this d0."), QStringLiteral("MM"));
    const QCommandLineOption width(QStringLiteral("width"),
                                   QStringLiteral("Rectangular specimen of this b0 (with --thickness)."),
                                   QStringLiteral("MM"));
    const QCommandLineOption thickness(QStringLiteral("thickness"),
                                       QStringLiteral("Rectangular specimen of this a0 (with --width)."),
                                       QStringLiteral("MM"));
    const QCommandLineOption gaugeLength(QStringLiteral("gauge-length"),
                                         QStringLiteral("Gauge length L0."), QStringLiteral("MM"));
    parser.addOptions({json, diameter, width, thickness, gaugeLength});
    int exitCode = ExitOk;
    if (!context.parse(parser, &exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 1) {
        context.err << "results takes one test id.\n";
        return ExitUsage;
    }
    qint64 id = 0;
    if (!context.testId(parser.positionalArguments().first(), &id))
        return ExitUsage;
    // Either of the two options marks the specimen as rectangular, so that the next check can
    // catch one given without the other.
    const bool rectangular = parser.isSet(width) || parser.isSet(thickness);
    // "--width 20" alone is refused because the thickness is missing, and "--diameter 10 --width
    // 20" because a specimen has one shape. With none of the three, rectangular is false and the
    // stored shape is used.
    if (rectangular && (parser.isSet(diameter) || !parser.isSet(width) || !parser.isSet(thickness))) {
        context.err << "Give either --diameter, or --width with --thickness.\n";
        return ExitUsage;
    }

    // Collects the dimensions from the command line until the stored specimen has been loaded.
    Specimen replaced;
    double value = 0;
    if (parser.isSet(diameter)) {
        if (!millimetres(context, parser, diameter, &value))
            return ExitUsage;
        replaced.shape = Specimen::Shape::Round;
        replaced.d0 = value;
    }
    if (rectangular) {
        replaced.shape = Specimen::Shape::Rectangular;
        if (!millimetres(context, parser, width, &replaced.b0)
            || !millimetres(context, parser, thickness, &replaced.a0))
            return ExitUsage;
    }
    double l0 = 0;
    if (parser.isSet(gaugeLength) && !millimetres(context, parser, gaugeLength, &l0))
        return ExitUsage;

    TestInfo info;
    TestRows rows;
    if (!loadTest(context, QStringLiteral("tensimo-archive results"), id, &info, &rows))
        return ExitFailure;
    // A copy, so that info keeps the specimen as stored.
    Specimen specimen = info.specimen;
    // Shape and all three dimensions are replaced together. For a stored rectangular specimen and
    // "--diameter 10", d0 becomes 10 and a0 and b0 go back to a new Specimen's values, so no side
    // of the old shape is mixed with the new one.
    if (parser.isSet(diameter) || rectangular) {
        specimen.shape = replaced.shape;
        specimen.d0 = replaced.d0;
        specimen.a0 = replaced.a0;
        specimen.b0 = replaced.b0;
    }
    // Independent of the shape: --gauge-length works alone or with either set of dimensions, and
    // without it the stored gauge length remains.
    if (parser.isSet(gaugeLength))
        specimen.gaugeLength = l0;

    TestMethod method;
    if (!TestMethodLookup::methodOf(context, info, &method))
        return ExitFailure;
    // The calculator gets the specimen as the method's evaluated() returns it, not the raw one.
    // The series command computes the results it stores with the same expression, so the two must
    // change together.
    const TestResults results =
        ResultCalculator::compute(rows, method.evaluated(specimen), method.options);
    if (parser.isSet(json)) {
        QJsonObject object = ResultsJson::toJson(results);
        // ResultsJson knows only the results, so the id is added here to tell which test the
        // object belongs to.
        object.insert(QStringLiteral("test_id"), id);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    for (TestResults::Quantity q : TestResults::all()) {
        const ResultValue &v = results.value(q);
        const QString unit = TestResults::unit(q);
        context.out << results.label(q) << (unit.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(unit))
                    << ": " << results.displayText(q);
        // A quantity that could not be determined still gets its line, with the reason in
        // brackets, so the number of lines does not depend on the test.
        if (!v.isDetermined())
            context.out << " (" << v.reason() << ')';
        context.out << '\n';
    }
    // The fit limits belong to the value of E, so they are left out when E was not determined.
    if (results.eGPa.isDetermined())
        context.out << QStringLiteral("E fitted between %1 and %2 MPa\n")
                           .arg(QLocale::c().toString(results.elasticLowerMPa, 'f', 1),
                                QLocale::c().toString(results.elasticUpperMPa, 'f', 1));
    return ExitOk;
}

// Takes no dimension options: the report is made from the specimen as stored. The test is read
// with its sign-off, the method is looked up, and only then is the content put together and
// written.
int runReport(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a test's report as PDF."));
    parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("The test, as list gives it."));
    parser.addPositionalArgument(QStringLiteral("FILE.pdf"), QStringLiteral("The report file."));
    int exitCode = ExitOk;
    if (!context.parse(parser, &exitCode))
        return exitCode;
    if (parser.positionalArguments().size() != 2) {
        context.err << "report takes a test id and a file name.\n";
        return ExitUsage;
    }
    qint64 id = 0;
    if (!context.testId(parser.positionalArguments().first(), &id))
        return ExitUsage;
    // Relative to the directory the tool was started in, as a shell user expects.
    const QString path = QDir::current().absoluteFilePath(parser.positionalArguments().at(1));

    TestInfo info;
    TestRows rows;
    SignOff signOff;
    // Passing signOff makes loadTest() fetch the signatures and audit entries too; if those cannot
    // be read, no report is written.
    if (!loadTest(context, QStringLiteral("tensimo-archive report"), id, &info, &rows, &signOff))
        return ExitFailure;
    const ResultSettings settings = TestMethodLookup::resultSettings(context);
    TestMethod method;
    if (!TestMethodLookup::methodOf(context, info, &method))
        return ExitFailure;
    const ReportContent content = TestReport::storedTestContent(info, rows, method, settings, signOff);
    QString error;
    if (!TestReport(content).writePdf(path, &error)) {
        // Names the absolute path, which shows where a relative file name ended up. Path and error
        // go in with one arg() call, so a "%2" in the file name is not taken for a placeholder.
        context.err << QStringLiteral("The report \"%1\" cannot be written: %2").arg(path, error) << '\n';
        return ExitFailure;
    }
    return ExitOk;
}

// Connects the word results with runResults(); the object below does the same for report and
// runReport().
const ArchiveCommand results("results",
                             "ID [--json] [--diameter MM | --width MM --thickness MM] [--gauge-length MM]",
                             "Computes a test's results; the options replace the specimen for this once.",
                             runResults);
const ArchiveCommand report("report", "ID FILE.pdf", "Writes a test's report as PDF.", runReport);

}
