#ifndef SETTLEDAXES_H
#define SETTLEDAXES_H

#include <QFont>

#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>

class QwtScaleDraw;

// QwtPlot::updateAxes() divides every scale and measures every axis's
// labels again on each call, although while recording the scales mostly
// stay: new samples inside the shown ranges change nothing. This remembers
// what the last call settled on and makes the next one only when it could
// change something: when an axis's scale, automatic scaling, engine,
// divisions or font is not the one it left, or when an automatically
// scaled axis's data interval leads its scale engine to another range or
// step than before. The scale engine itself answers that, as updateAxes()
// would ask it, so the scales are exactly those a call would have made.
// (A range set with setAxisScale() while the automatic replot is off waits
// for the next replot, as Qwt has it; forget() lets the next update()
// apply it too.)
class SettledAxes
{
public:
    // Calls plot->updateAxes() unless it could not change anything;
    // returns whether it called it.
    bool update(QwtPlot *plot);
    // The next update() calls updateAxes() whatever it finds.
    void forget() { m_known = false; }

private:
    // What the engine makes of an automatically scaled axis's data.
    struct Range
    {
        bool dataValid = false;
        double dataFrom = 0;
        double dataTo = 0;
        double from = 0;
        double to = 0;
        double step = 0;
        bool sameOutcome(const Range &other) const;
    };

    struct Axis
    {
        bool autoScale = false;
        const QwtScaleEngine *engine = nullptr;
        QwtScaleEngine::Attributes attributes;
        double lowerMargin = 0;
        double upperMargin = 0;
        double reference = 0;
        uint base = 0;
        int maxMajor = 0;
        int maxMinor = 0;
        double stepSize = 0;
        const QwtScaleDraw *scaleDraw = nullptr;
        QFont font;
        QwtScaleDiv division;
        Range range;
    };

    static void dataIntervals(const QwtPlot *plot, QwtInterval (&intervals)[QwtPlot::axisCnt]);
    // Whether the axis is as settled, besides its range (compared in place,
    // no copies: this runs on every tick).
    static bool settingsAsLeft(const QwtPlot *plot, int axis, const Axis &left);
    static void record(const QwtPlot *plot, int axis, Axis *axisState);
    // The engine's range for the data; from the record when the axis is
    // set as it was left and the engine was asked the same.
    Range rangeFor(const QwtPlot *plot, int axis, const QwtInterval &data, bool asLeft) const;

    Axis m_axes[QwtPlot::axisCnt];
    bool m_known = false;
};

#endif
