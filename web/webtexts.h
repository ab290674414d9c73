#ifndef WEBTEXTS_H
#define WEBTEXTS_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTranslator>

// The pages' texts in English and Finnish, from the window's catalogues
// (context "WebPages"), chosen per request by the browser's language.
class WebTexts
{
public:
    WebTexts();

    // "fi" when the Accept-Language header prefers Finnish to English, else "en".
    static QString languageFor(const QByteArray &acceptLanguage);
    // Every text the pages use, in English (the catalogues' source texts).
    static QStringList sources();
    QString text(const QString &language, const QString &source) const;
    // A text of the window's catalogue in another context; source itself
    // when the catalogue has none (a number, say).
    QString text(const QString &language, const char *context, const QString &source) const;

private:
    QTranslator m_finnish;
};

#endif
