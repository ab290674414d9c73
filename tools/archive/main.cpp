// tensimo-archive: the test archive from the command line.

#include "applicationidentity.h"
#include "archivecommand.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Whether the command (the first argument that is neither an option nor the
// working directory's value) is one that paints.
bool drawsWidgets(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--workdir") {
            ++i;
            continue;
        }
        if (argument.startsWith('-'))
            continue;
        return argument == "report"
               || (argument == "series" && i + 1 < argc && QByteArray(argv[i + 1]) == "report");
    }
    return false;
}

}

int main(int argc, char *argv[])
{
    // The report draws its curve with a plot widget, which needs a GUI
    // application; the tool never shows a window, so no display is needed.
    // The other commands, and help, stay with a core application.
    ApplicationIdentity::nameInUsage(argv, "tensimo-archive");
    std::unique_ptr<QCoreApplication> application;
    if (drawsWidgets(argc, argv) && !ApplicationIdentity::asksForTextOnly(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application.reset(new QApplication(argc, argv));
    } else {
        application.reset(new QCoreApplication(argc, argv));
    }
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("tensimo-archive"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TENSIMO_VERSION));
    // Its words are English whatever the system's locale.
    ApplicationIdentity::useEnglishLocale();
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString commands;
    for (const ArchiveCommand *command : ArchiveCommand::all())
        commands += QStringLiteral("\n  %1 %2\n      %3")
                        .arg(command->name(), command->synopsis(), command->summary());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists, shows and exports the tests of Tensimo's archive, computes "
                       "their results and writes their reports: "
                       "\"tests.sqlite\" in the working directory, or the PostgreSQL server "
                       "that \"archive.ini\" there names.\n\nCommands:")
        + commands);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption workDirOption(
        QStringLiteral("workdir"),
        QStringLiteral("The working directory whose archive is used (default: the current one)."),
        QStringLiteral("DIR"));
    parser.addOption(workDirOption);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (see above)."));
    // Options after the command are the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        err << "No command given.\n\n" << parser.helpText();
        return ExitUsage;
    }
    const ArchiveCommand *command = ArchiveCommand::find(positional.first());
    if (!command) {
        err << QStringLiteral("Unknown command \"%1\".").arg(positional.first()) << "\n\n"
            << parser.helpText();
        return ExitUsage;
    }
    const QString workDir = parser.isSet(workDirOption) ? parser.value(workDirOption)
                                                        : QDir::currentPath();
    if (!QDir(workDir).exists()) {
        err << QStringLiteral("The working directory \"%1\" does not exist.").arg(workDir) << '\n';
        return ExitUsage;
    }
    QStringList arguments = positional;
    arguments.first() = QCoreApplication::applicationName() + QLatin1Char(' ') + command->name();
    ArchiveCommandContext context{arguments, command->name() + QLatin1Char(' ') + command->synopsis(),
                                  QDir(workDir).absolutePath(), out, err};
    const int exitCode = command->run(context);
    // Output into a full disk or a closed pipe is a failure, not a quiet success.
    out.flush();
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        err << QStringLiteral("The output cannot be written: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)))
            << '\n';
        return exitCode == ExitOk ? ExitFailure : exitCode;
    }
    return exitCode;
}
