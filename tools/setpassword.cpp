// Installs the administrator password of the gate in a working directory:
// tensimo-setpassword --workdir DIR, the new password on standard input.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "applicationidentity.h"
#include "passwordhash.h"
#include "passwordsetup.h"
#include "secretline.h"

namespace {

// Returns the code it is given, so main can report and leave in one statement. In main, 2 stands
// for refused input, before anything is written, and 1 for a failed installation.
int fail(const QString &message, int code)
{
    std::fprintf(stderr, "tensimo-setpassword: %s\n", message.toLocal8Bit().constData());
    return code;
}

}

int main(int argc, char *argv[])
{
    // Has to come before QCoreApplication, which takes its arguments from the same argv.
    ApplicationIdentity::nameInUsage(argv, "tensimo-setpassword");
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
    // process() prints the error and ends the program itself on an unknown option, so only stray
    // positional arguments are left to check.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1; see --help.")
                        .arg(parser.positionalArguments().first()),
                    2);

    const QString workDir = parser.value(workDirOption);
    // Checked before the prompt, so nobody types a password for a directory that is not there.
    if (!QDir(workDir).exists())
        return fail(QStringLiteral("no such directory: %1").arg(workDir), 2);

    const bool terminal = isatty(STDIN_FILENO);
    const int maxLength = PasswordHash::MaxPasswordLength;
    std::string first;
    const SecretLine::Read read = SecretLine::read("New administrator password: ", maxLength, &first);
    // Only input that ends before its first byte lands here. An empty line reads as Ok and goes on
    // to validate().
    if (read == SecretLine::Read::End)
        return fail(QStringLiteral("no password given."), 2);
    if (read == SecretLine::Read::TooLong)
        return fail(QStringLiteral("the password may have at most %1 characters; "
                                                "nothing was changed.")
                        .arg(maxLength),
                    2);
    // Typing is blind, so a terminal user repeats the password to catch a slip. Piped input is
    // read once: a script sends one line, and asking for a second would make it fail.
    if (terminal) {
        std::string second;
        // Anything but Ok counts as a mismatch, including a repeat that is too long or cut off by
        // end of input.
        if (SecretLine::read("Repeat the password: ", maxLength, &second) != SecretLine::Read::Ok
            || second != first)
            return fail(QStringLiteral("the passwords do not match; nothing was changed."),
                        2);
    }

    // Passing the size keeps the conversion from stopping at a zero byte inside the line.
    const QString password = QString::fromUtf8(first.c_str(), int(first.size()));
    // Must follow the conversion and the comparison above: wiping overwrites the bytes but keeps
    // the length, so first no longer holds the password after this.
    SecretLine::wipe(&first);
    const QString invalid = PasswordSetup::validate(password);
    // The promise that nothing was changed holds because install() is the only call here that
    // writes, and it comes after every check of the input.
    if (!invalid.isEmpty())
        return fail(invalid + QStringLiteral(" Nothing was changed."), 2);
    QString error;
    // Without --adminkey the scrambled key is left out, which is the default.
    const auto adminKey = parser.isSet(adminKeyOption) ? PasswordSetup::AdminKey::Write
                                                       : PasswordSetup::AdminKey::Omit;
    if (!PasswordSetup::install(workDir, password, &error, adminKey))
        return fail(error, 1);
    // Success is told on stderr like the errors, so standard output stays empty. The absolute path
    // shows which directory the default "." stood for.
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("Administrator password set in %1.")
                     .arg(QDir(workDir).absolutePath())
                     .toLocal8Bit()
                     .constData());
    return 0;
}
