// tensimo-archive series list|new|add|invalidate|validate|show|export|report

#include "archivestore.h"
#include "methodseriesstore.h"
#include "resultcalculator.h"
#include "resultsjson.h"
#include "seriesjson.h"
#include "seriesreport.h"
#include "seriestable.h"
#include "auditentry.h"
#include "signaturestore.h"
#include "subcommand.h"
#include "testarchive.h"

#include <QCommandLineParser>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <memory>

namespace {

// Carries out the actions of the series command: runSeries() picks a function from a table, and
// that function parses its own arguments, opens the archive and works through the archive's
// MethodSeriesStore. Actions that change something ask actingUser() for a permission first and
// write an audit entry after the change. The reading ones build a SeriesEvaluation with evaluate()
// and take their lines, JSON, csv or PDF from it. Arguments are checked before the archive is
// opened, and helpers print their own errors, so that callers only pass on an exit code or a null.
const QCommandLineOption JsonOption(QStringLiteral("json"), QStringLiteral("Write JSON."));
// Shared by add, invalidate and validate. Left out, its value is an empty string, which is passed
// to the store all the same.
const QCommandLineOption CorrectionOption(
    QStringLiteral("correction"),
    QStringLiteral("Why a released series or test is changed: the change clears its release."),
    QStringLiteral("REASON"));

// Says how to go on when a change was refused as one to something released.
int refusedChange(ArchiveCommandContext &context, const QString &message, bool released)
{
    context.err << message << '\n';
    // The hint appears only when the store says the release was the cause; for other errors
    // --correction would not help.
    if (released)
        context.err << "Give --correction REASON to correct it.\n";
    return ExitFailure;
}

// Parses and checks the number of positional arguments, action by action. A negative most means no
// upper limit: add passes 2 and -1, so a series and one or more tests are accepted, while list
// passes 0 and 0 and refuses any argument.
bool parseAction(ArchiveCommandContext &context, QCommandLineParser &parser, int least, int most,
                 int *exitCode)
{
    // Here parse() has already set the exit code; only the wrong count below sets ExitUsage
    // itself.
    if (!context.parse(parser, exitCode))
        return false;
    const int count = parser.positionalArguments().size();
    if (count >= least && (most < 0 || count <= most))
        return true;
    context.err << QStringLiteral("Usage: tensimo-archive %1").arg(context.synopsis) << '\n';
    *exitCode = ExitUsage;
    return false;
}

// Returns the exit code, so that an action can print its error and end in one statement.
int failed(ArchiveCommandContext &context, const QString &message)
{
    context.err << message << '\n';
    return ExitFailure;
}

// A series with its method's versions and its tests, judged.
std::unique_ptr<SeriesEvaluation> evaluate(ArchiveCommandContext &context, MethodSeriesStore &store,
                                           const MethodSeriesStore::SeriesInfo &series)
{
    TestMethod current;
    QVector<SeriesMember> members;
    // The || stops at the first failure, so lastError() still belongs to the call that failed.
    if (!store.method(series.methodId, 0, &current) || !store.members(series.id, &members)) {
        context.err << QStringLiteral("The series \"%1\" cannot be read: %2")
                           .arg(series.name, store.lastError())
                    << '\n';
        return nullptr;
    }
    return std::make_unique<SeriesEvaluation>(members, store.versions(series.methodId), current);
}

// Fills series or explains on the error stream why it could not, so callers print nothing more.
bool findSeries(ArchiveCommandContext &context, MethodSeriesStore &store, const QString &name,
                MethodSeriesStore::SeriesInfo *series)
{
    if (store.series(name, series))
        return true;
    // An empty lastError() means that the lookup worked but found nothing. Any other text is a
    // failure of the store and is shown instead of claiming that the series does not exist.
    context.err << (store.lastError().isEmpty()
                        ? QStringLiteral("There is no series \"%1\".").arg(name)
                        : store.lastError())
                << '\n';
    return false;
}

// Judges each series in turn, because the verdict comes from its tests and method and not from the
// list itself.
int runList(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists the series, newest first, one a line: name, method, tests, verdict "
        "(pass, fail or empty; separated by tabs)."));
    parser.addOption(JsonOption);
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 0, 0, &exitCode))
        return exitCode;
    TestArchive archive(QStringLiteral("tensimo-archive series"));
    if (!context.openArchive(&archive))
        return ExitFailure;
    MethodSeriesStore &store = *archive.methodsAndSeries();
    const QVector<MethodSeriesStore::SeriesInfo> all = store.series();
    // series() returns a plain list, and an empty one is a valid answer; only lastError() tells an
    // archive without series from a failed read.
    if (!store.lastError().isEmpty())
        return failed(context, store.lastError());
    QJsonArray array;
    for (const MethodSeriesStore::SeriesInfo &series : all) {
        // One unreadable series ends the whole listing with a failure. In text mode the lines
        // before it are already out; with --json nothing has been printed, since the array is
        // written after the loop.
        const std::unique_ptr<SeriesEvaluation> evaluation = evaluate(context, store, series);
        if (!evaluation)
            return ExitFailure;
        if (parser.isSet(JsonOption)) {
            // The version is that of the evaluation's current method, which SeriesInfo is not
            // asked for; the time is written in UTC.
            array.append(QJsonObject{
                {QStringLiteral("name"), series.name},
                {QStringLiteral("method"), series.methodName},
                {QStringLiteral("method_version"), evaluation->current().version},
                {QStringLiteral("created"), ArchiveStore::isoUtc(series.created)},
                {QStringLiteral("tests"), series.tests},
                {QStringLiteral("pass"), SeriesJson::verdict(evaluation->verdict())}});
            continue;
        }
        context.out << series.name << '\t' << series.methodName << '\t' << series.tests << '\t'
                    << SeriesEvaluation::verdictName(evaluation->verdict()) << '\n';
    }
    // An archive without series gives an empty JSON array here, so a reader still gets a valid
    // document; the text form prints nothing.
    if (parser.isSet(JsonOption))
        context.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return ExitOk;
}

