/*
 * Supplies the texts of the pages: languageFor() picks Finnish or English from the Accept-Language
 * header, and text() looks an English source text up in the Finnish catalogue loaded at
 * construction. English needs no catalogue, since the source text is itself the answer, and a text
 * without a translation falls back the same way. The lookup finds a text only under the context it
 * was marked with in the table.
 */
#include "webtexts.h"

#include "translations.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The texts of the pages; the templates name them as {{text}}.
const char *const Texts[] = {
    QT_TRANSLATE_NOOP("WebPages", "Tests"),
    QT_TRANSLATE_NOOP("WebPages", "Now recording"),
    QT_TRANSLATE_NOOP("WebPages", "Tensimo lab view"),
    QT_TRANSLATE_NOOP("WebPages", "Bench"),
    QT_TRANSLATE_NOOP("WebPages", "From"),
    QT_TRANSLATE_NOOP("WebPages", "To"),
    QT_TRANSLATE_NOOP("WebPages", "Specimen"),
    QT_TRANSLATE_NOOP("WebPages", "State"),
    QT_TRANSLATE_NOOP("WebPages", "Any"),
    QT_TRANSLATE_NOOP("WebPages", "recording"),
    QT_TRANSLATE_NOOP("WebPages", "finished"),
    QT_TRANSLATE_NOOP("WebPages", "recovered"),
    QT_TRANSLATE_NOOP("WebPages", "Filter"),
    QT_TRANSLATE_NOOP("WebPages", "Id"),
    QT_TRANSLATE_NOOP("WebPages", "Date"),
    QT_TRANSLATE_NOOP("WebPages", "Material"),
    QT_TRANSLATE_NOOP("WebPages", "Operator"),
    QT_TRANSLATE_NOOP("WebPages", "Rows"),
    QT_TRANSLATE_NOOP("WebPages", "Duration"),
    QT_TRANSLATE_NOOP("WebPages", "Previous"),
    QT_TRANSLATE_NOOP("WebPages", "Next"),
    QT_TRANSLATE_NOOP("WebPages", "Page"),
    QT_TRANSLATE_NOOP("WebPages", "of"),
    QT_TRANSLATE_NOOP("WebPages", "No tests."),
    QT_TRANSLATE_NOOP("WebPages", "Test"),
    QT_TRANSLATE_NOOP("WebPages", "Started"),
    QT_TRANSLATE_NOOP("WebPages", "Ended"),
    QT_TRANSLATE_NOOP("WebPages", "Notes"),
    QT_TRANSLATE_NOOP("WebPages", "Shape"),
    QT_TRANSLATE_NOOP("WebPages", "Dimensions"),
    QT_TRANSLATE_NOOP("WebPages", "Gauge length L0"),
    QT_TRANSLATE_NOOP("WebPages", "Program version"),
    QT_TRANSLATE_NOOP("WebPages", "Results"),
    QT_TRANSLATE_NOOP("WebPages", "Quantity"),
    QT_TRANSLATE_NOOP("WebPages", "Value"),
    QT_TRANSLATE_NOOP("WebPages", "Curve"),
    QT_TRANSLATE_NOOP("WebPages", "Force against stretch"),
    QT_TRANSLATE_NOOP("WebPages", "Force against time"),
    QT_TRANSLATE_NOOP("WebPages", "Stress against strain"),
    QT_TRANSLATE_NOOP("WebPages", "Drag to zoom, double-click to see all."),
    QT_TRANSLATE_NOOP("WebPages", "Downloads"),
    QT_TRANSLATE_NOOP("WebPages", "Data export"),
    QT_TRANSLATE_NOOP("WebPages", "All channels (csv)"),
    QT_TRANSLATE_NOOP("WebPages", "Report (PDF)"),
    QT_TRANSLATE_NOOP("WebPages", "Calibration"),
    QT_TRANSLATE_NOOP("WebPages", "Maximum force"),
    QT_TRANSLATE_NOOP("WebPages", "No test is recording."),
    QT_TRANSLATE_NOOP("WebPages", "Updated"),
    QT_TRANSLATE_NOOP("WebPages", "Sign in"),
    QT_TRANSLATE_NOOP("WebPages", "Access token"),
    QT_TRANSLATE_NOOP("WebPages", "The token is not valid."),
    QT_TRANSLATE_NOOP("WebPages", "The archive cannot be read."),
    QT_TRANSLATE_NOOP("WebPages", "Series"),
    QT_TRANSLATE_NOOP("WebPages", "No series."),
    QT_TRANSLATE_NOOP("WebPages", "Method"),
    QT_TRANSLATE_NOOP("WebPages", "Version"),
    QT_TRANSLATE_NOOP("WebPages", "Verdict"),
    QT_TRANSLATE_NOOP("WebPages", "pass"),
    QT_TRANSLATE_NOOP("WebPages", "fail"),
    QT_TRANSLATE_NOOP("WebPages", "Valid"),
    QT_TRANSLATE_NOOP("WebPages", "yes"),
    QT_TRANSLATE_NOOP("WebPages", "no"),
    QT_TRANSLATE_NOOP("WebPages", "Statistics"),
    QT_TRANSLATE_NOOP("WebPages", "Number"),
    QT_TRANSLATE_NOOP("WebPages", "Mean"),
    QT_TRANSLATE_NOOP("WebPages", "Standard deviation"),
    QT_TRANSLATE_NOOP("WebPages", "Curves laid over each other"),
    QT_TRANSLATE_NOOP("WebPages", "Series report (PDF)"),
    QT_TRANSLATE_NOOP("WebPages", "Tests of this series"),
};

}

