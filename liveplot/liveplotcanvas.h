#ifndef LIVEPLOTCANVAS_H
#define LIVEPLOTCANVAS_H

#include <QImage>
#include <QPalette>
#include <QRegion>
#include <QVector>

#include <qwt_plot_canvas.h>

// A plot canvas with a rounded frame that paints the very pixels of
// QwtPlotCanvas, but cheaply. Qwt fills the background and lets every item
// draw under the rounded border's clip path, which sends Qt's raster engine
// down its slow paths (dotted grid lines, image copies, fills), and strokes
// the antialiased frame on every full paint. Here the empty canvas, with and
// without its frame, is drawn once by Qwt itself and kept; a full paint
// copies it, lets the items draw clipped to the plain rectangle, puts the
// kept background back outside the rounded border, and takes the frame from
// the kept picture wherever the items left the frame's surroundings alone.
class LivePlotCanvas : public QwtPlotCanvas
{
    Q_OBJECT

public:
    explicit LivePlotCanvas(QwtPlot *plot = nullptr);

    // Whether the last full paint was made from the kept empty pictures
    // (else Qwt painted it its own way).
    bool lastPaintFromKept() const { return m_lastPaintFromKept; }

public slots:
    // The plot's replot lands here: the old picture's memory is kept for
    // the next full paint instead of a new one being allocated.
    void replot();

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawBorder(QPainter *painter) override;

private:
    // What the kept empty pictures depend on: the canvas's own look and
    // where it sits on the backgrounds of the widgets behind it.
    struct Look
    {
        QSize size;
        double radius = 0;
        int frameStyle = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        QVector<qint64> backgrounds;
        bool operator==(const Look &other) const;
    };

    // A corner as the items left it, and as it is with the frame drawn.
    struct FramedCorner
    {
        QImage below;
        QImage framed;
    };

    // A look's kept pictures with a plain background, held as the pixels in
    // which they differ from it: enough to make them again, exactly.
    struct StoredLook
    {
        Look look;
        QImage::Format format = QImage::Format_Invalid;
        QRgb backgroundColour = 0;
        QRegion outside;
        QRect corners[4];
        QVector<QRect> frameSides;
        QVector<QImage> emptyParts; // over keptParts(), in its order
        QVector<QImage> framedParts;
        QVector<FramedCorner> framedCorners[4];
    };

    bool paintsItself() const;
    QImage reusedPicture();
    void paintBackground(QImage *picture) const;
    bool takeFramedCorner(int corner, QImage *picture) const;
    Look currentLook() const;
    void keepEmptyPictures(QPaintEvent *event);
    QVector<QRect> keptParts() const;
    void storeKeptLook();
    bool restoreStoredLook(const Look &look);
    void paintPicture(QImage *picture);

    Look m_kept;
    bool m_lookKept;
    bool m_keptValid; // the kept pictures can be used for this look
    bool m_frameLeftOut; // Qwt's own paint without the frame
    bool m_lastPaintFromKept;
    QImage m_empty;    // background only, as Qwt paints it before the items
    QImage m_framed;   // the empty canvas with its frame
    QRegion m_outside; // pixels the rounded border's clip keeps the items off
    QRect m_corners[4];
    QVector<QRect> m_frameSides; // the ring around the contents between the corners
    bool m_plainBackground; // inside the corners one colour only
    QRgb m_backgroundColour;
    QVector<FramedCorner> m_framedCorners[4];
    QPixmap m_recycled;
    QVector<StoredLook> m_storedLooks; // the latest last
};

#endif