// Creates an empty series; tests are put into it later with add.
int runNew(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Starts a series under a method."));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The series."));
    const QCommandLineOption method(QStringLiteral("method"), QStringLiteral("Its method."),
                                    QStringLiteral("NAME"));
    parser.addOption(method);
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 1, 1, &exitCode))
        return exitCode;
    // parseAction() counts only positional arguments, so a required option has to be checked
    // separately.
    if (!parser.isSet(method)) {
        context.err << "series new needs --method NAME.\n";
        return ExitUsage;
    }
    TestArchive archive(QStringLiteral("tensimo-archive series"));
    if (!context.openArchive(&archive))
        return ExitFailure;
    QString who;
    // Creating a series takes the same permission as adding tests to it. The user name is kept for
    // the audit entry.
    if (!context.actingUser(archive.database(), AccountRole::Permission::RecordTests, &who))
        return ExitFailure;
    MethodSeriesStore &store = *archive.methodsAndSeries();
    TestMethod m;
    // The user gives the method by name, but createSeries() wants its id. As in findSeries(), an
    // empty lastError() means that there is no such method.
    if (!store.method(parser.value(method), 0, &m))
        return failed(context, store.lastError().isEmpty()
                                   ? QStringLiteral("There is no method \"%1\".").arg(parser.value(method))
                                   : store.lastError());
    // createSeries() returns the new id, and 0 stands for failure.
    if (store.createSeries(parser.positionalArguments().first(), m.id) == 0)
        return failed(context, store.lastError());
    // The exit code depends on the audit entry as well: a series that was created but could not be
    // recorded there ends in ExitFailure.
    return context.audit(archive.database(), who, AuditEntry::Series,
                         parser.positionalArguments().first(), QStringLiteral("created"),
                         m.name)
        ? ExitOk
        : ExitFailure;
}