WebTexts::WebTexts()
{
    // If nothing can be loaded, the lookups come back empty and text() answers in English.
    m_finnish.load(Translations::catalogue(QStringLiteral("fi")));
}

QString WebTexts::languageFor(const QByteArray &acceptLanguage)
{
    // "fi-FI,fi;q=0.9,en;q=0.8": the first of fi and en by weight.
    double best = -1;
    // Stays the answer when the header is empty or names neither language, as in "de,sv;q=0.5".
    QString language = QStringLiteral("en");
    // For "en;q=0.5,fi-FI;q=0.9", en first sets best to 0.5, then fi-FI, cut down to fi, beats it
    // with 0.9. The order in the header therefore counts only between equal weights.
    for (const QByteArray &part : acceptLanguage.split(',')) {
        const QList<QByteArray> fields = part.trimmed().split(';');
        // An empty part, as in "fi,,en", gives an empty tag, which matches neither language and is
        // passed over.
        const QByteArray tag = fields.value(0).trimmed().toLower();
        const QByteArray primary = tag.split('-').value(0);
        // A language without a weight counts as 1, so "en;q=0.9,fi" gives fi.
        double q = 1;
        for (int i = 1; i < fields.size(); ++i) {
            const QByteArray f = fields.at(i).trimmed();
            if (f.startsWith("q=")) {
                bool ok = false;
                q = f.mid(2).toDouble(&ok);
                // A weight that cannot be read must not keep the default 1, or it would outrank a
                // language with a proper 0.9.
                if (!ok)
                    q = 0;
            }
        }
        // Strictly greater, so the first of two equal weights stays: "fi,en" gives fi.
        if ((primary == "fi" || primary == "en") && q > best) {
            best = q;
            language = QString::fromLatin1(primary);
        }
    }
    return language;
}

// The table is local to its file, so other code reaches the list through this. text() does not
// consult it: a source missing there is still looked up and, if not found, returned as it is.
QStringList WebTexts::sources()
{
    QStringList list;
    for (const char *text : Texts)
        list << QString::fromUtf8(text);
    return list;
}

// Fixes the context to the one the table's texts are marked with; a different spelling here would
// turn the Finnish pages English.
QString WebTexts::text(const QString &language, const QString &source) const
{
    return text(language, "WebPages", source);
}

QString WebTexts::text(const QString &language, const char *context, const QString &source) const
{
    // Compares with the bare code that languageFor() returns; "fi-FI" would get the English
    // source.
    if (language == QLatin1String("fi")) {
        // The temporary UTF-8 copy lives until the end of this statement, long enough for the
        // call; a pointer kept from it would dangle.
        const QString translated = m_finnish.translate(context, source.toUtf8().constData());
        // An empty result means that the catalogue has no translation, and the reader sees English
        // instead of a gap.
        if (!translated.isEmpty())
            return translated;
    }
    return source;
}
