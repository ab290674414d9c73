#include "applicationidentity.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace ApplicationIdentity {

QString version()
{
    return QStringLiteral(TENSIMO_VERSION);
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

}
