#ifndef LIVECURVE_H
#define LIVECURVE_H

#include <QString>
#include <QVector>

#include <qwt_plot_curve.h>

class LiveSeriesData;

// A plot curve over the live measurement vectors. Handing the series over
// costs only the samples appended since the last tick, and drawing costs
// about the canvas size, not the recording length: runs of samples that fall
// into one pixel column are drawn as that column's vertical span, which
// covers the same pixels as the full polyline.
class LiveCurve : public QwtPlotCurve
{
public:
    explicit LiveCurve(const QString &title);

    // Shows the pairs (x[i], y[i]) present now; no replot is requested.
    void follow(const QVector<double> *x, const QVector<double> *y);
    // Shows nothing until the next follow().
    void clearSamples();

protected:
    void drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                    const QRectF &canvasRect, int from, int to) const override;

private:
    LiveSeriesData *liveData();
};

#endif
