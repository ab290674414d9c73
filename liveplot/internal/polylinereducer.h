#ifndef POLYLINEREDUCER_H
#define POLYLINEREDUCER_H

#include "liveseriesdata.h"
#include "polylinecompactor.h"

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <qwt_scale_map.h>

#include <cmath>


// Reduces a LiveSeriesData to the polyline that covers the same pixels: runs
// of samples inside one pixel column become that column's vertical span.
// Points are in painter coordinates, rounded to whole pixels when the
// painter aligns, as QwtPlotCurve does, so columns and rows are those of the
// plain drawing. A missing value (NaN) ends a line: the output then holds a
// NaN point.
//
// A long series can be reduced in pieces on several threads: the pieces'
// outputs, one after the other, draw the same pixels as the whole at once.
class PolylineReducer
{
public:
    PolylineReducer(const QwtScaleMap &xMap, const QwtScaleMap &yMap, const QRectF &canvasRect,
                    bool round, const LiveSeriesData &data, QVector<QPointF> &out);

    static bool isBreak(const QPointF &p) { return p.x() != p.x(); }

    void reduceAll();
    // Piece `piece` of `pieces` (pieces need rounded points; below the
    // series' smallest summaries a single piece is the whole).
    void reducePiece(int piece, int pieces);
    // Samples from..count()-1 only, continuing a line drawn before.
    void reduceTail(int from);

private:
    // Samples firstRow..lastRow, all in one pixel column: their points are
    // read only when the column is done, so blocks that merge into it cost
    // no reads of their samples; an end that came as a single sample keeps
    // its point, so noise to and fro across a column's edge reads each
    // sample once.
    struct Column
    {
        bool active = false;
        double index = 0;
        int firstRow = 0;
        int lastRow = 0;
        double low = 0;
        double high = 0;
        bool firstKnown = false;
        bool lastKnown = false;
        QPointF first;
        QPointF last;
    };

    struct RunExtent
    {
        int first = -1;
        int last = -1;
        double minY = 0;
        double maxY = 0;
        void add(int from, int to, double low, double high);
    };

    double toScreen(const QwtScaleMap &map, double value) const
    {
        const double pixel = map.transform(value);
        // Far beyond the canvas a coordinate is clipped anyway and would
        // overflow an int.
        return m_round && std::abs(pixel) < 1e9 ? double(qRound(pixel)) : pixel;
    }
    double pixel(double coordinate) const { return m_round ? coordinate : std::floor(coordinate); }
    QPointF screenPoint(int i) const;
    double columnKey(int i) const;
    int firstWithKeyAtLeast(double key) const;

    void reduceAscending(double fromKey, double toKey, bool first, bool last);
    void columnRun(int begin, int end);
    void endRun(RunExtent &run);
    void reduceAnyOrder(int fromBlock, int toBlock, int level);
    void visit(int level, int blockIndex);
    bool drawWhole(const LiveSeriesData::Block &block, int begin, int end);
    void boxSamples(int begin, int end, double left, double top);
    void rawSamples(int begin, int end);
    void rawSample(int i) { rawPoint(i, m_data.xAt(i), m_data.yAt(i)); }
    void rawPoint(int i, double x, double y);
    void columnItem(double index, int firstRow, int lastRow, double low, double high);
    void columnPoint(double index, int row, const QPointF &point);
    void startColumn(double index, int firstRow, int lastRow, double low, double high);
    void flushColumn();
    void addPoint(const QPointF &point);
    void endPiece();
    void breakLine();

    const QwtScaleMap &m_xMap;
    const QwtScaleMap &m_yMap;
    const LiveSeriesData &m_data;
    bool m_round;
    QRectF m_visible;
    QVector<QPointF> &m_out;
    PolylineCompactor m_compactor; // for rounded points
    Column m_column;
    // Column keys grow with the index whichever way the x map runs.
    double m_keySign;
};

#endif
