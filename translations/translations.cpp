#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Resources of a static library are registered by hand, outside any namespace.
static void registerCatalogues()
{
    Q_INIT_RESOURCE(translations);
}

namespace Translations {

QString languageFor(const QLocale &locale)
{
    return locale.language() == QLocale::Finnish ? QStringLiteral("fi") : QStringLiteral("en");
}

QString catalogue(const QString &language)
{
    registerCatalogues();
    return QStringLiteral(":/translations/tensimo_%1.qm").arg(language);
}

QString install(QCoreApplication *application, const QLocale &locale)
{
    const QString language = languageFor(locale);
    // Numbers follow the words: a decimal comma in Finnish, a point in English.
    if (language == QLatin1String("fi"))
        QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    else if (locale.language() != QLocale::English)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    else
        QLocale::setDefault(locale);
    auto *own = new QTranslator(application);
    if (own->load(catalogue(language)))
        QCoreApplication::installTranslator(own);
    // Qt's texts (Yes, No, Cancel, the file dialog) from the system's
    // catalogues; English needs none.
    if (language != QLatin1String("en")) {
        auto *qt = new QTranslator(application);
        if (qt->load(QStringLiteral("qtbase_") + language,
                     QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
    }
    return language;
}

}
