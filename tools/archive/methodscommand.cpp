// tensimo-archive methods list|show|import|export|lock|unlock|delete

#include "auditentry.h"
#include "methodjson.h"
#include "methodseriesstore.h"
#include "subcommand.h"
#include "testarchive.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// The same object is used to declare the option and to query it, so the two cannot drift apart in
// name.
const QCommandLineOption JsonOption(QStringLiteral("json"), QStringLiteral("Write JSON."));
// Added only by import and by change, the two functions that call readAdminPassword. The other
// actions refuse it as an unknown option.
const QCommandLineOption PasswordOption(
    QStringLiteral("password-stdin"),
    QStringLiteral("Read the administrator password, which a locked method needs, from "
                   "standard input."));

// Parses the action's options and checks the count of its arguments.
bool parseAction(ArchiveCommandContext &context, QCommandLineParser &parser, int arguments,
                 int *exitCode)
{
    // On false, parse has already set the exit code: 0 after help, ExitUsage after a bad option.
    if (!context.parse(parser, exitCode))
        return false;
    // The count must match exactly. For export, which passes 2, a lone NAME gives the usage line
    // and ExitUsage.
    if (parser.positionalArguments().size() == arguments)
        return true;
    context.err << QStringLiteral("Usage: tensimo-archive %1").arg(context.synopsis) << '\n';
    *exitCode = ExitUsage;
    return false;
}

bool open(ArchiveCommandContext &context, TestArchive *archive)
{
    // Relies on the default Creation::Refused, so no action on methods brings a new archive into
    // being when the file is missing.
    return context.openArchive(archive);
}

int failed(ArchiveCommandContext &context, const MethodSeriesStore &store)
{
    // Returns the exit code so that callers can report and leave in one statement. The hint is
    // added only when the store refused because of a lock; for other errors a password would not
    // help.
    context.err << store.lastError();
    if (store.refusedAsLocked())
        context.err << " Give it with --password-stdin.";
    context.err << '\n';
    return ExitFailure;
}

QJsonObject summary(const TestMethod &m)
{
    // The short form for list --json. The show and export actions write the full method through
    // MethodJson instead.
    return QJsonObject{{QStringLiteral("name"), m.name},
                       {QStringLiteral("id"), m.id},
                       {QStringLiteral("version"), m.version},
                       {QStringLiteral("locked"), m.locked},
                       {QStringLiteral("standard"), m.standardText()}};
}

int runList(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists the methods by name, one a line: name, latest version, locked or not, "
        "standard (separated by tabs)."));
    parser.addOption(JsonOption);
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 0, &exitCode))
        return exitCode;
    TestArchive archive(QStringLiteral("tensimo-archive methods"));
    if (!open(context, &archive))
        return ExitFailure;
    // The store is fetched only after the archive has been opened, here and in the other actions.
    MethodSeriesStore &store = *archive.methodsAndSeries();
    const QVector<TestMethod> methods = store.methods();
    // An archive without methods also gives an empty list, so the error text decides.
    if (!store.lastError().isEmpty())
        return failed(context, store);
    if (parser.isSet(JsonOption)) {
        QJsonArray array;
        for (const TestMethod &m : methods)
            array.append(summary(m));
        context.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return ExitOk;
    }
    for (const TestMethod &m : methods)
        context.out << m.name << '\t' << m.version << '\t'
                    << (m.locked ? "locked" : "unlocked") << '\t' << m.standardText() << '\n';
    return ExitOk;
}

// The method of the first argument, at --version or its latest.
bool loadNamed(ArchiveCommandContext &context, MethodSeriesStore &store, const QString &name,
               int version, TestMethod *method)
{
    // False covers both a failed read and a method that is not there; lastError tells them apart.
    // A version of 0 asks for the latest, which is why the message about a missing version needs a
    // number above 0.
    if (store.method(name, version, method))
        return true;
    if (!store.lastError().isEmpty())
        context.err << store.lastError() << '\n';
    else if (version > 0)
        context.err << QStringLiteral("The method \"%1\" has no version %2.").arg(name).arg(version)
                    << '\n';
    else
        context.err << QStringLiteral("There is no method \"%1\".").arg(name) << '\n';
    return false;
}

