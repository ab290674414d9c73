#include "sideplacement.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

SidePlacement SidePlacement::beside(const QRect &anchor, const QSize &wanted, const QSize &minimum,
                                    const QRect &available)
{
    const int minWidth = std::min(minimum.width(), available.width());
    const int width = std::min(std::max(wanted.width(), minWidth), available.width());
    const int height =
        std::min(std::max(wanted.height(), minimum.height()), available.height());
    const int rightRoom = available.right() - anchor.right();
    const int leftRoom = anchor.left() - available.left();

    SidePlacement placed;
    placed.anchor = anchor;
    int x = 0;
    int w = width;
    if (rightRoom >= width) {
        x = anchor.right() + 1;
    } else if (leftRoom >= width) {
        x = anchor.left() - width;
    } else {
        // Narrower, but not below the minimum, on the side with more room;
        // the anchor gives way for what is still missing.
        const bool right = rightRoom >= leftRoom;
        w = std::max(std::max(rightRoom, leftRoom), minWidth);
        const int missing = w - std::max(rightRoom, leftRoom);
        if (right) {
            placed.anchor.moveLeft(std::max(available.left(), anchor.left() - missing));
            x = available.right() + 1 - w;
        } else {
            placed.anchor.moveRight(std::min(available.right(), anchor.right() + missing));
            x = available.left();
        }
    }
    const int y = std::max(available.top(),
                           std::min(anchor.top(), available.bottom() + 1 - height));
    placed.window = QRect(x, y, w, height);
    return placed;
}

void SidePlacement::place(QWidget *window, QWidget *anchor)
{
    QScreen *screen = anchor->screen();
    if (!screen)
        return;
    // A window not shown yet has no frame: it gets the anchor's.
    const QRect anchorFrame = anchor->frameGeometry();
    const QRect anchorInner = anchor->geometry();
    const QMargins frame(anchorInner.left() - anchorFrame.left(), anchorInner.top() - anchorFrame.top(),
                         anchorFrame.right() - anchorInner.right(),
                         anchorFrame.bottom() - anchorInner.bottom());
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // Hints as shown: polished, with the layout's constraints in force.
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    const SidePlacement placed = beside(anchorFrame, window->sizeHint() + frameSize,
                                        minimum + frameSize, screen->availableGeometry());
    if (placed.anchor != anchorFrame)
        anchor->move(placed.anchor.topLeft());
    window->setGeometry(placed.window - frame);
}
