#ifndef TRANSLATIONS_H
#define TRANSLATIONS_H

#include <QLocale>
#include <QString>

class QCoreApplication;

// The window's language: Finnish for a Finnish locale, English otherwise.
// The program's catalogue and Qt's own (for standard buttons and dialogs)
// are installed together, so a window is wholly in one language.
namespace Translations {

QString languageFor(const QLocale &locale);
// The program's catalogue of a language, as a resource path.
QString catalogue(const QString &language);
// Installs the translators for the locale and makes the language's own
// locale the default, for its numbers; returns the language.
QString install(QCoreApplication *application, const QLocale &locale = QLocale::system());

}

#endif
