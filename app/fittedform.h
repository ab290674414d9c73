#ifndef FITTEDFORM_H
#define FITTEDFORM_H

#include <QObject>
#include <QPoint>
#include <QSize>

class QMainWindow;
class QPixmap;
class QWidget;

// Keeps a form of absolutely placed widgets whole at any window size: the
// form sits in a scroll area as the window's central widget, so a window
// smaller than the one it was drawn for scrolls instead of clipping it, and
// one of its widgets (the plot) keeps its place and takes the room beyond.
class FittedForm : public QObject
{
    Q_OBJECT

public:
    // `form`, the window's central widget until now, drawn for a window of `drawnFor`.
    FittedForm(QMainWindow *window, QWidget *form, QSize drawnFor);

    // `widget`, a child of the form, keeps its top left corner at `place`
    // in the window's coordinates and the margin to the right edge that its
    // `width` leaves at the drawn size; it reaches down to the status bar.
    void stretch(QWidget *widget, QPoint place, int width);
    // Once the menu bar and the status bar have their contents: the least
    // size of the form, where the window is as large as it was drawn for.
    void update();
    // The stretching widget as it looks at `size`, whatever its size now.
    QPixmap grabStretching(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int menuHeight() const;
    void placeStretching();

    QMainWindow *m_window;
    QWidget *m_form;
    QSize m_drawnFor;
    QWidget *m_stretching = nullptr;
    QPoint m_place;
    int m_rightMargin = 0;
    bool m_grabbing = false;
};

#endif
