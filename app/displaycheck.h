#ifndef DISPLAYCHECK_H
#define DISPLAYCHECK_H

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Whether the window has somewhere to go, decided before QApplication
// exists: without a display Qt stops with advice to reinstall the program,
// which sends the operator the wrong way.
namespace DisplayCheck {

// Empty when a display (or a platform that needs none, such as offscreen) is
// there; otherwise a plain sentence saying what is missing and what to do.
QString problem(const QProcessEnvironment &environment, const QStringList &arguments);

// Routes Qt's own fatal "no platform plugin" message through `problem`'s
// wording, for a display that is set but cannot be reached.
void explainPlatformFailures();

}

#endif
