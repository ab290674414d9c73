#ifndef SERIESWINDOW_H
#define SERIESWINDOW_H

#include "accountrole.h"
#include "archiveconfig.h"
#include "methodseriesstore.h"
#include "overlaycurve.h"
#include "seriesevaluation.h"
#include "signoff.h"
#include "seriesreportcontent.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVector>

#include <memory>

class BenchUser;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class SeriesPlot;
class TestPlotWindow;

// A series at a glance: its tests in a table (specimen, date, state, each
// result the method shows, pass or fail) with the statistics rows below,
// the curves laid over each other, and what a lab does with it: open a
// test, mark one invalid (with a reason) or valid again, sign a test or the
// series electronically, export the series as csv, write or print its
// report. Who may mark and sign follows the user's role; a change to
// something released is a correction, with a reason, and each change is an
// entry of the audit trail. The series opens from the results stored with each test; the
// curves follow, read one test at a time off the GUI thread.
class SeriesWindow : public QDialog
{
    Q_OBJECT

public:
    // user: who is at the bench; null when nobody logs in here.
    SeriesWindow(const ArchiveConfig &config, const BenchUser *user, QWidget *parent = nullptr);
    ~SeriesWindow() override;

    // Reads the list of series and opens this one (0: the newest).
    void showSeries(qint64 seriesId);

    QTableWidget *table() const { return m_table; }
    SeriesPlot *plot() const { return m_plot; }
    // The series shown, judged; null before one is read.
    const SeriesEvaluation *evaluation() const { return m_evaluation.get(); }
    int curvesLoaded() const { return m_curves.size(); }
    // The signatures of the series and its tests, as shown.
    QLabel *signatures() const { return m_signatures; }

signals:
    // A series has been read and shown (its curves may still be coming).
    void seriesShown(qint64 seriesId);
    void curvesShown();

private slots:
    void openChosen();
    void openTest();
    void markInvalid();
    void markValid();
    void signTest();
    void signSeries();
    void updateButtons();
    void exportCsv();
    void writeReport();
    void printReport();

private:
    struct Opened
    {
        MethodSeriesStore::SeriesInfo info;
        TestMethod method;
        QHash<int, TestMethod> versions;
        QVector<SeriesMember> members;
        SignOff signOff;
        QHash<QString, QVector<Signature>> testSignatures; // by uuid
    };
    void listSeries(qint64 select);
    void open(qint64 seriesId);
    void display(const Opened &opened);
    void loadCurves();
    void setValidity(bool valid, const QString &reason, const QString &correction = QString());
    void sign(const QString &objectType, const QString &objectId, const QString &what);
    // Says so and is true when the user may not.
    bool refused(AccountRole::Permission permission);
    QString who() const;
    int selectedMember() const;
    void failed(const QString &message);
    SeriesReportContent reportContent() const;
    // The series' name and today's date.
    QString suggestedName() const;

    ArchiveConfig m_config;
    const BenchUser *m_user;
    QComboBox *m_choice;
    QLabel *m_summary;
    QTableWidget *m_table;
    SeriesPlot *m_plot;
    QPushButton *m_open;
    QPushButton *m_invalid;
    QPushButton *m_valid;
    QPushButton *m_signTest;
    QPushButton *m_signSeries;
    QLabel *m_signatures;
    QVector<MethodSeriesStore::SeriesInfo> m_list;
    MethodSeriesStore::SeriesInfo m_info;
    std::unique_ptr<SeriesEvaluation> m_evaluation;
    QVector<OverlayCurve> m_curves;
    SignOff m_signOff;
    int m_generation = 0; // an answer for an older open is dropped
    QPointer<TestPlotWindow> m_testWindow;
};

#endif
