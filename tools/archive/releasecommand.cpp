// tensimo-archive review TEST_ID | --series NAME [--meaning reviewed|approved]
// tensimo-archive release TEST_ID | --series NAME [--meaning reviewed|approved]

#include "archivecommand.h"
#include "auditentry.h"
#include "signaturestore.h"
#include "testarchive.h"
#include "testtext.h"

#include <QCommandLineParser>

namespace {

// Turns the review and release commands into one signing routine that differs only in the default
// meaning of the signature. sign() settles the command line before it opens the archive, then
// fills a Signature in three steps: the meaning, the object it covers, and the account that signs.
// SignatureStore::sign() does the storing, and the confirmation is printed from the same Signature
// afterwards. The order matters: the object must be found before anyone is asked to authenticate,
// and the account must be known before the store is called.
int sign(ArchiveCommandContext &context, const char *defaultMeaning)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Signs a finished test or a series electronically: a supervisor's or administrator's "
        "user name and password are asked for on the terminal (or the first lines of "
        "standard input), never taken from an argument; a wrong password counts towards the "
        "account's lock-out. The signature (who, its meaning, the time in UTC) is stored with "
        "its audit entry. A signed test or series is released: it is read-only until a "
        "correction, with a reason, clears its signatures."));
    parser.addPositionalArgument(QStringLiteral("TEST_ID"), QStringLiteral("The test, as list gives it."),
                                 QStringLiteral("[TEST_ID]"));
    const QCommandLineOption series(QStringLiteral("series"), QStringLiteral("Sign this series instead."),
                                    QStringLiteral("NAME"));
    const QCommandLineOption meaning(QStringLiteral("meaning"),
                                     QStringLiteral("What the signature means: reviewed or approved "
                                                    "(default: %1).")
                                         .arg(QLatin1String(defaultMeaning)),
                                     QStringLiteral("MEANING"), QLatin1String(defaultMeaning));
    parser.addOptions({series, meaning});
    int exitCode = ExitOk;
    // When parse() returns false the command is over, and the exit code is whatever parse() left
    // in exitCode, which starts as ExitOk.
    if (!context.parse(parser, &exitCode))
        return exitCode;
    const int ids = parser.positionalArguments().size();
    // Exactly one of TEST_ID and --series must be given. With one id and no --series the
    // comparison is true == false, so the command goes on; with neither it is false == false and
    // with both true == true, and each of these ends in the usage line.
    if (ids > 1 || (ids == 1) == parser.isSet(series)) {
        context.err << QStringLiteral("Usage: tensimo-archive %1").arg(context.synopsis) << '\n';
        return ExitUsage;
    }
    // The option's default goes through this check too, so both default meanings have to be in
    // Signature::meanings().
    if (!Signature::meanings().contains(parser.value(meaning))) {
        context.err << QStringLiteral("--meaning is one of: %1.")
                           .arg(Signature::meanings().join(QStringLiteral(", ")))
                    << '\n';
        return ExitUsage;
    }
    // Stays 0 when a series is signed; only the paths for a single test read it.
    qint64 id = 0;
    if (ids == 1 && !context.testId(parser.positionalArguments().first(), &id))
        return ExitUsage;

    TestArchive archive(QStringLiteral("tensimo-archive sign"));
    if (!context.openArchive(&archive))
        return ExitFailure;
    Signature signature;
    signature.meaning = parser.value(meaning);
    // A series is identified by its name, a test by its uuid rather than the id typed, which is
    // why the test's info has to be loaded first. The confirmation below goes back to the typed
    // id.
    if (parser.isSet(series)) {
        signature.objectType = QLatin1String(AuditEntry::Series);
        signature.objectId = parser.value(series);
    } else {
        TestInfo info;
        if (!archive.loadInfo(id, &info)) {
            context.err << archive.errorString() << '\n';
            return ExitFailure;
        }
        signature.objectType = QLatin1String(AuditEntry::Test);
        signature.objectId = info.uuid;
    }
    QString who;
    Account account;
    // Asks for the Release permission and, unlike the commands that only need a user name, also
    // takes the account, whose names go into the signature.
    if (!context.actingUser(archive.database(), AccountRole::Permission::Release, &who, &account))
        return ExitFailure;
    // actingUser() can succeed without an account, so its success alone is not enough to sign.
    if (!account.isValid()) {
        context.err << "A signature needs an account: this archive has none yet.\n";
        return ExitFailure;
    }
    signature.account = account.name;
    signature.fullName = account.fullName;
    SignatureStore store(archive.database());
    // signedAt is not set in this function. The store gets the signature by pointer, and the
    // message below reads the time only after the call has succeeded.
    if (!store.sign(&signature)) {
        context.err << store.lastError() << '\n';
        return ExitFailure;
    }
    // All five texts go into one arg() call, which replaces the placeholders in a single pass: a
    // series name containing "%4" is printed as it is.
    context.out << QStringLiteral("%1 %2 signed as %3 by %4 at %5.")
                       .arg(signature.objectType, parser.isSet(series) ? signature.objectId
                                                                       : QString::number(id),
                            signature.meaning, signature.signer(),
                            TestText::time(signature.signedAt))
                << '\n';
    return ExitOk;
}

int runReview(ArchiveCommandContext &context)
{
    return sign(context, Signature::Reviewed);
}

int runRelease(ArchiveCommandContext &context)
{
    return sign(context, Signature::Approved);
}

// Binds the word review to runReview(), which is not called by name anywhere else in this file.
const ArchiveCommand review("review", "TEST_ID | --series NAME [--meaning reviewed|approved]",
                            "Signs a test or series as reviewed; it is released, read-only.",
                            runReview);
const ArchiveCommand release("release", "TEST_ID | --series NAME [--meaning reviewed|approved]",
                             "Signs a test or series as approved; it is released, read-only.",
                             runRelease);

}
