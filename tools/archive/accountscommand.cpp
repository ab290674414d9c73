// tensimo-archive accounts list [--json]
// tensimo-archive accounts add NAME ROLE [--full-name TEXT] | role NAME ROLE
//                          | activate NAME | deactivate NAME | password NAME

#include "accountstore.h"
#include "archivecommand.h"
#include "testarchive.h"
#include "testtext.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An empty vector is a valid answer, so lastError() alone tells a failure. Text goes out line by
// line, with tabs between the fields and the full name last; JSON is gathered first and written as
// one array, which is empty when there are no accounts.
int list(ArchiveCommandContext &context, AccountStore &accounts, bool json)
{
    const QVector<Account> all = accounts.list();
    if (!accounts.lastError().isEmpty()) {
        context.err << accounts.lastError() << '\n';
        return ExitFailure;
    }
    QJsonArray array;
    for (const Account &a : all) {
        const QString state = a.active ? QStringLiteral("active") : QStringLiteral("inactive");
        if (json) {
            array.append(QJsonObject{{QStringLiteral("name"), a.name},
                                     {QStringLiteral("full_name"), a.fullName},
                                     {QStringLiteral("role"), AccountRole::name(a.role)},
                                     {QStringLiteral("state"), state},
                                     {QStringLiteral("locked_until"), TestText::time(a.lockedUntil)}});
            continue;
        }
        context.out << a.name << '\t' << AccountRole::name(a.role) << '\t' << state << '\t'
                    << TestText::time(a.lockedUntil) << '\t' << a.fullName << '\n';
    }
    if (json)
        context.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return ExitOk;
}

bool roleOf(ArchiveCommandContext &context, const QString &text, AccountRole::Role *role)
{
    if (AccountRole::fromName(text, role))
        return true;
    context.err << QStringLiteral("\"%1\" is not a role: operator, supervisor or administrator.")
                       .arg(text)
                << '\n';
    return false;
}

// The arguments are checked before the archive is opened, so a mistyped command ends with
// ExitUsage and touches nothing. After that, list returns before anyone has to log in, while a
// change needs an acting user, then a new password where one is set, and ends in one call to the
// store.
int runAccounts(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists and changes the accounts of the bench (of every bench, with a lab server). "
        "Once an account exists, a change asks for an administrator's user name and password "
        "on the terminal (or the first lines of standard input); a new password is asked "
        "for the same way, never taken from an argument. The first account must be an "
        "administrator's: it switches the bench from single-operator mode to accounts."));
    parser.addPositionalArgument(QStringLiteral("list|add|role|activate|deactivate|password"),
                                 QStringLiteral("What to do."));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The account."), QStringLiteral("[NAME]"));
    parser.addPositionalArgument(QStringLiteral("ROLE"),
                                 QStringLiteral("operator, supervisor or administrator."),
                                 QStringLiteral("[ROLE]"));
    parser.addOption({QStringLiteral("json"), QStringLiteral("list: a JSON array instead.")});
    parser.addOption({QStringLiteral("full-name"), QStringLiteral("add: the person's full name."),
                      QStringLiteral("TEXT")});
    int exitCode = ExitOk;
    if (!context.parse(parser, &exitCode))
        return exitCode;
    const QStringList args = parser.positionalArguments();
    const QString action = args.value(0);
    // The count includes the action itself: "role op1 supervisor" has 3 arguments, "activate op1"
    // has 2. Options such as --full-name are not counted. No argument at all gives an empty
    // action, which ends at 0 like an unknown word.
    const int wanted = action == QLatin1String("list")                           ? 1
        : action == QLatin1String("add") || action == QLatin1String("role")      ? 3
        : action == QLatin1String("activate") || action == QLatin1String("deactivate")
            || action == QLatin1String("password")
        ? 2
        : 0;
    if (wanted == 0 || args.size() != wanted) {
        context.err << "accounts takes list, add NAME ROLE, role NAME ROLE, activate NAME, "
                       "deactivate NAME or password NAME.\n";
        return ExitUsage;
    }
    // The starting value never reaches the store: role is used just for add and role, and both
    // have passed roleOf() by then.
    AccountRole::Role role = AccountRole::Role::Operator;
    if (wanted == 3 && !roleOf(context, args.at(2), &role))
        return ExitUsage;

    TestArchive archive(QStringLiteral("tensimo-archive accounts"));
    // Of the actions only add may create the archive, so a first account can be made where there
    // is none yet; the others work on what is already stored.
    const auto creation = action == QLatin1String("add") ? ArchiveCommandContext::Creation::Allowed
                                                         : ArchiveCommandContext::Creation::Refused;
    if (!context.openArchive(&archive, creation))
        return ExitFailure;
    AccountStore accounts(archive.database());
    if (action == QLatin1String("list"))
        return list(context, accounts, parser.isSet(QStringLiteral("json")));

    QString who;
    // This comes before the new password, since both can be read from standard input: the
    // administrator's lines are first, the new password follows. The name in who then goes into
    // each change and the closing line.
    if (!context.actingUser(archive.database(), AccountRole::Permission::ManageAccounts, &who))
        return ExitFailure;
    const QString name = args.at(1);
    bool ok = false;
    if (action == QLatin1String("add") || action == QLatin1String("password")) {
        QString password;
        if (!context.newPassword(&password))
            return ExitFailure;
        if (action == QLatin1String("add")) {
            Account account;
            account.name = name;
            account.fullName = parser.value(QStringLiteral("full-name"));
            account.role = role;
            ok = accounts.create(account, password, who);
        } else {
            ok = accounts.setPassword(name, password, who);
        }
    } else if (action == QLatin1String("role")) {
        ok = accounts.setRole(name, role, who);
    } else {
        // Just activate and deactivate are left here, as the check of wanted has turned away other
        // words.
        ok = accounts.setActive(name, action == QLatin1String("activate"), who);
    }
    if (!ok) {
        context.err << accounts.lastError() << '\n';
        return ExitFailure;
    }
    // With three strings arg() fills all the places at once, so a name containing "%2" is printed
    // as it is.
    context.out << QStringLiteral("Account %1: %2, by %3.").arg(name, action, who) << '\n';
    return ExitOk;
}

// This static object pairs the word accounts with runAccounts(). Its usage text, the usage error
// and the chain that sets wanted name the same actions, so a new action has to be added to all
// three.
const ArchiveCommand command(
    "accounts", "list [--json] | add NAME ROLE [--full-name TEXT] | role NAME ROLE | "
                "activate NAME | deactivate NAME | password NAME",
    "Lists and changes the accounts; changes ask for an administrator's password.", runAccounts);

}
