/*
 * Joins the live results to the menu, the dialog, the marks on the plot and the reports. Each
 * resultsChanged from LiveResults leads to showResults(), which refreshes the dialog if there is
 * one and places the marks again. In the other direction, settings saved in the dialog come
 * through applySettings() to LiveResults. A report is put together from the live series and
 * results at the moment it is asked for.
 */
#include "resultsmenu.h"

#include "liveresults.h"
#include "reportprintdialog.h"
#include "resultsdialog.h"
#include "savefiledialog.h"
#include "testreport.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>

#include <qwt_plot.h>

#include <cmath>

ResultsMenu::ResultsMenu(QWidget *window, QMenu *menu, QwtPlot *plot, LiveResults *live,
                         const QString &programVersion)
    : QObject(window), m_window(window), m_plot(plot), m_programVersion(programVersion),
      m_live(live)
{
    // The options are handed over before resultsChanged is connected. showResults() can reach
    // m_marksAction, which is made only further down.
    m_settings.load();
    m_live->setOptions(m_settings.options);
    m_live->setStopAtBreak(m_settings.stopAtBreak);
    connect(m_live, &LiveResults::resultsChanged, this, &ResultsMenu::showResults);
    // The signal is just passed on: whoever listens to stopRequested has to stop the recording.
    connect(m_live, &LiveResults::breakDetected, this, &ResultsMenu::stopRequested);

    if (!menu->isEmpty())
        menu->addSeparator();
    QAction *results = menu->addAction(tr("Results..."), this, &ResultsMenu::openResults);
    results->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_R));
    results->setObjectName(QStringLiteral("actionResults"));
    m_marksAction = menu->addAction(tr("Mark results on the plot"));
    m_marksAction->setObjectName(QStringLiteral("actionMark_results"));
    m_marksAction->setCheckable(true);
    // Ticked before toggled is connected, so the first tick causes no replot.
    m_marksAction->setChecked(true);
    connect(m_marksAction, &QAction::toggled, this, [this](bool on) {
        m_marks.setVisible(on);
        m_plot->replot();
    });
    QAction *exportAction = menu->addAction(tr("Export report..."), this, &ResultsMenu::exportReportAs);
    exportAction->setObjectName(QStringLiteral("actionExport_report"));
    QAction *printAction = menu->addAction(tr("Print report..."), this, &ResultsMenu::printReportWithDialog);
    printAction->setObjectName(QStringLiteral("actionPrint_report"));

    m_marks.attach(plot);
}

ResultsMenu::~ResultsMenu()
{
    // The marks are members of this object while the plot draws them, so they leave the plot
    // before they are destroyed.
    m_marks.detach();
}

// Null until openResults() has made the dialog, and again if the dialog has been deleted.
ResultsDialog *ResultsMenu::dialog() const
{
    return m_dialog.data();
}

// Only the positions change and nothing is computed again: a mark at row 250 moves from that row's
// stretch to its time.
void ResultsMenu::setView(bool timeOnX, bool tension)
{
    m_timeOnX = timeOnX;
    m_tension = tension;
    placeMarks();
}

