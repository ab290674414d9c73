#ifndef RESULTSMENU_H
#define RESULTSMENU_H

#include "reportcontent.h"
#include "resultmarkers.h"
#include "resultsettings.h"
#include "testmethod.h"

#include <QObject>
#include <QPointer>

class LiveResults;
class QAction;
class QMenu;
class QPrinter;
class QwtPlot;
class ResultsDialog;

// The window's results: the entries of the Test menu ("Results...", the
// marks on the plot, "Export report...", "Print report..."), the results
// dialog, the marks of Rp, Rm and the break on the live plot and the stop at
// the break. The results follow the session's recording; the window says
// how its plot shows them.
class ResultsMenu : public QObject
{
    Q_OBJECT

public:
    // The results are the session's, which follow its recording.
    ResultsMenu(QWidget *window, QMenu *menu, QwtPlot *plot, LiveResults *live,
                const QString &programVersion);
    ~ResultsMenu() override;

    LiveResults *live() const { return m_live; }
    ResultsDialog *dialog() const;
    const ResultSettings &settings() const { return m_settings; }
    ResultMarkers &marks() { return m_marks; }

    bool exportReport(const QString &path, QString *error);
    bool printReport(QPrinter *printer, QString *error);

public slots:
    // x: time instead of stretch; y: tension instead of force.
    void setView(bool timeOnX, bool tension);
    void openResults();
    void exportReportAs();
    void printReportWithDialog();
    void applySettings(const ResultSettings &settings);
    // The method the report names (id 0: none).
    void setMethod(const TestMethod &method);

signals:
    // The force fell below the break limit and the automatic stop is on.
    void stopRequested();
    // A report written to a file the operator chose.
    void reportSaved(const QString &fileName);

private slots:
    void showResults();

private:
    ReportContent reportContent() const;
    void placeMarks();
    QString stateText() const;

    QWidget *m_window;
    QwtPlot *m_plot;
    QString m_programVersion;
    LiveResults *m_live;
    QPointer<ResultsDialog> m_dialog;
    ResultMarkers m_marks;
    ResultSettings m_settings;
    TestMethod m_method;
    QAction *m_marksAction;
    bool m_timeOnX = false;
    bool m_tension = false;
};

#endif
