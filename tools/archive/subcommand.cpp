/*
 * Routes a grouped command to one of its actions and checks the administrator password for actions
 * that ask for it. dispatch() compares the first argument with the names in the table, rewrites
 * the context so that the action sees itself as a command of its own, and returns the action's
 * exit code. Help and unknown names end in the same list of actions.
 */
#include "subcommand.h"

#include "adminpassword.h"

#include <QCommandLineParser>
#include <QFile>

int Subcommand::dispatch(ArchiveCommandContext &context, const QVector<Subcommand> &actions)
{
    // The synopsis starts with the command's name: "methods ACTION ..." gives "methods".
    const QString command = context.synopsis.section(QLatin1Char(' '), 0, 0);
    const QStringList arguments = context.arguments.mid(1);
    // The same text serves two cases: asked for, it goes to out with ExitOk; with no action given,
    // it goes to err with ExitUsage.
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help")
        || arguments.first() == QLatin1String("-h")) {
        (arguments.isEmpty() ? context.err : context.out)
            << QStringLiteral("tensimo-archive [--workdir DIR] %1 ACTION ...\n\nActions:")
                   .arg(command)
            << summaries(actions) << '\n';
        return arguments.isEmpty() ? ExitUsage : ExitOk;
    }
    for (const Subcommand &action : actions) {
        if (arguments.first() != QLatin1String(action.name))
            continue;
        // The two leading words become one, so the parser takes them as the program name:
        // "methods", "list", "5" turns into "methods list", "5".
        QStringList own = arguments;
        own.first() = context.arguments.first() + QLatin1Char(' ') + QLatin1String(action.name);
        ArchiveCommandContext actionContext{
            own,
            command + QLatin1Char(' ') + QLatin1String(action.name) + QLatin1Char(' ')
                + QLatin1String(action.synopsis),
            context.workDir, context.out, context.err};
        return action.run(actionContext);
    }
    context.err << QStringLiteral("Unknown action \"%1\" of %2. Actions:")
                       .arg(arguments.first(), command)
                << summaries(actions) << '\n';
    return ExitUsage;
}

QString Subcommand::summaries(const QVector<Subcommand> &actions)
{
    // Each entry begins with a line break, so callers write "Actions:" without one.
    QString text;
    for (const Subcommand &action : actions)
        text += QStringLiteral("\n  %1 %2\n      %3")
                    .arg(QLatin1String(action.name), QLatin1String(action.synopsis),
                         QLatin1String(action.summary));
    return text;
}

bool readAdminPassword(ArchiveCommandContext &context, const QCommandLineParser &parser,
                       bool *given)
{
    *given = false;
    // True with given still false means no password was offered, so a caller that requires one
    // must test given as well as the return value.
    if (!parser.isSet(QStringLiteral("password-stdin")))
        return true;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        context.err << "Standard input cannot be read.\n";
        return false;
    }
    QByteArray line = in.readLine(4096);
    // Takes off either line ending, so "abc\r\n" is checked as "abc"; spaces stay part of the
    // password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    QString problem;
    // A filled problem means the check could not be made, which is reported apart from a wrong
    // password.
    if (!AdminPassword::matches(context.workDir, QString::fromUtf8(line), &problem)) {
        context.err << (problem.isEmpty()
                            ? QStringLiteral("Wrong administrator password.")
                            : QStringLiteral("The administrator password cannot be checked: %1")
                                  .arg(problem))
                    << '\n';
        return false;
    }
    *given = true;
    return true;
}
