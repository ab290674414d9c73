/*
 * Sets the name, version and locale that Qt holds for the whole process, and looks at the raw
 * arguments before Qt parses them. The version given to Qt in apply() is what the parser's version
 * option prints.
 */
#include "applicationidentity.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>

namespace ApplicationIdentity {

QString version()
{
    return QStringLiteral(TENSIMO_VERSION);
}

void nameInUsage(char *argv[], const char *name)
{
    // Qt takes the usage line's program from the first argument.
    argv[0] = const_cast<char *>(name);
}

bool asksForTextOnly(int argc, char *argv[])
{
    // Starts after the program name and matches whole arguments, so one match anywhere is enough
    // but a combined "-hv" is not found.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all"
            || argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

void apply(const QString &applicationName)
{
    QCoreApplication::setApplicationName(applicationName);
    QCoreApplication::setApplicationVersion(version());
    QCoreApplication::setOrganizationName(QStringLiteral("Tensimo"));
}

void addStandardOptions(QCommandLineParser &parser, const QString &description)
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
}

void useEnglishLocale()
{
    // An English locale keeps its own region, so en_US stays, and C is left alone; German, for
    // example, becomes British English.
    if (QLocale().language() != QLocale::English && QLocale().language() != QLocale::C)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

}