int runShow(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a method in its JSON form."));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The method."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("This version (default: the latest)."),
                                     QStringLiteral("N"));
    // JsonOption is accepted but never queried here: the output is JSON with or without it.
    parser.addOptions({version, JsonOption});
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 1, &exitCode))
        return exitCode;
    // 0 stands for the latest version when the call reaches loadNamed.
    int number = 0;
    if (parser.isSet(version)) {
        bool ok = false;
        number = parser.value(version).toInt(&ok);
        // Refuses "2x" and also "0", which would otherwise pass for "not given" and quietly show
        // the latest version.
        if (!ok || number < 1) {
            context.err << "--version takes a version number from 1 on.\n";
            return ExitUsage;
        }
    }
    TestArchive archive(QStringLiteral("tensimo-archive methods"));
    if (!open(context, &archive))
        return ExitFailure;
    TestMethod method;
    if (!loadNamed(context, *archive.methodsAndSeries(), parser.positionalArguments().first(),
                   number, &method))
        return ExitFailure;
    // The JSON form is the readable one too.
    context.out << MethodJson::toBytes(method);
    return ExitOk;
}

int runImport(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Saves the method of a JSON file under its name, as a new method or as the next "
        "version of the method of that name (none when nothing changed)."));
    parser.addPositionalArgument(QStringLiteral("FILE.json"), QStringLiteral("The method."));
    parser.addOption(PasswordOption);
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 1, &exitCode))
        return exitCode;
    // Relative paths start at the current directory, not at the one given with --workdir. The
    // absolute form also makes the messages name the exact file.
    const QString path = QDir::current().absoluteFilePath(parser.positionalArguments().first());
    QFile file(path);
    // A method is a few kilobytes; a larger file is not one.
    constexpr qint64 MaxBytes = 1 << 20;
    if (!file.open(QIODevice::ReadOnly)) {
        context.err << QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString())
                    << '\n';
        return ExitFailure;
    }
    // Asks for one byte more than the limit of 1048576. Getting 1048577 bytes proves the file too
    // large without reading the rest of it, while a file of exactly the limit still passes.
    const QByteArray bytes = file.read(MaxBytes + 1);
    TestMethod method;
    QString error;
    if (bytes.size() > MaxBytes)
        error = QStringLiteral("The file is larger than a method can be.");
    // A size error set above short-circuits the test, so a truncated text never reaches the JSON
    // reader and its message is not replaced by a misleading one.
    if (!error.isEmpty() || !MethodJson::fromBytes(bytes, &method, &error)) {
        context.err << QStringLiteral("\"%1\": %2").arg(path, error) << '\n';
        return ExitFailure;
    }
    bool admin = false;
    // The file has been read and checked by now, so nobody is asked for a password over a bad
    // file. This read also comes ahead of actingUser's prompts; whoever supplies the answers must
    // keep that order.
    if (!readAdminPassword(context, parser, &admin))
        return ExitFailure;
    TestArchive archive(QStringLiteral("tensimo-archive methods"));
    if (!open(context, &archive))
        return ExitFailure;
    QString who;
    // A separate gate from the administrator password: this one asks whether the account's role
    // may edit methods, the other is for locked methods. Holding one does not replace the other.
    if (!context.actingUser(archive.database(), AccountRole::Permission::EditMethods, &who))
        return ExitFailure;
    MethodSeriesStore &store = *archive.methodsAndSeries();
    // The method goes in by address, and the version printed and audited below is read from it
    // after the save, not taken from the imported file.
    if (!store.saveMethod(&method, admin))
        return failed(context, store);
    context.out << QStringLiteral("%1 version %2").arg(method.name).arg(method.version) << '\n';
    // The method is saved at this point. If the audit entry cannot be stored, the version line has
    // been printed and the save stands, but the exit code reports failure.
    return context.audit(archive.database(), who, AuditEntry::Method, method.name,
                         QStringLiteral("saved"), QString::number(method.version))
        ? ExitOk
        : ExitFailure;
}

