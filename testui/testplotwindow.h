#ifndef TESTPLOTWINDOW_H
#define TESTPLOTWINDOW_H

#include "testrecord.h"

#include <QVector>
#include <QWidget>

class QCheckBox;
class QwtPlot;
class QwtPlotCurve;

// A read-only plot of archived tests, apart from the live recording: one
// test, or up to MaxTests laid over each other, force against stretch or time.
class TestPlotWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxTests = 10;

    explicit TestPlotWindow(QWidget *parent = nullptr);

    // False, and nothing added, when MaxTests are shown already.
    bool addTest(const TestInfo &info, const TestRows &rows);
    int testCount() const { return m_tests.size(); }
    QwtPlot *plot() const { return m_plot; }
    // The force curve of the i-th test added (its external force curve, if any, follows it).
    QwtPlotCurve *forceCurve(int i) const { return m_tests.at(i).force; }
    QwtPlotCurve *forceExtCurve(int i) const { return m_tests.at(i).forceExt; }

    // Points of one channel against stretch or time; rows missing either value are left out.
    static QVector<QPointF> points(const TestRows &rows, const QVector<double> &y, bool timeOnX);

private slots:
    void showTimeOnX(bool timeOnX);

private:
    struct Shown
    {
        TestRows rows;
        QwtPlotCurve *force = nullptr;
        QwtPlotCurve *forceExt = nullptr; // only when the test has external force values
    };

    void setCurveData(const Shown &shown);
    static QString label(const TestInfo &info);

    QwtPlot *m_plot;
    QCheckBox *m_timeOnX;
    QVector<Shown> m_tests;
};

#endif