// Stores the test's results under the series' method when it has none, so
// the series opens without computing them from the rows.
bool giveResults(ArchiveCommandContext &context, TestArchive &archive, const TestInfo &info,
                 const TestMethod &method)
{
    QByteArray stored;
    // Read first because the decision below needs to know whether results are already stored.
    if (!archive.loadResults(info.id, &stored))
        return false;
    // Only a notice, and the test is still added. A methodId of 0 means that the test has no
    // method, so there is nothing to compare.
    if (info.methodId > 0 && info.methodId != method.id)
        context.err << QStringLiteral("Test %1 ran under another method; the series judges it by "
                                      "its own.")
                           .arg(info.id)
                    << '\n';
    // A test still recording gets its results when it ends.
    if (info.state == TestInfo::State::Recording || (info.methodId > 0 && !stored.isEmpty()))
        return true;
    // Results and method are the test's own: a released one keeps them.
    bool released = false;
    // Asked only once it is clear that something would be written; a test that needs nothing never
    // gets this far.
    if (!SignatureStore(archive.database()).released(AuditEntry::Test, info.uuid, &released))
        return false;
    // Returning true leaves the test as it is and lets runAdd() go on to add it; a false would
    // stop the command.
    if (released) {
        context.err << QStringLiteral("Test %1 is released and has no results under a method: "
                                      "they are not computed for it.")
                           .arg(info.id)
                    << '\n';
        return true;
    }
    // info came from loadInfo() and brings no rows, so the test is loaded in full, and only when
    // there is something to compute.
    TestInfo loaded;
    TestRows rows;
    if (!archive.loadTest(info.id, &loaded, &rows))
        return false;
    // Reached by tests that are neither recording nor released and lack results or a method. A
    // test with stored results but a methodId of 0 is therefore computed anew, under the method it
    // is about to get.
    const TestResults results =
        ResultCalculator::compute(rows, method.evaluated(loaded.specimen), method.options);
    // The method is set only after the results are stored, because && stops at a failure: a test
    // does not get the method without its results. A test that already has a method keeps it.
    return archive.storeResults(info.id, QJsonDocument(ResultsJson::toJson(results))
                                             .toJson(QJsonDocument::Compact))
           && (info.methodId > 0 || archive.setMethod(info.id, method.id, method.version));
}

// Takes the tests in the order given. Each one gets its results if needed, then its place in the
// series, then its audit entry, before the next is begun.
int runAdd(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds tests to a series, numbered on from its last specimen. A test without a method "
        "gets the series' method, and its results are computed with it and stored."));
    parser.addPositionalArgument(QStringLiteral("SERIES"), QStringLiteral("The series."));
    parser.addPositionalArgument(QStringLiteral("TEST_ID"), QStringLiteral("Tests, as list gives them."),
                                 QStringLiteral("TEST_ID..."));
    parser.addOption(CorrectionOption);
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 2, -1, &exitCode))
        return exitCode;
    // All ids are read before the archive is opened, so a typing error in the third one stops the
    // command before the first test is added. mid(1) skips the name of the series.
    QVector<qint64> ids;
    for (const QString &text : parser.positionalArguments().mid(1)) {
        qint64 id = 0;
        if (!context.testId(text, &id))
            return ExitUsage;
        ids << id;
    }
    TestArchive archive(QStringLiteral("tensimo-archive series"));
    if (!context.openArchive(&archive))
        return ExitFailure;
    QString who;
    if (!context.actingUser(archive.database(), AccountRole::Permission::RecordTests, &who))
        return ExitFailure;
    MethodSeriesStore &store = *archive.methodsAndSeries();
    MethodSeriesStore::SeriesInfo series;
    TestMethod method;
    if (!findSeries(context, store, parser.positionalArguments().first(), &series))
        return ExitFailure;
    // Loaded once for all tests: giveResults() computes with it and writes its id and version to
    // tests without a method.
    if (!store.method(series.methodId, 0, &method))
        return failed(context, store.lastError());
    for (qint64 id : ids) {
        TestInfo info;
        int number = 0;
        // Results come before membership, so that a test is in the series only after its results
        // were dealt with.
        if (!archive.loadInfo(id, &info) || !giveResults(context, archive, info, method))
            return failed(context, archive.errorString());
        // number receives the specimen number given by the store. The user and the reason for a
        // correction go along, and a refusal because of a release is told apart through
        // refusedAsReleased().
        if (!store.addTest(series.id, info.uuid, &number, {who, parser.value(CorrectionOption)}))
            return refusedChange(context, QStringLiteral("Test %1: %2").arg(id).arg(store.lastError()),
                                 store.refusedAsReleased());
        // Printed once the test is in the series. The loop ends at the first failure, so the lines
        // show which tests were added before it.
        context.out << id << '\t' << number << '\n';
        if (!context.audit(archive.database(), who, AuditEntry::Series, series.name,
                           QStringLiteral("test added"), info.uuid))
            return ExitFailure;
    }
    return ExitOk;
}

