/*
 * Keeps the list of subcommands and the steps they share between the command line and the archive.
 * A static ArchiveCommand object enters its own address in the registry before main runs; main
 * then finds one by name and runs it with an ArchiveCommandContext. A command parses its arguments
 * first, then opens the archive, and one that changes data asks actingUser before the change and
 * calls audit after it. The context's checks print their own reason on err and return false, so a
 * caller only picks the exit code; parse sets that too.
 */
#include "archivecommand.h"

#include "accountpassword.h"
#include "accountstore.h"
#include "audittrail.h"
#include "secretline.h"
#include "systemuser.h"
#include "testarchive.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <algorithm>
#include <string>

#include <unistd.h>

namespace {

// Built on first use: the commands register during static initialisation.
QVector<const ArchiveCommand *> &registry()
{
    static QVector<const ArchiveCommand *> commands;
    return commands;
}

}

ArchiveCommand::ArchiveCommand(const char *name, const char *synopsis, const char *summary,
                               Run run)
    : m_name(name), m_synopsis(synopsis), m_summary(summary), m_run(run)
{
    // Only the address is kept, so a command must have static storage duration. A temporary or
    // local object would leave a dangling pointer here.
    registry().push_back(this);
}

QVector<const ArchiveCommand *> ArchiveCommand::all()
{
    QVector<const ArchiveCommand *> commands = registry();
    // The order in which source files initialise their static objects is unspecified, so the help
    // would list commands differently from build to build without the sort. It works on a copy and
    // leaves the registry as it is.
    std::sort(commands.begin(), commands.end(),
              [](const ArchiveCommand *a, const ArchiveCommand *b) { return a->name() < b->name(); });
    return commands;
}

const ArchiveCommand *ArchiveCommand::find(const QString &name)
{
    // The match is exact and case-sensitive. If two commands shared a name, the one registered
    // first would win, and which that is depends on link order.
    for (const ArchiveCommand *command : registry()) {
        if (command->name() == name)
            return command;
    }
    return nullptr;
}

bool ArchiveCommandContext::openArchive(TestArchive *archive, Creation creation)
{
    ArchiveConfig config;
    QString error;
    if (!ArchiveConfig::load(workDir, &config, &error)) {
        err << error << '\n';
        return false;
    }
    // The tool only reads an archive that is there: it never makes a new one
    // out of a missing or emptied file, but for the first account of a bench.
    const QFileInfo file(config.localFile);
    // Creation::Allowed excuses a missing file only: an existing file of 0 bytes is refused in
    // both modes. With a server configured the local file is not looked at.
    if (!config.usesServer() && (!file.exists() || file.size() == 0)
        && !(creation == Creation::Allowed && !file.exists())) {
        err << (file.exists() ? QStringLiteral("\"%1\" is empty (0 bytes): it holds no archive.")
                              : QStringLiteral("There is no archive: \"%1\" does not exist."))
                   .arg(config.localFile)
            << '\n';
        return false;
    }
    if (!archive->open(config)) {
        err << QStringLiteral("The archive cannot be opened: %1").arg(archive->errorString())
            << '\n';
        return false;
    }
    return true;
}

void ArchiveCommandContext::reportDamage(TestArchive *archive)
{
    // Callers do this right after reading and before they test for failure, so the warnings appear
    // whether or not the read succeeded.
    for (const QString &warning : archive->takeWarnings())
        err << warning << '\n';
}

bool ArchiveCommandContext::testId(const QString &text, qint64 *id)
{
    // The whole text must be a decimal number above zero: "12" passes, "12a", "0" and "-3" do not.
    // The id is written even on failure, so use it only when this returns true.
    bool ok = false;
    *id = text.toLongLong(&ok);
    if (ok && *id > 0)
        return true;
    err << QStringLiteral("\"%1\" is not a test id.").arg(text) << '\n';
    return false;
}

bool ArchiveCommandContext::parse(QCommandLineParser &parser, int *exitCode)
{
    // The command must have set its description and options on the parser before this call, since
    // the description is read back and extended below.
    const QCommandLineOption help = parser.addHelpOption();
    // Qt's own usage line names neither the command nor its arguments.
    parser.setApplicationDescription(QStringLiteral("tensimo-archive [--workdir DIR] %1\n\n%2")
                                         .arg(synopsis, parser.applicationDescription()));
    // QCommandLineParser::process would end the program by itself on an error; parse leaves the
    // exit code to the caller. The first argument is skipped as the program name.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << "\n\n" << parser.helpText();
        *exitCode = ExitUsage;
        return false;
    }
    // Reached only when the options parsed, so --help next to an unknown option is still a usage
    // error.
    if (parser.isSet(help)) {
        out << parser.helpText();
        *exitCode = ExitOk;
        return false;
    }
    return true;
}

