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
}

bool TextLabelPaintFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return false;
    const auto *label = qobject_cast<const QLabel *>(watched);
    if (!label)
        return false;
    const QRect area = textArea(label);
    return !area.isNull() && !static_cast<QPaintEvent *>(event)->region().intersects(area);
}

QRect TextLabelPaintFilter::textArea(const QLabel *label)
{
    const QString text = label->text();
    const bool plain = label->textFormat() == Qt::PlainText
                       || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text));
    // A style sheet may draw anything anywhere.
    if (text.isEmpty() || !plain || label->wordWrap() || label->frameWidth() > 0
        || label->autoFillBackground() || label->indent() > 0
        || (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextEditable))
        || !label->styleSheet().isEmpty() || !qApp->styleSheet().isEmpty())
        return QRect();
    const int margin = label->margin();
    const QRect laidOut = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const Qt::Alignment alignment =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const QFontMetrics metrics = label->fontMetrics();
    const QRect box = label->style()->itemTextRect(metrics, laidOut, int(alignment),
                                                   label->isEnabled(), text);
    if (text.contains(QLatin1Char('\n')))
        return box.adjusted(-1, -1, 1, 1);
    // One line: its glyphs' ink about the baseline, which is often well
    // clear of the line's descent (no descenders) and ascent (no accents).
    const QRect ink = metrics.tightBoundingRect(text).translated(box.left(), box.top() + metrics.ascent());
    return QRect(QPoint(std::min(box.left(), ink.left()), ink.top()),
                 QPoint(std::max(box.right(), ink.right()), ink.bottom()))
        .adjusted(-1, -1, 1, 1);
}
