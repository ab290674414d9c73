#include "cachedlabelscaledraw.h"

#include "keptmarginstextengine.h"

#include <cstring>

namespace {

// Zooming on and on meets ever new values; the cache starts over then.
const int MaxKeptLabels = 2000;

// Plain text whose margins are kept: the tick labels' own format.
const QwtText::TextFormat LabelFormat = QwtText::TextFormat(QwtText::OtherFormat + 1);

}

CachedLabelScaleDraw::CachedLabelScaleDraw(const QFont &axisFont) : m_font(axisFont)
{
    static const bool registered = [] {
        QwtText::setTextEngine(LabelFormat, new KeptMarginsTextEngine);
        return true;
    }();
    (void)registered;
}

QwtText CachedLabelScaleDraw::label(double value) const
{
    // By bit pattern: -0 and 0 may be written differently.
    quint64 key;
    std::memcpy(&key, &value, sizeof key);
    auto it = m_labels.constFind(key);
    if (it != m_labels.constEnd())
        return *it;
    if (m_labels.size() >= MaxKeptLabels)
        m_labels.clear();
    // Set up as Qwt sets up its tick labels, so its copy keeps the size.
    QwtText text(QwtScaleDraw::label(value).text(), LabelFormat);
    text.setRenderFlags(0);
    text.setLayoutAttribute(QwtText::MinimumLayout);
    (void)text.textSize(m_font);
    return *m_labels.insert(key, text);
}
