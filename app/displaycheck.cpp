/*
 * Checks the environment and command line for a reachable display, and rewords Qt's fatal platform
 * message when that check was not enough. The first half only reads its arguments and returns
 * text, empty when one candidate platform looks usable. The second half swaps in a message
 * handler, which keeps the former one in a file-level pointer and passes on what it does not
 * handle itself.
 */
#include "displaycheck.h"


#include <cstdio>
#include <cstdlib>

namespace DisplayCheck {

namespace {

const char Advice[] =
    "Start Tensimo from a desktop session, or on a virtual X server: xvfb-run -a tensimo";

bool platformUsable(const QString &platform, const QProcessEnvironment &environment)
{
    // A prefix match, so names with a suffix such as "wayland-egl" count too; an empty variable
    // counts as unset.
    if (platform.startsWith(QLatin1String("xcb")))
        return !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    if (platform.startsWith(QLatin1String("wayland")))
        return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // offscreen, minimal, vnc, eglfs, linuxfb: no display server needed.
    return !platform.isEmpty();
}

QtMessageHandler g_previousHandler = nullptr;

void platformFailureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg && message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "tensimo: %s\n%s\n",
                     QStringLiteral("the window cannot be shown: the display cannot be reached.")
                         .toLocal8Bit().constData(),
                     QString::fromLatin1(Advice).toLocal8Bit().constData());
        // Qt aborts once a fatal message's handler returns; leaving here ends with status 1
        // instead.
        std::exit(1);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

}

QString problem(const QProcessEnvironment &environment, const QStringList &arguments)
{
    // "-platform NAME" on the command line decides like QT_QPA_PLATFORM.
    QString chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    // indexOf gives -1 for an absent spelling, so qMax picks the one present.
    const int option = qMax(arguments.indexOf(QStringLiteral("-platform")),
                            arguments.indexOf(QStringLiteral("--platform")));
    if (option >= 0 && option + 1 < arguments.size())
        chosen = arguments.at(option + 1);
    // Qt tries each of a list such as "wayland;xcb" in turn.
    const QStringList platforms = chosen.isEmpty()
                                      ? QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")}
                                      : chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // One usable entry is enough: "wayland;xcb" with only DISPLAY set fails on the first, passes
    // on the second.
    for (const QString &platform : platforms) {
        if (platformUsable(platform, environment))
            return QString();
    }
    return QStringLiteral("the window cannot be shown: there is no display "
              "(DISPLAY and WAYLAND_DISPLAY are not set).")
           + QLatin1Char('\n') + QString::fromLatin1(Advice);
}

void explainPlatformFailures()
{
    // Call once: a second call would store the handler as its own predecessor, and forwarding
    // would recurse.
    g_previousHandler = qInstallMessageHandler(platformFailureHandler);
}

}
