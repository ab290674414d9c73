/*
 * Swallows a label's paint event when its region misses the rectangle the text can reach. For a
 * watched label, eventFilter() checks with drawsTextOnly() that nothing but text would be painted,
 * then compares the label with its entry in m_areas and calls inkArea() again if something
 * differs. textArea() gives the same rectangle without the stored entries.
 */
#include "textlabelpaintfilter.h"

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

TextLabelPaintFilter::TextLabelPaintFilter(QObject *parent)
    : QObject(parent)
{
}

void TextLabelPaintFilter::watch(QLabel *label)
{
    label->installEventFilter(this);
    // The pointer serves just as a key here. Without the removal, a later label at the same
    // address could meet the old entry.
    connect(label, &QObject::destroyed, this, [this](QObject *gone) { m_areas.remove(gone); });
}

bool TextLabelPaintFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return false;
    const auto *label = qobject_cast<const QLabel *>(watched);
    if (!label || !drawsTextOnly(label))
        return false;
    // A new entry has an empty text, which drawsTextOnly() has ruled out for the label, so it
    // differs and gets filled below.
    KeptArea &kept = m_areas[label];
    if (kept.text != label->text() || kept.font != label->font() || kept.style != label->style()
        || kept.contents != label->contentsRect() || kept.margin != label->margin()
        || kept.alignment != int(label->alignment())
        || kept.direction != int(label->layoutDirection())) {
        kept = KeptArea{label->text(), label->font(), label->style(), label->contentsRect(),
                        label->margin(), int(label->alignment()), int(label->layoutDirection()),
                        inkArea(label)};
    }
    // True ends the event here and the label paints nothing; false lets it paint as usual.
    return !static_cast<QPaintEvent *>(event)->region().intersects(kept.area);
}

QRect TextLabelPaintFilter::textArea(const QLabel *label)
{
    return drawsTextOnly(label) ? inkArea(label) : QRect();
}

bool TextLabelPaintFilter::drawsTextOnly(const QLabel *label)
{
    // Empty text is turned down as well, which covers a label showing a picture. Without a frame,
    // an indent of zero or less adds no space, so inkArea() can go by the margin alone.
    const QString text = label->text();
    const bool plain = label->textFormat() == Qt::PlainText
                       || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text));
    // A style sheet may draw anything anywhere.
    return !text.isEmpty() && plain && !label->wordWrap() && label->frameWidth() == 0
           && !label->autoFillBackground() && label->indent() <= 0
           && !(label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextEditable))
           && label->styleSheet().isEmpty() && qApp->styleSheet().isEmpty();
}

QRect TextLabelPaintFilter::inkArea(const QLabel *label)
{
    const QString text = label->text();
    const int margin = label->margin();
    const QRect laidOut = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const Qt::Alignment alignment =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const QFontMetrics metrics = label->fontMetrics();
    const QRect box = label->style()->itemTextRect(metrics, laidOut, int(alignment),
                                                   label->isEnabled(), text);
    // With several lines there are several baselines, so the whole box is taken.
    if (text.contains(QLatin1Char('\n')))
        return box.adjusted(-1, -1, 1, 1);
    // One line: its glyphs' ink about the baseline, which is often well
    // clear of the line's descent (no descenders) and ascent (no accents).
    const QRect ink = metrics.tightBoundingRect(text).translated(box.left(), box.top() + metrics.ascent());
    // The ink narrows the area in height but can only widen it sideways. With the box's top at 5
    // and an ascent of 12 the baseline is at 17, so ink starting 9 above it begins at 8, or 7 with
    // the spare pixel.
    return QRect(QPoint(std::min(box.left(), ink.left()), ink.top()),
                 QPoint(std::max(box.right(), ink.right()), ink.bottom()))
        .adjusted(-1, -1, 1, 1);
}
