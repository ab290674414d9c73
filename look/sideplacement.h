#ifndef SIDEPLACEMENT_H
#define SIDEPLACEMENT_H

#include <QRect>
#include <QSize>

class QWidget;

// Where a window opened from another goes: beside it rather than over it,
// inside the screen's available area, at least at its minimum size. When
// neither side has room for its size, the other window moves aside as far as
// the screen lets it. All rectangles are frames.
class SidePlacement
{
public:
    QRect window; // the new window's frame
    QRect anchor; // the other window's frame, moved if it had to

    static SidePlacement beside(const QRect &anchor, const QSize &wanted, const QSize &minimum,
                                const QRect &available);
    // Sizes and moves window (shown or not yet) beside anchor on anchor's
    // screen, at its size hint, never below its minimum size hint.
    static void place(QWidget *window, QWidget *anchor);
};

#endif
