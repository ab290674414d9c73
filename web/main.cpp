// tensimo-web: the archive's tests in a browser, read-only.

#include "applicationidentity.h"
#include "archiveconfig.h"
#include "threadarchive.h"
#include "webaccess.h"
#include "webapi.h"
#include "webpages.h"
#include "webrouter.h"
#include "webserver.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QHostAddress>
#include <QTextStream>

#include <thread>

namespace {

// The reports draw their curves with a plot widget, so they are painted on
// the application's thread; the worker that asked waits for them.
void paintOnApplicationThread(const std::function<void()> &paint)
{
    // The calling thread sleeps until the application's event loop has run paint, so paint may use
    // the caller's locals by reference. It needs app.exec() to be running, and a call from the
    // application's own thread would wait for itself forever.
    QMetaObject::invokeMethod(qApp, paint, Qt::BlockingQueuedConnection);
}

}

int main(int argc, char *argv[])
{
    // No window is ever shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplicationIdentity::nameInUsage(argv, "tensimo-web");
    QCommandLineParser parser;
    ApplicationIdentity::addStandardOptions(
        parser,
        QStringLiteral("Serves Tensimo's archive to browsers, read-only: \"tests.sqlite\" in the "
                       "working directory, or the PostgreSQL server that \"archive.ini\" there names. "
                       "Beyond loopback an access token is required."));
    const QCommandLineOption workDirOption(
        QStringLiteral("workdir"),
        QStringLiteral("The working directory whose archive is served (default: the current one)."),
        QStringLiteral("DIR"));
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("The address to listen on (default 127.0.0.1)."),
                                        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The port (default 8642; 0 takes a free one)."),
                                        QStringLiteral("PORT"), QStringLiteral("8642"));
    const QCommandLineOption tokenOption(
        QStringLiteral("token-file"),
        QStringLiteral("A file of mode 0600 holding the access token; required beyond loopback."),
        QStringLiteral("FILE"));
    const QCommandLineOption workersOption(
        QStringLiteral("workers"),
        QStringLiteral("Connections served at once (default 32); twice as many wait, more are "
                       "turned away with 503."),
        QStringLiteral("N"), QStringLiteral("32"));
    // Added before either application object exists, so the branch for help and version and the
    // real run parse the same set.
    parser.addOptions({workDirOption, bindOption, portOption, tokenOption, workersOption});
    // Help and version from a core application: a GUI one would make a
    // runtime folder.
    if (ApplicationIdentity::asksForTextOnly(argc, argv)) {
        // process() prints the help or version and ends the program itself; the return below is
        // reached only when it found neither to print.
        QCoreApplication text(argc, argv);
        ApplicationIdentity::apply(QStringLiteral("tensimo-web"));
        parser.process(text);
        return 0;
    }
    // A QApplication and not a core one: the reports are drawn with a widget, and widgets need it
    // even offscreen.
    QApplication app(argc, argv);
    ApplicationIdentity::apply(QStringLiteral("tensimo-web"));
    // The downloads are tensimo-archive's files, whatever the system's locale;
    // the pages' words follow each browser's language instead.
    ApplicationIdentity::useEnglishLocale();
    QTextStream out(stdout);
    QTextStream err(stderr);
    parser.process(app);
    // Exit status 2 stands for a wrong command line or token file; 1, further down, for an archive
    // configuration or an address that fails.
    if (!parser.positionalArguments().isEmpty()) {
        err << "tensimo-web takes no arguments.\n";
        return 2;
    }
    // A relative DIR is resolved against the current directory: started in /srv, "--workdir lab"
    // serves /srv/lab.
    const QString workDir = QDir(parser.isSet(workDirOption) ? parser.value(workDirOption)
                                                             : QDir::currentPath()).absolutePath();
    if (!QDir(workDir).exists()) {
        err << QStringLiteral("The working directory \"%1\" does not exist.").arg(workDir) << '\n';
        return 2;
    }
    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    // Takes a literal address only. A host name such as "localhost" is not looked up; it leaves
    // the address null, which is refused below.
    const QHostAddress address(parser.value(bindOption));
    bool workersOk = false;
    WebServer::Limits limits;
    limits.workers = parser.value(workersOption).toInt(&workersOk);
    limits.waiting = 2 * limits.workers;
    // toInt() gives 0 for text that is no number, and 0 is a valid port that asks for a free one,
    // so portOk has to be tested besides the range.
    if (!portOk || port < 0 || port > 65535 || address.isNull() || !workersOk || limits.workers < 1
        || limits.workers > 1024) {
        err << "--bind takes an IP address, --port a number from 0 to 65535 and --workers one "
               "from 1 to 1024.\n";
        return 2;
    }
    // Stays empty only when no token file was given, since loadTokenFile() refuses a file without
    // a token. A token file given on loopback is therefore enforced there too.
    QByteArray token;
    if (parser.isSet(tokenOption)) {
        QString error;
        if (!WebAccess::loadTokenFile(parser.value(tokenOption), &token, &error)) {
            err << error << '\n';
            return 2;
        }
    } else if (!address.isLoopback()) {
        err << QStringLiteral("Listening on %1 needs --token-file: beyond loopback every request "
                              "must carry the access token.").arg(address.toString())
            << '\n';
        return 2;
    }

    ArchiveConfig config;
    QString error;
    if (!ArchiveConfig::load(workDir, &config, &error)) {
        err << error << '\n';
        return 1;
    }
    // Each object here is used by the ones declared after it, so they are destroyed in the reverse
    // order, the archives last. ThreadArchive also requires that the other threads reading through
    // it have ended by then.
    ThreadArchive archives(config);
    WebApi api(archives, workDir, paintOnApplicationThread);
    WebPages pages(QStringLiteral(TENSIMO_CHART_LIBRARY_DIR));
    const WebRouter router(api, pages, token.isEmpty() ? WebAccess() : WebAccess(token));
    WebServer server(router, limits);
    // Bound before the listener starts, so a failure still ends the program with a message, and
    // the line below can name the server's own port instead of the one asked for.
    if (!server.bind(address.toString(), port, &error)) {
        err << error << '\n';
        return 1;
    }
    out << QStringLiteral("tensimo-web listening on http://%1:%2/ serving %3")
               .arg(address.protocol() == QAbstractSocket::IPv6Protocol
                        ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
                        : address.toString())
               .arg(server.port())
               .arg(config.usesServer() ? QStringLiteral("the server ") + config.serverLabel() : config.localFile)
        << Qt::endl;

    // listen() holds its thread, and the main thread must stay free for the event loop that paints
    // the reports. Should listen() return by itself, the queued quit ends exec() on the
    // application's thread.
    std::thread listener([&] {
        server.listen();
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int code = app.exec();
    // Stop comes before join, which waits for listen() to return. The join cannot be left out:
    // destroying a joinable std::thread terminates the program, and the listener uses server and
    // app by reference.
    server.stop();
    listener.join();
    return code;
}
