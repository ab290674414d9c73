// Installs the administrator password of the gate in a working directory:
// tensimo-setpassword --workdir DIR, the new password on standard input.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

#include "passwordsetup.h"

namespace {

// Reads one line; on a terminal the prompt goes to stderr and nothing is echoed.
bool readSecretLine(const char *prompt, bool terminal, std::string *line)
{
    termios saved {};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    const bool ok = bool(std::getline(std::cin, *line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputc('\n', stderr);
    }
    return ok;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tensimo-setpassword"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sets the administrator password of Tensimo's option manager and force calibration.\n"
        "Reads the new password from standard input and writes the scrambled \"adminkey\"\n"
        "into DIR/passwords.ini and the scramble key and salted fallback digest into\n"
        "DIR/installation.ini. An existing scramble key is kept."));
    parser.addHelpOption();
    const QCommandLineOption workDirOption(QStringLiteral("workdir"),
                                           QStringLiteral("The program's working directory."),
                                           QStringLiteral("DIR"), QStringLiteral("."));
    parser.addOption(workDirOption);
    parser.process(app);

    const QString workDir = parser.value(workDirOption);
    if (!QDir(workDir).exists()) {
        std::cerr << "No such directory: " << workDir.toLocal8Bit().constData() << '\n';
        return 2;
    }

    const bool terminal = isatty(STDIN_FILENO);
    std::string first;
    if (!readSecretLine("New administrator password: ", terminal, &first)) {
        std::cerr << "No password given.\n";
        return 2;
    }
    if (terminal) {
        std::string second;
        if (!readSecretLine("Repeat the password: ", terminal, &second) || second != first) {
            std::cerr << "The passwords do not match; nothing was changed.\n";
            return 2;
        }
    }

    const QString password = QString::fromUtf8(first.c_str(), int(first.size()));
    const QString invalid = PasswordSetup::validate(password);
    if (!invalid.isEmpty()) {
        std::cerr << invalid.toLocal8Bit().constData() << " Nothing was changed.\n";
        return 2;
    }
    QString error;
    if (!PasswordSetup::install(workDir, password, &error)) {
        std::cerr << error.toLocal8Bit().constData() << '\n';
        return 1;
    }
    std::cerr << "Administrator password set in " << QDir(workDir).absolutePath().toLocal8Bit().constData()
              << ".\n";
    return 0;
}
