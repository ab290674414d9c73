#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QString>
#include <QVector>

#include "samplecolumn.h"
#include "tensioncolumn.h"
#include "ticktimecolumn.h"

class ads;
class settings;
class dataexport;
class LinkDialogs;
class MessageBoxPrompts;
class OptionManager;
class QwtPlot;
class QwtPlotGrid;
class QwtPlotPicker;
class LiveCurve;
class LivePlotRefresher;
class ResultsMenu;
class QLabel;
class QTimer;
struct Sample;
class TestActions;
class TestRecorder;
struct TestInfo;
struct TestRows;

namespace Ui {
class MainWindow;
}

// The measurement window: live read-outs, the plot and the recording.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = 0);
    ~MainWindow();

    QString version;
    ads *ads_object;
    settings *settings_object;
    dataexport *exporter;
    QwtPlot *plot;
    // QwtPlotCurves that read the live series (see LiveCurve).
    LiveCurve *force_curve;
    LiveCurve *force_ext_curve;
    LiveCurve *stretch_curve;
    QwtPlotGrid *grid;
    QwtPlotPicker *picker;
    // One entry per 20 ms slot; NaN where a value was not read in its slot.
    // Read like QVector<double>; time and tension are computed from the row.
    SampleColumn force;     // N
    SampleColumn stretch;   // mm
    SampleColumn force_ext; // N, NaN while the external sensor is not read
    TickTimeColumn time;    // s: row k was read in slot k, at k × 0.02
    TensionColumn tension;  // MPa, the row's force / its area; NaN while no diameter has been accepted
    double sample_time;
    QTimer *timer;
    bool forcekalib_opened;
    bool sensortest_opened;
    bool graph_running;
    bool extsensor;
    bool extforce_on;
    bool timeonx;
    bool jannitys;
    bool stretchincluded;
    double maxforce;      // N
    double cross_section; // mm², 0 until the operator accepts a diameter

    // Keeps each recording as a test in the archive: its id and specimen.
    TestRecorder *recorder() const { return m_recorder; }

public slots:
    void writesettings(QString avain, double arvo);
    void drawgraph();

private slots:
    void openAbout();
    void reloadsettings();
    void makesensortestconnections();
    void makeforcekalibconnections();
    void extsensorconnected(bool trol);
    void on_pB_startGraph_clicked();
    void export_graph();
    void export_data();
    void startsensortesttimer(bool tick);
    void initQwt();
    void updateGradient();
    void on_cB_autozoom_toggled(bool checked);
    void on_checkBox_toggled(bool checked);
    void on_checkBox_2_toggled(bool checked);
    void on_pB_clearData_clicked();
    void on_cB_stretch_curve_toggled(bool checked);
    void on_checkBox_3_toggled(bool checked);
    void showLinkStatus();
    void export_test();
    void showRecoveredTest(const TestInfo &info, const TestRows &rows);

private:
    // The one place where a row of the recording is finished.
    void appendRow(const Sample &sample);
    void showNewestReadings(const QVector<Sample> &samples);
    void setReading(bool on);
    void updateExternalWanted();
    bool hasCrossSection() const;
    void showForceReadings(double currentForce);

    Ui::MainWindow *ui;
    // The window side of the link's and the stores' questions and dialogs.
    MessageBoxPrompts *m_prompts;
    LinkDialogs *m_linkDialogs;
    OptionManager *m_optionManager;
    QLabel *m_linkStatus;
    // Draws a tick's new samples without a replot while the scales stay.
    LivePlotRefresher *m_plotRefresher;
    ResultsMenu *m_resultsMenu;
    TestRecorder *m_recorder;
    TestActions *m_testActions;
    QLabel *m_archiveStatus;
};

#endif
