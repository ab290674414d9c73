/*
 * Remembers each text's margins for one font at a time, so that measuring the same label again
 * needs only a table lookup.
 */
#include "keptmarginstextengine.h"

namespace {

// Labels of an axis that zooms on and on; the table starts over then.
const int MaxKeptTexts = 2000;

}

void KeptMarginsTextEngine::textMargins(const QFont &font, const QString &text, double &left,
                                        double &right, double &top, double &bottom) const
{
    // The limit is tested before the lookup, so once 2000 texts are held, even a known one empties
    // the table and is measured again.
    if (!(font == m_font) || m_margins.size() >= MaxKeptTexts) {
        m_font = font;
        m_margins.clear();
    }
    auto it = m_margins.constFind(text);
    if (it == m_margins.constEnd()) {
        Margins margins;
        QwtPlainTextEngine::textMargins(font, text, margins.left, margins.right, margins.top,
                                        margins.bottom);
        it = m_margins.insert(text, margins);
    }
    left = it->left;
    right = it->right;
    top = it->top;
    bottom = it->bottom;
}