bool ArchiveCommandContext::actingUser(const QSqlDatabase &db, AccountRole::Permission needed,
                                       QString *who, Account *account)
{
    AccountStore accounts(db);
    const bool any = accounts.hasAccounts();
    // Must come before the result is used: a failed read taken for "no accounts" would let the
    // system user through without a login.
    if (!accounts.lastError().isEmpty()) {
        err << QStringLiteral("The accounts cannot be read: %1").arg(accounts.lastError()) << '\n';
        return false;
    }
    if (!any) {
        *who = SystemUser::name();
        return true;
    }
    // Pushes out what is still buffered, so that it appears before the prompts and not after them.
    out.flush();
    std::string name;
    std::string secret;
    if (SecretLine::read("User: ", 64, &name, SecretLine::Echo::On) != SecretLine::Read::Ok
        || SecretLine::read("Password: ", AccountPassword::MaxLength, &secret)
            != SecretLine::Read::Ok) {
        SecretLine::wipe(&secret);
        err << "This archive has accounts: a user and a password are needed.\n";
        return false;
    }
    const QString password = QString::fromUtf8(secret.c_str(), int(secret.size()));
    SecretLine::wipe(&secret);
    const AccountStore::Login login =
        accounts.logIn(QString::fromUtf8(name.c_str(), int(name.size())), password);
    if (login.outcome != AccountStore::Outcome::LoggedIn) {
        err << login.message << '\n';
        return false;
    }
    // A valid login is not enough, the role must permit the action too. The caller's who and
    // account are written only after this test, so a refusal leaves both untouched.
    if (!AccountRole::permits(login.account.role, needed)) {
        err << QStringLiteral("%1 may not do this as %2.")
                   .arg(login.account.name, AccountRole::name(login.account.role))
            << '\n';
        return false;
    }
    *who = login.account.name;
    if (account)
        *account = login.account;
    return true;
}

bool ArchiveCommandContext::newPassword(QString *password)
{
    std::string first;
    const SecretLine::Read read =
        SecretLine::read("New password: ", AccountPassword::MaxLength, &first);
    if (read != SecretLine::Read::Ok) {
        err << (read == SecretLine::Read::TooLong
                    ? QStringLiteral("A password has at most %1 characters.")
                          .arg(AccountPassword::MaxLength)
                    : QStringLiteral("No password given."))
            << '\n';
        return false;
    }
    // Only someone typing blind needs the repeat; piped input gives the password once. A second
    // read that fails counts as a mismatch.
    if (isatty(STDIN_FILENO)) {
        std::string second;
        const bool same =
            SecretLine::read("Repeat the password: ", AccountPassword::MaxLength, &second)
                == SecretLine::Read::Ok
            && second == first;
        SecretLine::wipe(&second);
        if (!same) {
            SecretLine::wipe(&first);
            err << "The passwords do not match.\n";
            return false;
        }
    }
    *password = QString::fromUtf8(first.c_str(), int(first.size()));
    SecretLine::wipe(&first);
    return true;
}

bool ArchiveCommandContext::audit(const QSqlDatabase &db, const QString &who,
                                  const char *objectType, const QString &objectId,
                                  const QString &action, const QString &newValue,
                                  const QString &reason)
{
    // The old value is not among the parameters, so entries written through here leave that field
    // at its default.
    AuditEntry entry;
    entry.who = who;
    entry.objectType = QString::fromLatin1(objectType);
    entry.objectId = objectId;
    entry.action = action;
    entry.newValue = newValue;
    entry.reason = reason;
    AuditTrail trail(db);
    // The caller has already made the change, and a failure here does not undo it. Callers turn
    // the false into a failing exit code.
    if (trail.append(&entry))
        return true;
    err << QStringLiteral("The change is made, but its audit entry cannot be stored: %1")
               .arg(trail.lastError())
        << '\n';
    return false;
}
