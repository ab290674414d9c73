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

// Sets the application and organisation names and the version.
void apply(const QString &applicationName);

// --help and --version with the given description.
void addStandardOptions(QCommandLineParser &parser, const QString &description);

}

#endif
