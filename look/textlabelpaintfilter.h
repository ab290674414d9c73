#ifndef TEXTLABELPAINTFILTER_H
#define TEXTLABELPAINTFILTER_H

#include <QFont>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>

class QLabel;
class QStyle;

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

private:
    // A label's text area and what it was found for: finding it shapes
    // the text, which the paint it saves would have done.
    struct KeptArea
    {
        QString text;
        QFont font;
        const QStyle *style = nullptr;
        QRect contents;
        int margin = 0;
        int alignment = 0;
        int direction = 0;
        QRect area;
    };

    static bool drawsTextOnly(const QLabel *label);
    static QRect inkArea(const QLabel *label);

    QHash<const QObject *, KeptArea> m_areas;
};

#endif
