#ifndef LCDPICTURE_H
#define LCDPICTURE_H

#include <QImage>
#include <QLCDNumber>
#include <QString>

// Whether a read-out shows exactly `text`: a twin of it (same parent, place,
// cells and style) is given the text, and the two pictures must match.
// QLCDNumber keeps no text, and its value() parses what it was given even
// when that did not fit.
inline bool lcdShows(QLCDNumber *lcd, const QString &text)
{
    QLCDNumber twin(lcd->parentWidget());
    twin.setGeometry(lcd->geometry());
    twin.setDigitCount(lcd->digitCount());
    twin.setSegmentStyle(lcd->segmentStyle());
    twin.setSmallDecimalPoint(lcd->smallDecimalPoint());
    twin.setMode(lcd->mode());
    twin.setFrameStyle(lcd->frameStyle());
    twin.display(text);
    return twin.grab().toImage() == lcd->grab().toImage();
}

#endif