int runExport(ArchiveCommandContext &context)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a method's latest version as JSON."));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The method."));
    parser.addPositionalArgument(QStringLiteral("FILE.json"), QStringLiteral("The file to write."));
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 2, &exitCode))
        return exitCode;
    TestArchive archive(QStringLiteral("tensimo-archive methods"));
    if (!open(context, &archive))
        return ExitFailure;
    TestMethod method;
    // Passing 0 selects the latest version; export offers no option for an older one.
    if (!loadNamed(context, *archive.methodsAndSeries(), parser.positionalArguments().first(), 0,
                   &method))
        return ExitFailure;
    const QString path = QDir::current().absoluteFilePath(parser.positionalArguments().at(1));
    QSaveFile file(path);
    const QByteArray bytes = MethodJson::toBytes(method);
    // The order matters: the byte count catches a short write, and only then does commit put the
    // new file in place of the old. When any of the three fails, an existing file keeps its
    // content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        context.err << QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString())
                    << '\n';
        return ExitFailure;
    }
    return ExitOk;
}

// lock, unlock and delete: one method by name, the password for a locked one.
int change(ArchiveCommandContext &context, const QString &description, const char *action,
           bool (*apply)(MethodSeriesStore &, const QString &, bool))
{
    // The three actions differ only in their texts and in apply, so the sequence of parsing,
    // passwords, opening, permission, change and audit is kept in one place. The action text goes
    // into the audit trail as it stands, so rewording it makes new entries differ from old ones.
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The method."));
    parser.addOption(PasswordOption);
    int exitCode = ExitOk;
    if (!parseAction(context, parser, 1, &exitCode))
        return exitCode;
    bool admin = false;
    // Read before the archive is opened, as in runImport; admin is then handed to the store
    // through apply, together with the name.
    if (!readAdminPassword(context, parser, &admin))
        return ExitFailure;
    TestArchive archive(QStringLiteral("tensimo-archive methods"));
    if (!open(context, &archive))
        return ExitFailure;
    QString who;
    if (!context.actingUser(archive.database(), AccountRole::Permission::EditMethods, &who))
        return ExitFailure;
    MethodSeriesStore &store = *archive.methodsAndSeries();
    // Nothing is audited when the store refuses, so the trail holds only changes that were made.
    if (!apply(store, parser.positionalArguments().first(), admin))
        return failed(context, store);
    // Locking and deleting create no version, so unlike import no new value is recorded.
    return context.audit(archive.database(), who, AuditEntry::Method,
                         parser.positionalArguments().first(), QLatin1String(action))
        ? ExitOk
        : ExitFailure;
}

int runLock(ArchiveCommandContext &context)
{
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // that change takes; a capture would not compile.
    return change(context, QStringLiteral("Locks a method: changing it then needs the password."),
                  "locked", [](MethodSeriesStore &store, const QString &name, bool admin) {
                      return store.setLocked(name, true, admin);
                  });
}

int runUnlock(ArchiveCommandContext &context)
{
    // Same store call as runLock with the flag turned round. Whether the password is needed is
    // left to the store, whose refusal failed() then explains.
    return change(context, QStringLiteral("Unlocks a method (with the administrator password)."),
                  "unlocked", [](MethodSeriesStore &store, const QString &name, bool admin) {
                      return store.setLocked(name, false, admin);
                  });
}

int runDelete(ArchiveCommandContext &context)
{
    return change(context,
                  QStringLiteral("Takes a method out of the list; the tests that ran under it "
                                 "keep its versions."),
                  "deleted", [](MethodSeriesStore &store, const QString &name, bool admin) {
                      return store.deleteMethod(name, admin);
                  });
}

int runMethods(ArchiveCommandContext &context)
{
    // Built once, on the first call. Each function listed takes the context and returns an exit
    // code, which dispatch's result passes on to the tool.
    static const QVector<Subcommand> actions{
        {"list", "[--json]", "Lists the methods: name, version, lock.", runList},
        {"show", "NAME [--version N] [--json]", "Shows a method (JSON).", runShow},
        {"import", "FILE.json [--password-stdin]", "Saves a method from its JSON form.", runImport},
        {"export", "NAME FILE.json", "Writes a method's JSON form.", runExport},
        {"lock", "NAME", "Locks a method.", runLock},
        {"unlock", "NAME --password-stdin", "Unlocks a method.", runUnlock},
        {"delete", "NAME [--password-stdin]", "Takes a method out of the list.", runDelete}};
    return Subcommand::dispatch(context, actions);
}

// Registers the group as a single command. The action names in the summary are written by hand, so
// a new action needs an entry in the table above and a word here.
const ArchiveCommand command("methods", "ACTION ...",
                             "Test methods: list, show, import, export, lock, unlock, delete.",
                             runMethods);

}
