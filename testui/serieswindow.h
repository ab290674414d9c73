#ifndef SERIESWINDOW_H
#define SERIESWINDOW_H

#include "archiveconfig.h"
#include "methodseriesstore.h"
#include "overlaycurve.h"
#include "seriesevaluation.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class SeriesPlot;
class TestPlotWindow;

// A series at a glance: its tests in a table (specimen, date, state, each
// result the method shows, pass or fail) with the statistics rows below,
// the curves laid over each other, and what a lab does with it: open a
// test, mark one invalid (with a reason) or valid again, export the series
// as csv, write its report. The series opens from the results stored with
// each test; the curves follow, read one test at a time off the GUI thread.
class SeriesWindow : public QDialog
{
    Q_OBJECT

public:
    explicit SeriesWindow(const ArchiveConfig &config, QWidget *parent = nullptr);
    ~SeriesWindow() override;

    // Reads the list of series and opens this one (0: the newest).
    void showSeries(qint64 seriesId);

    QTableWidget *table() const { return m_table; }
    SeriesPlot *plot() const { return m_plot; }
    // The series shown, judged; null before one is read.
    const SeriesEvaluation *evaluation() const { return m_evaluation.get(); }
    int curvesLoaded() const { return m_curves.size(); }

signals:
    // A series has been read and shown (its curves may still be coming).
    void seriesShown(qint64 seriesId);
    void curvesShown();

private slots:
    void openChosen();
    void openTest();
    void markInvalid();
    void markValid();
    void exportCsv();
    void writeReport();

private:
    struct Opened
    {
        MethodSeriesStore::SeriesInfo info;
        TestMethod method;
        QHash<int, TestMethod> versions;
        QVector<SeriesMember> members;
    };
    void listSeries(qint64 select);
    void open(qint64 seriesId);
    void display(const Opened &opened);
    void loadCurves();
    void setValidity(bool valid, const QString &reason);
    int selectedMember() const;
    void failed(const QString &message);

    ArchiveConfig m_config;
    QComboBox *m_choice;
    QLabel *m_summary;
    QTableWidget *m_table;
    SeriesPlot *m_plot;
    QPushButton *m_open;
    QPushButton *m_invalid;
    QPushButton *m_valid;
    QVector<MethodSeriesStore::SeriesInfo> m_list;
    MethodSeriesStore::SeriesInfo m_info;
    std::unique_ptr<SeriesEvaluation> m_evaluation;
    QVector<OverlayCurve> m_curves;
    int m_generation = 0; // an answer for an older open is dropped
    QPointer<TestPlotWindow> m_testWindow;
};

#endif