void ResultsMenu::openResults()
{
    // The dialog is made at the first opening and reused afterwards, so its signals are connected
    // once. Connecting at each opening would apply one save several times.
    if (!m_dialog) {
        m_dialog = new ResultsDialog(m_window);
        m_dialog->setSettings(m_settings);
        connect(m_dialog, &ResultsDialog::settingsSaved, this, &ResultsMenu::applySettings);
        connect(m_dialog, &ResultsDialog::exportReportRequested, this, &ResultsMenu::exportReportAs);
        connect(m_dialog, &ResultsDialog::printReportRequested, this, &ResultsMenu::printReportWithDialog);
    }
    m_dialog->showResults(m_live->results(), stateText(), m_live->specimen());
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

// Puts the settings in force without writing them to the file. The kept copy also gives the next
// report its laboratory and bench names.
void ResultsMenu::applySettings(const ResultSettings &settings)
{
    m_settings = settings;
    m_live->setStopAtBreak(settings.stopAtBreak);
    m_live->setOptions(settings.options);
}

void ResultsMenu::setMethod(const TestMethod &method)
{
    m_method = method;
}

// Recording is asked first, so a running test without results yet is not called "No test yet." A
// stopped test with id 17 reads "Test 17, recording stopped."; without a positive id the number is
// left out.
QString ResultsMenu::stateText() const
{
    if (m_live->isRecording())
        return tr("Recording: the results follow the test.");
    if (!m_live->hasResults())
        return tr("No test yet.");
    return m_live->testId() > 0 ? tr("Test %1, recording stopped.").arg(m_live->testId())
                                : tr("Recording stopped.");
}

void ResultsMenu::showResults()
{
    if (m_dialog)
        m_dialog->showResults(m_live->results(), stateText(), m_live->specimen());
    placeMarks();
}

void ResultsMenu::placeMarks()
{
    const TestResults &results = m_live->results();
    if (!m_live->hasResults()) {
        m_marks.clear();
        m_plot->replot();
        return;
    }
    const LiveSeries &s = m_live->series();
    const bool timeOnX = m_timeOnX;
    const bool tension = m_tension;
    const int rows = s.rows();
    m_marks.place(m_live->points(), results, [&s, timeOnX, tension, rows](const ResultPoints::Point &p) {
        const double nan = std::nan("");
        // A point's row comes from an earlier computation, so it is checked against the rows there
        // are now. With 100 rows, row 100 or later gives NaN instead of a read past the end.
        if (!p.valid || p.row >= rows)
            return QPointF(nan, nan);
        const double x = timeOnX ? s.time(p.row) : s.stretch(p.row);
        const double y = tension ? s.tension(p.row) : s.force(p.row);
        return QPointF(x, y);
    });
    // Placing the marks must not override the operator's choice in the menu, so it is applied
    // again.
    m_marks.setVisible(m_marksAction->isChecked());
    m_plot->replot();
}

ReportContent ResultsMenu::reportContent() const
{
    ReportContent content;
    content.labName = m_settings.labName;
    content.benchName = m_settings.benchName;
    content.method = m_method;
    content.info.id = m_live->testId();
    content.info.started = m_live->started();
    content.info.ended = m_live->ended();
    content.info.programVersion = m_programVersion;
    content.info.specimen = m_live->specimen();
    content.info.state = m_live->isRecording() ? TestInfo::State::Recording : TestInfo::State::Finished;
    const LiveSeries &series = m_live->series();
    content.info.calibration = series.calibration();
    // The count is read once and the columns are copied to the same length, so row k is the same
    // slot in each. During a recording the report covers the rows so far.
    const int rows = series.rows();
    content.rows.force.reserve(rows);
    content.rows.stretch.reserve(rows);
    content.rows.forceExt.reserve(rows);
    for (int k = 0; k < rows; ++k) {
        content.rows.force.append(series.force(k));
        content.rows.stretch.append(series.stretch(k));
        content.rows.forceExt.append(series.forceExt(k));
    }
    content.info.rows = content.rows.size();
    content.results = m_live->results();
    content.printedAt = QDateTime::currentDateTime();
    return content;
}

bool ResultsMenu::exportReport(const QString &path, QString *error)
{
    return TestReport(reportContent()).writePdf(path, error);
}

bool ResultsMenu::printReport(QPrinter *printer, QString *error)
{
    return TestReport(reportContent()).print(printer, error);
}

void ResultsMenu::exportReportAs()
{
    // This content serves only the suggested file name. exportReport() gathers it anew, so rows
    // recorded while the file dialog was open are in the report.
    const ReportContent content = reportContent();
    // The day is that of the start in local time: 22:30 UTC is already the next day at UTC+3.
    // Without a start time, today is used.
    const QDate date = content.info.started.isValid() ? content.info.started.toLocalTime().date()
                                                      : QDate::currentDate();
    const QString path = SaveFileDialog::getSaveFileName(
        tr("Export report"), tr("PDF (*.pdf)"), SaveFileDialog::suggestedName(content.info.specimen.id, date));
    if (path.isEmpty())
        return; // cancelled
    QString error;
    if (exportReport(path, &error)) {
        emit reportSaved(path);
        return;
    }
    QMessageBox box(QMessageBox::Critical, tr("Export report"),
                    tr("The report could not be saved as \"%1\": %2").arg(path, error));
    box.exec();
}

void ResultsMenu::printReportWithDialog()
{
    // The content is gathered before the printer dialog opens, so rows that arrive meanwhile are
    // not printed.
    ReportPrintDialog::print(reportContent());
}