// Serves invalidate and validate, which differ in the reason, the flag given to the store and the
// wording of the audit entry.
int validity(ArchiveCommandContext &context, bool valid)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        valid ? QStringLiteral("Counts a test marked invalid again.")
              : QStringLiteral("Marks a test of the series invalid: it stays in the series, "
                               "shown with the reason, out of the statistics."));
    parser.addPositionalArgument(QStringLiteral("SERIES"), QStringLiteral("The series."));
    parser.addPositionalArgument(QStringLiteral("TEST_ID"), QStringLiteral("The test."));
    const QCommandLineOption reason(QStringLiteral("reason"), QStringLiteral("Why it is invalid."),
                                    QStringLiteral("TEXT"));
    // Declared only for invalidate, so validate rejects --reason as an unknown option. The code
    // below must not ask for its value when valid is true, because QCommandLineParser warns about
    // options it was not given.
    if (!valid)
        parser.addOption(reason);
    parser.addOption(CorrectionOption);
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 2, 2, &exitCode))
        return exitCode;
    // A reason of blanks alone counts as none. The trimming is for this check only; the reason is
    // stored as it was typed.
    if (!valid && parser.value(reason).trimmed().isEmpty()) {
        context.err << "series invalidate needs --reason TEXT.\n";
        return ExitUsage;
    }
    qint64 id = 0;
    if (!context.testId(parser.positionalArguments().at(1), &id))
        return ExitUsage;
    TestArchive archive(QStringLiteral("tensimo-archive series"));
    if (!context.openArchive(&archive))
        return ExitFailure;
    QString who;
    // Both directions need this permission, which is not the one for adding tests.
    if (!context.actingUser(archive.database(), AccountRole::Permission::InvalidateTests, &who))
        return ExitFailure;
    MethodSeriesStore &store = *archive.methodsAndSeries();
    MethodSeriesStore::SeriesInfo series;
    TestInfo info;
    if (!findSeries(context, store, parser.positionalArguments().first(), &series))
        return ExitFailure;
    // The store knows the members of a series by uuid, so the id from the command line is
    // translated first.
    if (!archive.loadInfo(id, &info))
        return failed(context, archive.errorString());
    // An empty reason goes with valid, since the test counts again.
    if (!store.setValidity(series.id, info.uuid, valid, valid ? QString() : parser.value(reason),
                           {who, parser.value(CorrectionOption)}))
        return refusedChange(context, QStringLiteral("Test %1: %2").arg(id).arg(store.lastError()),
                             store.refusedAsReleased());
    // Recorded under the test, with the series as a detail; add does it the other way round, under
    // the series with the test's uuid. Whoever searches the audit entries has to look under both.
    return context.audit(archive.database(), who, AuditEntry::Test, info.uuid,
                         valid ? QStringLiteral("marked valid") : QStringLiteral("marked invalid"),
                         series.name, valid ? QString() : parser.value(reason))
        ? ExitOk
        : ExitFailure;
}

int runInvalidate(ArchiveCommandContext &context)
{
    return validity(context, false);
}

int runValidate(ArchiveCommandContext &context)
{
    return validity(context, true);
}

// The series of the first argument, judged; null after saying why.
std::unique_ptr<SeriesEvaluation> namedSeries(ArchiveCommandContext &context, TestArchive &archive,
                                              const QString &name)
{
    // Opens the caller's archive instead of one of its own, because runReport() still reads from
    // it after the evaluation. It must therefore be passed in unopened.
    if (!context.openArchive(&archive))
        return nullptr;
    MethodSeriesStore &store = *archive.methodsAndSeries();
    MethodSeriesStore::SeriesInfo series;
    if (!findSeries(context, store, name, &series))
        return nullptr;
    return evaluate(context, store, series);
}

// Prints one evaluation either as a JSON object or as a table; both take the verdict from the same
// SeriesEvaluation.
int runShow(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Shows a series: its method and version, each test with its validity, results and "
        "verdict, the statistics of each result and the series' verdict."));
    parser.addPositionalArgument(QStringLiteral("SERIES"), QStringLiteral("The series."));
    parser.addOption(JsonOption);
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 1, 1, &exitCode))
        return exitCode;
    TestArchive archive(QStringLiteral("tensimo-archive series"));
    const QString name = parser.positionalArguments().first();
    const std::unique_ptr<SeriesEvaluation> evaluation = namedSeries(context, archive, name);
    if (!evaluation)
        return ExitFailure;
    // The name is passed separately, since the evaluation is built from members and method
    // versions and is not given the name.
    if (parser.isSet(JsonOption)) {
        context.out << QJsonDocument(SeriesJson::toJson(name, *evaluation)).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    const SeriesTable table(*evaluation);
    context.out << name << '\n'
                << QStringLiteral("method: %1, version %2")
                       .arg(evaluation->current().name)
                       .arg(evaluation->current().version)
                << '\n';
    context.out << table.header().join(QLatin1Char('\t')) << '\n';
    // Header, specimens and statistics all come from the same SeriesTable and are joined with
    // tabs, so that their columns can be read together.
    for (int i = 0; i < table.rowCount(); ++i)
        context.out << table.row(i).join(QLatin1Char('\t')) << '\n';
    for (SeriesTable::Statistic s : SeriesTable::statistics())
        context.out << table.statisticsRow(s).join(QLatin1Char('\t')) << '\n';
    context.out << "series: " << SeriesEvaluation::verdictName(evaluation->verdict()) << '\n';
    return ExitOk;
}

