#ifndef TEXTLABELPAINTFILTER_H
#define TEXTLABELPAINTFILTER_H

#include <QObject>

class QLabel;

// Leaves out a plain text label's paint where the region to paint misses
// its text. A read-out's title overlaps the read-out below it by a row, so
// every change of the number paints the title again: Qt lays its text out
// anew each time, for a row with nothing of it.
class TextLabelPaintFilter : public QObject
{
    Q_OBJECT

public:
    explicit TextLabelPaintFilter(QObject *parent = nullptr);

    void watch(QLabel *label);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Where the label's text may put pixels: null if it may put them
    // anywhere (a frame, a background, rich text, a picture).
    static QRect textArea(const QLabel *label);
};

#endif
