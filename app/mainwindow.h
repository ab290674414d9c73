#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>
#include <QString>

#include "samplecolumn.h"
#include "tensioncolumn.h"
#include "ticktimecolumn.h"

class AccountsMenu;
class BenchSession;
class ads;
class settings;
class dataexport;
class FittedForm;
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
class SeriesActions;
class TestActions;
struct TestMethod;
class TestRecorder;
struct TestInfo;
struct TestRows;

namespace Ui {
class MainWindow;
}

// The measurement window: live read-outs and the plot of the bench
// session's recording, and the operator's commands to it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

    // First: the members below refer to what it holds.
    BenchSession *m_session;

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
    // The session's recording (see RecordingColumns), read in place.
    SampleColumn &force;
    SampleColumn &stretch;
    SampleColumn &force_ext;
    TickTimeColumn &time;
    TensionColumn &tension;
    double &sample_time;
    QTimer *timer;
    bool forcekalib_opened;
    bool sensortest_opened;
    bool graph_running;
    bool extsensor;
    bool extforce_on;
    bool timeonx;
    bool jannitys;
    bool stretchincluded;
    double &maxforce;
    // The specimen's S0 in mm², 0 while its dimensions give none.
    const double &cross_section;

    BenchSession *session() const { return m_session; }
    // Keeps each recording as a test in the archive: its id and specimen.
    TestRecorder *recorder() const;
    // Who works at the bench, and the audit trail of the window's changes.
    AccountsMenu *accounts() const { return m_accounts; }

public slots:
    void writesettings(QString avain, double arvo);
    void drawgraph();
    // Ends the program without asking, as a termination signal asks.
    void closeFromOutside();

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
    // The results follow the session's method: its options and its L0.
    void followMethod(const TestMethod &method);

private:
    void showNewestReadings();
    void showIdleReadings();
    void setReading(bool on);
    void updateExternalWanted();
    void showForceReadings(double currentForce);
    // False when a recording now would be lost and the operator does not want it.
    bool startDespiteLoss();
    // False when tests that wait in memory would be lost and the operator wants to wait.
    bool exitDespiteLoss();
    void closeEvent(QCloseEvent *event) override;
    // From the specimen's id and today's date.
    QString suggestedFileName() const;
    void showSaved(const QString &fileName);

    Ui::MainWindow *ui;
    FittedForm *m_fit;
    // The window side of the link's and the stores' questions and dialogs.
    MessageBoxPrompts *m_prompts;
    bool m_closingFromOutside = false;
    LinkDialogs *m_linkDialogs;
    OptionManager *m_optionManager;
    QLabel *m_linkStatus;
    // Says the read-outs are live but not recorded while no recording runs.
    QLabel *m_notRecorded;
    QLabel *m_savedFile;
    // Draws a tick's new samples without a replot while the scales stay.
    LivePlotRefresher *m_plotRefresher;
    ResultsMenu *m_resultsMenu;
    TestActions *m_testActions;
    SeriesActions *m_seriesActions;
    AccountsMenu *m_accounts;
    QLabel *m_archiveStatus;
};

#endif
