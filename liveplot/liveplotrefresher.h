#ifndef LIVEPLOTREFRESHER_H
#define LIVEPLOTREFRESHER_H

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QVarLengthArray>

#include <memory>

#include <qwt_scale_map.h>

class LiveCurve;
class SettledAxes;
class QwtPlot;
class QwtPlotItem;
class QWidget;

// Brings the plot up to date after its live curves received new samples,
// as the plot's automatic replot would, but cheaply while nothing else
// changed: as long as the scales, the canvas and the items are those of the
// last full paint, only the curves' new samples are drawn onto the canvas's
// kept picture and just that rectangle is repainted, with no relayout of
// axes, grid or legend. Anything else gets a full replot, and so do new
// samples next to a mark drawn above the curves.
class LivePlotRefresher : public QObject
{
    Q_OBJECT

public:
    explicit LivePlotRefresher(QwtPlot *plot);
    ~LivePlotRefresher() override;

    // Nothing happens while the plot's automatic replot is off.
    void refresh();
    // Automatic scaling on for the left y and the bottom x axis, without the
    // replot per axis that the plot's automatic replot would make.
    void autoScaleLeftAndBottom();
    // Whether the last refresh() left the whole canvas to be drawn again.
    bool lastRefreshRedrewAll() const { return m_lastRedrewAll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ItemState
    {
        const QwtPlotItem *item;
        double z;
        bool visible;
        QPointF at; // where a mark stands
        // Whether it is a mark of a known extent, and the canvas pixels it
        // covered in the full paint (told once then, not every tick).
        bool mark;
        QRect extent;
        bool operator==(const ItemState &other) const
        {
            return item == other.item && z == other.z && visible == other.visible
                   && at == other.at;
        }
    };

    // What a full paint of the canvas depends on, besides the items' own looks.
    struct Scene
    {
        QVarLengthArray<ItemState, 16> items;
        double maps[4][4];
        QRect contents;
        bool operator==(const Scene &other) const;
    };

    Scene currentScene() const;
    bool keptPictureValid() const;
    bool drawNewSamples();
    bool markExtent(const QwtPlotItem *item, QRect *extent) const;
    // A live curve to draw, with its maps.
    struct LiveCurveMaps
    {
        const LiveCurve *curve;
        QwtScaleMap xMap;
        QwtScaleMap yMap;
    };

    void watchWindow();
    void paintNow();
    void prepareLiveCurves() const;
    QVarLengthArray<LiveCurveMaps, 4> liveCurves() const;

    QwtPlot *m_plot;
    QPointer<QWidget> m_window;
    Scene m_painted;
    bool m_paintedValid;
    bool m_lastRedrewAll;
    const std::unique_ptr<SettledAxes> m_axes;
};

#endif
