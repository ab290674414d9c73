#ifndef CACHEDLABELSCALEDRAW_H
#define CACHEDLABELSCALEDRAW_H

#include <QFont>
#include <QHash>

#include <qwt_scale_draw.h>
#include <qwt_text.h>

// Qwt forgets its tick labels whenever the scale moves, so a pan formats
// every label again and shapes its text to measure it, several times over
// while the axes are laid out. The same values come back pan after pan:
// here each value's label is kept with its size measured in the axis font,
// and Qwt's copies of it need no shaping; their margins are kept too.
class CachedLabelScaleDraw : public QwtScaleDraw
{
public:
    explicit CachedLabelScaleDraw(const QFont &axisFont);

    QwtText label(double value) const override;

private:
    QFont m_font;
    mutable QHash<quint64, QwtText> m_labels;
};

#endif
