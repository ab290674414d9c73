#ifndef SERIESPLOT_H
#define SERIESPLOT_H

#include "overlaycurve.h"

#include <qwt_plot.h>

#include <QVector>

// The curves of a series laid over each other, each labelled with its
// specimen's number: stress against strain when every curve knows S0 and L0,
// else force against extension. Invalid specimens are drawn grey and dashed.
class SeriesPlot : public QwtPlot
{
    Q_OBJECT

public:
    explicit SeriesPlot(QWidget *parent = nullptr);

    void setCurves(const QVector<OverlayCurve> &curves);
    bool showsStress() const { return m_stress; }
    // The colour of the n-th valid curve, the same in the plot and a table.
    static QColor colour(int index);

private:
    bool m_stress = false;
};

#endif
