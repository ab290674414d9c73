// tensimo-archive show ID

#include "archivecommand.h"
#include "auditentry.h"
#include "signaturestore.h"
#include "testarchive.h"
#include "testtext.h"

#include <QCommandLineParser>

namespace {

// Refusals come in order of cost: the parser, the argument count and the id's form are settled
// before the archive is opened, so a mistyped call ends with a usage code and never touches it.
// Loading failures end with ExitFailure instead.
int runShow(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a test's metadata."));
    parser.addPositionalArgument(QStringLiteral("ID"), QStringLiteral("The test, as list gives it."));
    int exitCode = ExitOk;
    if (!context.parse(parser, &exitCode))
        return exitCode;
    qint64 id = 0;
    // Exactly one id: neither "show" alone nor "show 3 4" gets past this.
    if (parser.positionalArguments().size() != 1) {
        context.err << "show takes one test id.\n";
        return ExitUsage;
    }
    if (!context.testId(parser.positionalArguments().first(), &id))
        return ExitUsage;

    TestArchive archive(QStringLiteral("tensimo-archive show"));
    if (!context.openArchive(&archive))
        return ExitFailure;
    TestInfo info;
    if (!archive.loadInfo(id, &info)) {
        context.err << archive.errorString() << '\n';
        return ExitFailure;
    }
    context.reportDamage(&archive);
    // Loaded only to learn whether there are any: the results line says "stored" or "none", never
    // the content.
    QByteArray results;
    archive.loadResults(id, &results);

    QTextStream &out = context.out;
    const Specimen &s = info.specimen;
    // One "label: value" pair to a line. With no rows there is no maximum, so the force label
    // stays with an empty value instead of showing a number that was never measured.
    out << "id: " << info.id << '\n'
        << "uuid: " << info.uuid << '\n'
        << "started: " << TestText::time(info.started) << '\n'
        << "ended: " << TestText::time(info.ended) << '\n'
        << "state: " << TestInfo::stateName(info.state) << '\n'
        << "bench: " << info.bench << '\n'
        << "program version: " << info.programVersion << '\n'
        << "rows: " << info.rows << '\n'
        << "max force [N]: " << (info.rows > 0 ? TestText::number(info.maxForce) : QString()) << '\n'
        << "specimen: " << s.id << '\n'
        << "material: " << s.material << '\n'
        << "operator: " << s.operatorName << '\n'
        << "shape: " << Specimen::shapeName(s.shape) << '\n';
    // Only the dimensions that belong to the shape are printed. There is no default, so a shape
    // added to the enum prints no dimensions until it gets a case here.
    switch (s.shape) {
    case Specimen::Shape::Round:
        out << "d0 [mm]: " << TestText::number(s.d0) << '\n';
        break;
    case Specimen::Shape::Rectangular:
        out << "a0 [mm]: " << TestText::number(s.a0) << '\n'
            << "b0 [mm]: " << TestText::number(s.b0) << '\n';
        break;
    case Specimen::Shape::Tube:
        out << "outer diameter [mm]: " << TestText::number(s.outerDiameter) << '\n'
            << "wall [mm]: " << TestText::number(s.wall) << '\n';
        break;
    }
    // Notes may span lines, which would break the line-by-line layout, so "a\nb" is printed as "a
    // / b". The copy is needed because replace() changes the string in place and s is const.
    out << "L0 [mm]: " << TestText::number(s.gaugeLength) << '\n'
        << "notes: " << QString(s.notes).replace(QLatin1Char('\n'), QStringLiteral(" / ")) << '\n';
    for (const auto &entry : info.calibration.entries())
        out << "calibration " << entry.first << ": " << TestText::number(entry.second) << '\n';
    for (const CalibrationChange &change : info.calibrationChanges)
        out << "calibration change at row " << change.row << " (" << TestText::time(change.at)
            << "): " << change.key << " = " << TestText::number(change.value) << '\n';
    out << "results: " << (results.isEmpty() ? QStringLiteral("none") : QStringLiteral("stored"))
        << '\n';
    // Works on the archive's own database connection, so archive has to stay open until the
    // signatures are read. They are looked up by the test's uuid, not by the id typed.
    SignatureStore signatures(archive.database());
    for (const Signature &signature : signatures.signatures(AuditEntry::Test, info.uuid))
        out << "signature: " << signature.meaning << " by " << signature.signer() << " at "
            << TestText::time(signature.signedAt) << '\n';
    // Checked after the loop, since an empty list alone does not tell a failed query from an
    // unsigned test. The metadata is already written by then, so a script must look at the exit
    // code too.
    if (!signatures.lastError().isEmpty()) {
        context.err << signatures.lastError() << '\n';
        return ExitFailure;
    }
    return ExitOk;
}

// Nothing calls runShow by name; it is reached only through the pointer handed over here.
const ArchiveCommand command("show", "ID", "Shows a test's metadata.", runShow);

}
