#include "applicationicon.h"
#include "applicationidentity.h"
#include "displaycheck.h"
#include "mainwindow.h"
#include "terminationsignals.h"
#include "translations.h"
#include "windowlook.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

const char ApplicationName[] = "tensimo";

QString description()
{
    return QStringLiteral("The operator's program of the tensile testing bench. It opens its files\n"
        "(settings.ini, passwords.ini, installation.ini, ads.ini, logo2.jpg) in the\n"
        "current working directory; the launcher tensimo-launch prepares one per user.");
}

QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

}

int main(int argc, char *argv[])
{
    ApplicationIdentity::nameInUsage(argv, ApplicationName);
    const QStringList arguments = rawArguments(argc, argv);
    QCommandLineParser parser;
    ApplicationIdentity::addStandardOptions(parser, description());

    // Help and version need no display.
    if (ApplicationIdentity::asksForTextOnly(argc, argv)) {
        QCoreApplication application(argc, argv);
        ApplicationIdentity::apply(QLatin1String(ApplicationName));
        parser.process(application);
        return 0;
    }

    const QString problem = DisplayCheck::problem(QProcessEnvironment::systemEnvironment(), arguments);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", ApplicationName, problem.toLocal8Bit().constData());
        return 1;
    }
    DisplayCheck::explainPlatformFailures();

    QApplication application(argc, argv);
    ApplicationIdentity::apply(QLatin1String(ApplicationName));
    QApplication::setWindowIcon(ApplicationIcon::icon());
    // Qt's own options (-platform, -style, ...) are gone from the arguments now.
    parser.process(application);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", ApplicationName,
                     QStringLiteral("unexpected argument %1; see --help.")
                         .arg(parser.positionalArguments().first())
                         .toLocal8Bit()
                         .constData());
        return 2;
    }
    // English, or Finnish for a Finnish locale (QLocale::system()).
    Translations::install(&application);
    WindowLook::useProgramFont();
    // Ended from outside, it ends as "Exit" ends it; caught from before the
    // window opens its PLC link and archive, acted on once it is up.
    TerminationSignals termination;
    MainWindow window;
    QObject::connect(&termination, &TerminationSignals::received, &window, &MainWindow::closeFromOutside);
    window.showMaximized();
    return application.exec();
}
