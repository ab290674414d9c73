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
        // On the side with more room, the anchor giving way as far as the
        // screen lets it; narrower if it must be, but not below the minimum,
        // which covers the anchor as little as it can.
        const bool right = rightRoom >= leftRoom;
        const int room = std::max(rightRoom, leftRoom);
        const int slack = std::max(right ? leftRoom : rightRoom, 0);
        const int shift = std::min(std::max(width - room, 0), slack);
        w = std::max(room + shift, minWidth);
        if (right) {
            placed.anchor.moveLeft(anchor.left() - shift);
            x = available.right() + 1 - w;
        } else {
            placed.anchor.moveLeft(anchor.left() + shift);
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
