#ifndef KEPTMARGINSTEXTENGINE_H
#define KEPTMARGINSTEXTENGINE_H

#include <QFont>
#include <QHash>

#include <qwt_text_engine.h>

// Plain text as Qwt lays it out, but the margins of a text are looked up
// once per font: Qwt asks for them each time it measures or draws a tick
// label, and each time builds the font's key string to find its ascent.
class KeptMarginsTextEngine : public QwtPlainTextEngine
{
public:
    void textMargins(const QFont &font, const QString &text, double &left, double &right,
                     double &top, double &bottom) const override;

private:
    struct Margins
    {
        double left, right, top, bottom;
    };

    mutable QFont m_font;
    mutable QHash<QString, Margins> m_margins;
};

#endif
