#ifndef APPLICATIONIDENTITY_H
#define APPLICATIONIDENTITY_H

#include <QString>

class QCommandLineParser;
class QCoreApplication;

// Name, version and organisation of every Tensimo program, and the two
// options each of them answers (--help, --version).
namespace ApplicationIdentity {

// The project's version, as CMake's project() states it.
QString version();

// The usage line of --help names the program, not the path it was started
// by; call before the application object is made. The name is a literal.
void nameInUsage(char *argv[], const char *name);

// Whether the arguments ask only for --help or --version, which need no
// display and touch no file, so a core application answers them.
bool asksForTextOnly(int argc, char *argv[]);

// Sets the application and organisation names and the version.
void apply(const QString &applicationName);

// For a program whose words are English whatever the system's locale: its
// numbers and reports follow them, never a decimal comma beside English text.
void useEnglishLocale();

// --help and --version with the given description.
void addStandardOptions(QCommandLineParser &parser, const QString &description);

}

#endif