// QSaveFile writes to a temporary file and puts it in place only on commit(), so a failure on the
// way leaves an existing file of that name as it was.
bool writeFile(ArchiveCommandContext &context, const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The order is fixed: open, write, commit. A write that takes fewer bytes than it was given
    // counts as a failure and prevents the commit.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    context.err << QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString()) << '\n';
    return false;
}

// Uses the table that show prints, in its csv form, so a change to SeriesTable affects both.
int runExport(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a series as csv: one row per specimen (results rounded as the method says), "
        "then the statistics; fields separated by \";\"."));
    parser.addPositionalArgument(QStringLiteral("SERIES"), QStringLiteral("The series."));
    parser.addPositionalArgument(QStringLiteral("FILE.csv"), QStringLiteral("The file to write."));
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 2, 2, &exitCode))
        return exitCode;
    TestArchive archive(QStringLiteral("tensimo-archive series"));
    const std::unique_ptr<SeriesEvaluation> evaluation =
        namedSeries(context, archive, parser.positionalArguments().first());
    if (!evaluation)
        return ExitFailure;
    // A relative file name is taken from the directory the tool was started in.
    const QString path = QDir::current().absoluteFilePath(parser.positionalArguments().at(1));
    return writeFile(context, path, SeriesTable(*evaluation).csv()) ? ExitOk : ExitFailure;
}

// Needs more than the evaluation: the content of the report is gathered from the archive as well,
// so the archive has to stay open until that is done.
int runReport(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a series' report as PDF: method and version, every specimen's results, the "
        "statistics, the verdicts and the curves laid over each other."));
    parser.addPositionalArgument(QStringLiteral("SERIES"), QStringLiteral("The series."));
    parser.addPositionalArgument(QStringLiteral("FILE.pdf"), QStringLiteral("The file to write."));
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 2, 2, &exitCode))
        return exitCode;
    TestArchive archive(QStringLiteral("tensimo-archive series"));
    const QString name = parser.positionalArguments().first();
    const std::unique_ptr<SeriesEvaluation> evaluation = namedSeries(context, archive, name);
    if (!evaluation)
        return ExitFailure;
    const std::optional<SeriesReportContent> content = SeriesReportContent::fromArchive(archive, name, *evaluation);
    // An empty optional means that reading failed, and the reason is then in the archive's error
    // text.
    if (!content)
        return failed(context, archive.errorString());
    const QString path = QDir::current().absoluteFilePath(parser.positionalArguments().at(1));
    QString error;
    if (!SeriesReport(*content).writePdf(path, &error))
        return failed(context, QStringLiteral("The report \"%1\" cannot be written: %2").arg(path, error));
    return ExitOk;
}

int runSeries(ArchiveCommandContext &context)
{
    // Built once, at the first call. Each entry holds the action's word, its arguments, a short
    // description and its function, so a new action needs a line here and a mention in the
    // command's description below.
    static const QVector<Subcommand> actions{
        {"list", "[--json]", "Lists the series: name, method, tests, verdict.", runList},
        {"new", "NAME --method NAME", "Starts a series under a method.", runNew},
        {"add", "SERIES TEST_ID... [--correction REASON]", "Adds tests to a series.", runAdd},
        {"invalidate", "SERIES TEST_ID --reason TEXT [--correction REASON]",
         "Marks a test invalid.", runInvalidate},
        {"validate", "SERIES TEST_ID [--correction REASON]", "Counts an invalid test again.",
         runValidate},
        {"show", "SERIES [--json]", "Shows a series with its statistics.", runShow},
        {"export", "SERIES FILE.csv", "Writes a series as csv.", runExport},
        {"report", "SERIES FILE.pdf", "Writes a series' report as PDF.", runReport}};
    // The exit code of the chosen action becomes that of the command.
    return Subcommand::dispatch(context, actions);
}

// Only the word series is made a command of the tool; the actions are known to runSeries() alone.
const ArchiveCommand command("series", "ACTION ...",
                             "Series of tests: list, new, add, invalidate, validate, show, "
                             "export, report.",
                             runSeries);

}
