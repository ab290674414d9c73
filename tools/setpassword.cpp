// Installs the administrator password of the gate in a working directory:
// tensimo-setpassword --workdir DIR, the new password on standard input.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdio>
#include <algorithm>
#include <string>

#include <termios.h>
#include <unistd.h>

#include "applicationidentity.h"
#include "passwordhash.h"
#include "passwordsetup.h"

namespace {

enum class LineRead { Ok, End, TooLong };

// Reads one line of at most maxLength characters; a longer line is read to
// its end and refused. On a terminal the prompt goes to stderr and nothing is
// echoed.
LineRead readSecretLine(const char *prompt, bool terminal, int maxLength, std::string *line)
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
    line->clear();
    bool any = false;
    bool tooLong = false;
    int c;
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (int(line->size()) < maxLength)
            line->push_back(char(c));
        else
            tooLong = true;
    }
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputc('\n', stderr);
    }
    // The buffer held the secret.
    if (tooLong)
        std::fill(line->begin(), line->end(), '\0');
    return tooLong ? LineRead::TooLong : any ? LineRead::Ok : LineRead::End;
}

int fail(const QString &message, int code)
{
    std::fprintf(stderr, "tensimo-setpassword: %s\n", message.toLocal8Bit().constData());
    return code;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ApplicationIdentity::apply(QStringLiteral("tensimo-setpassword"));

    QCommandLineParser parser;
    ApplicationIdentity::addStandardOptions(
        parser,
        QStringLiteral("Sets the administrator password of Tensimo's option manager and force calibration.\n"
            "Reads the new password from standard input (twice, without echo, on a terminal)\n"
            "and stores only its salted digest in DIR/installation.ini; an \"adminkey\" left in\n"
            "DIR/passwords.ini is taken out. Both files are written readable by their owner only."));
    const QCommandLineOption workDirOption(
        QStringLiteral("workdir"),
        QStringLiteral("The program's working directory."),
        QStringLiteral("DIR"), QStringLiteral("."));
    const QCommandLineOption adminKeyOption(
        QStringLiteral("adminkey"),
        QStringLiteral("Also write the scrambled \"adminkey\" to DIR/passwords.ini, for "
                                    "installations whose other programs still read it."));
    parser.addOption(workDirOption);
    parser.addOption(adminKeyOption);
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1; see --help.")
                        .arg(parser.positionalArguments().first()),
                    2);

    const QString workDir = parser.value(workDirOption);
    if (!QDir(workDir).exists())
        return fail(QStringLiteral("no such directory: %1").arg(workDir), 2);

    const bool terminal = isatty(STDIN_FILENO);
    const int maxLength = PasswordHash::MaxPasswordLength;
    std::string first;
    const LineRead read = readSecretLine("New administrator password: ", terminal, maxLength, &first);
    if (read == LineRead::End)
        return fail(QStringLiteral("no password given."), 2);
    if (read == LineRead::TooLong)
        return fail(QStringLiteral("the password may have at most %1 characters; "
                                                "nothing was changed.")
                        .arg(maxLength),
                    2);
    if (terminal) {
        std::string second;
        if (readSecretLine("Repeat the password: ", terminal, maxLength, &second) != LineRead::Ok
            || second != first)
            return fail(QStringLiteral("the passwords do not match; nothing was changed."),
                        2);
    }

    const QString password = QString::fromUtf8(first.c_str(), int(first.size()));
    std::fill(first.begin(), first.end(), '\0');
    const QString invalid = PasswordSetup::validate(password);
    if (!invalid.isEmpty())
        return fail(invalid + QStringLiteral(" Nothing was changed."), 2);
    QString error;
    const auto adminKey = parser.isSet(adminKeyOption) ? PasswordSetup::AdminKey::Write
                                                       : PasswordSetup::AdminKey::Omit;
    if (!PasswordSetup::install(workDir, password, &error, adminKey))
        return fail(error, 1);
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("Administrator password set in %1.")
                     .arg(QDir(workDir).absolutePath())
                     .toLocal8Bit()
                     .constData());
    return 0;
}
