#ifndef RESULTMARKERS_H
#define RESULTMARKERS_H

#include "resultpoints.h"

#include <QPointF>
#include <QRectF>
#include <QPointer>

class QwtPlot;
class QwtPlotMarker;

// The marks of Rp, Rm, the break, ReH and ReL on a plot of a test. The owner
// of the plot says where a row lies in its axes' units, as plots differ
// (stress or force against strain, stretch or time). Each label lies on the
// side of its point that keeps it inside the plot's axes as they are when
// the marks are placed.
class ResultMarkers
{
public:
    ResultMarkers();
    ~ResultMarkers();
    ResultMarkers(const ResultMarkers &) = delete;
    ResultMarkers &operator=(const ResultMarkers &) = delete;

    void attach(QwtPlot *plot);
    void detach();
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }

    // Places the marks at points that `position` maps into plot coordinates;
    // a mark whose point is missing or maps outside (NaN) is hidden.
    template <typename Position>
    void place(const ResultPoints &points, const TestResults &results, Position position)
    {
        placeOne(0, points.rp, results, position(points.rp));
        placeOne(1, points.rm, results, position(points.rm));
        placeOne(2, points.fracture, results, position(points.fracture));
        placeOne(3, points.reh, results, position(points.reh));
        placeOne(4, points.rel, results, position(points.rel));
    }
    void clear();

    static constexpr int Count = 5;
    // The label's rectangle on the canvas for the point's pixel position.
    static QRectF labelRect(const QwtPlotMarker *marker, const QPointF &pixel);
    // For tests: the label text and position of a mark (0 Rp, 1 Rm, 2 break, 3 ReH, 4 ReL).
    QwtPlotMarker *marker(int index) const { return m_markers[index]; }

private:
    void placeOne(int index, const ResultPoints::Point &point, const TestResults &results,
                  const QPointF &at);

    QString labelText(int index, const ResultPoints::Point &point, const TestResults &results) const;
    // The first side of its point where the label stays inside the canvas
    // and off the labels placed before it.
    void chooseLabelSide(int index, const QPointF &at);

    QwtPlotMarker *m_markers[Count];
    // An attached plot deletes its items with itself.
    QPointer<QwtPlot> m_plot;
    bool m_attached = false;
    bool m_placed[Count] = {};
    QRectF m_labelRects[Count];
    bool m_visible = true;
};

#endif
