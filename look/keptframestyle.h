#ifndef KEPTFRAMESTYLE_H
#define KEPTFRAMESTYLE_H

#include <QHash>
#include <QImage>
#include <QProxyStyle>
#include <QVector>

// A style that draws a frame from a picture of it kept per look. Qt strokes
// a frame's lines through the raster engine's slow path: about 80 µs for
// the frame of a read-out, painted on every change of its number, where
// copying the kept picture takes 2 µs. Only frames of plain, opaque lines
// are kept, and only where the painter would put them pixel for pixel.
class KeptFrameStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes ownership of `base`, which draws everything and makes the pictures.
    explicit KeptFrameStyle(QStyle *base);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

private:
    // Everything a kept frame's pixels depend on.
    struct Look
    {
        QSize size;
        int shape = 0;
        int state = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        QVector<QRgb> colours;
        bool operator==(const Look &other) const;
    };
    friend uint qHash(const Look &look, uint seed);

    static bool keepable(const QStyleOption *option, const QPainter *painter, Look *look,
                         const QWidget *widget);
    QImage picture(const Look &look, const QStyleOption *option, const QWidget *widget) const;

    mutable QHash<Look, QImage> m_pictures;
};

#endif
