/*
 * Draws up to MaxTests archived tests as Qwt curves in one window and, while a single test is
 * shown, offers its results, report, export and signing. Each test added stays in m_tests with its
 * rows and curves, so switching the x-axis needs no new read. The first test may bring an
 * evaluation, which fills m_content and m_points and sets m_evaluated; the methods that show,
 * mark, print or sign it return early without that flag. updateCommands() turns the number of
 * tests, the flag and the user into the state of the buttons, so it has to run after a change to
 * any of them.
 */
#include "testplotwindow.h"

#include "archivetask.h"
#include "benchuser.h"
#include "closeshortcuts.h"
#include "reportprintdialog.h"
#include "mnemonics.h"
#include "resultsdialog.h"
#include "savedfile.h"
#include "savefiledialog.h"
#include "signaturedialog.h"
#include "signofftext.h"
#include "sideplacement.h"
#include "testfileexport.h"
#include "testlistmodel.h"
#include "testreport.h"
#include "windowlook.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>
#include <qwt_scale_widget.h>

#include <algorithm>
#include <cmath>

namespace {

// Ten colours that stay apart on white, one for each overlaid test.
const QColor CurveColours[TestPlotWindow::MaxTests] = {
    QColor(31, 119, 180), QColor(214, 39, 40),  QColor(44, 160, 44),  QColor(255, 127, 14),
    QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(127, 127, 127),
    QColor(188, 189, 34),  QColor(23, 190, 207)};

// True as soon as one value is finite. An empty channel, or one holding just NaN or infinity,
// gives false, and addTest() then makes no external curve.
bool hasAny(const QVector<double> &values)
{
    return std::any_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}

TestPlotWindow::TestPlotWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_plot(new QwtPlot(this)), m_legend(new QwtLegend),
      m_timeOnX(new QCheckBox(tr("X-axis = time"), this)),
      m_resultsButton(new QPushButton(tr("Results..."), this)),
      m_reportButton(new QPushButton(tr("Export report..."), this)),
      m_exportButton(new QPushButton(tr("Export test..."), this)),
      m_signButton(new QPushButton(tr("Sign test..."), this)), m_signatures(new QLabel(this)),
      m_status(new QLabel(this)),
      m_export(new TestFileExport(this))
{
    setObjectName(QStringLiteral("TestPlotWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    CloseShortcuts::install(this);
    resize(900, 700);
    m_plot->setObjectName(QStringLiteral("testPlot"));
    m_timeOnX->setObjectName(QStringLiteral("cB_timeOnX"));
    m_resultsButton->setObjectName(QStringLiteral("pB_results"));
    m_reportButton->setObjectName(QStringLiteral("pB_report"));
    m_exportButton->setObjectName(QStringLiteral("pB_exportTest"));
    m_signButton->setObjectName(QStringLiteral("pB_signTest"));
    m_signatures->setObjectName(QStringLiteral("label_signatures"));
    m_signatures->setWordWrap(true);
    m_status->setObjectName(QStringLiteral("label_status"));

    QString taken;
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             m_resultsButton, m_reportButton, m_exportButton, m_timeOnX, m_signButton})
        button->setText(Mnemonics::marked(button->text(), &taken));

    auto *commands = new QHBoxLayout;
    commands->addWidget(m_timeOnX);
    commands->addWidget(m_status, 1);
    commands->addWidget(m_resultsButton);
    commands->addWidget(m_reportButton);
    commands->addWidget(m_exportButton);
    commands->addWidget(m_signButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_plot, 1);
    layout->addWidget(m_signatures);
    layout->addLayout(commands);

    m_plot->setCanvasBackground(Qt::white);
    m_plot->setAxisTitle(QwtPlot::xBottom, tr("Stretch[mm]"));
    m_plot->setAxisTitle(QwtPlot::yLeft, tr("Force[N]"));
    m_legend->setObjectName(QStringLiteral("testLegend"));
    m_plot->insertLegend(m_legend, QwtPlot::RightLegend);
    // Half the width for long names of ten tests, so a narrower window keeps them whole.
    m_plot->plotLayout()->setLegendRatio(0.5);
    auto *grid = new QwtPlotGrid;
    grid->setPen(QPen(Qt::black, 0, Qt::DotLine));
    grid->attach(m_plot);
    // Dragging and zooming set fixed axis scales, which ends autoscaling; showTimeOnX() has to
    // switch it on again for that reason.
    new QwtPlotPanner(m_plot->canvas());
    new QwtPlotMagnifier(m_plot->canvas());

    connect(m_timeOnX, &QCheckBox::toggled, this, &TestPlotWindow::showTimeOnX);
    connect(m_resultsButton, &QPushButton::clicked, this, &TestPlotWindow::showResults);
    connect(m_reportButton, &QPushButton::clicked, this, &TestPlotWindow::exportReport);
    connect(m_exportButton, &QPushButton::clicked, this, &TestPlotWindow::exportTest);
    connect(m_signButton, &QPushButton::clicked, this, &TestPlotWindow::signTest);
    connect(m_export, &TestFileExport::finished, this, [this](const QString &fileName, bool ok) {
        m_status->setText(ok ? tr("Exported to %1").arg(fileName) : QString());
        emit testExported(fileName, ok);
    });
    WindowLook::applyBaseColour(this);
    WindowLook::paintGradient(this);
    updateCommands();
}

// Works back from the legend to the width of the whole plot: a legend 300 pixels wide at a ratio
// of 0.5 needs 300 / 0.5 = 600. The height adds the x-axis, the layout's spacing and the check box
// to the legend. The larger of this and the widget's own minimum is taken in each direction.
QSize TestPlotWindow::minimumSizeHint() const
{
    // The plot gives its legend at most legendRatio of its width, and a
    // legend taller than the plot gets a scroll bar.
    const QSize legend = m_legend->sizeHint();
    const QMargins margins = layout()->contentsMargins();
    const QSize whole(int(std::ceil(legend.width() / m_plot->plotLayout()->legendRatio())),
                      legend.height() + m_plot->axisWidget(QwtPlot::xBottom)->sizeHint().height()
                          + layout()->spacing() + m_timeOnX->sizeHint().height());
    return QWidget::minimumSizeHint().expandedTo(
        whole.grownBy(margins));
}

QSize TestPlotWindow::sizeHint() const
{
    return minimumSizeHint().expandedTo(QSize(900, 700));
}

// The evaluation is used just for the first test, as the count after a successful add is 1 only
// then. A later test adds its curve and its results are ignored. An empty evaluationError means
// that the results are there.
void TestPlotWindow::addTest(const ArchivedTest &test)
{
    if (!addTest(test.info, test.rows) || m_tests.size() != 1)
        return;
    if (test.evaluationError.isEmpty())
        setEvaluation(test.evaluation, test.points);
    else
        setEvaluationError(test.evaluationError);
}

// The order matters: placeMarks() returns at once unless m_evaluated is set, and it reads
// m_content and m_points, while showSignatures() reads the sign-off inside m_content.
void TestPlotWindow::setEvaluation(const ReportContent &content, const ResultPoints &points)
{
    m_content = content;
    m_points = points;
    m_evaluated = true;
    m_status->clear();
    m_marks.attach(m_plot);
    placeMarks();
    showSignatures();
    updateCommands();
}

// Takes each position from the rows of the evaluation and not from the curve's samples, whose
// indexes shift where points() leaves out a row. The first replot brings autoscaled axes up to
// date before the labels are placed, the second draws the placed markers.
void TestPlotWindow::placeMarks()
{
    if (!m_evaluated)
        return;
    // The labels keep inside the axes as they are scaled.
    m_plot->replot();
    const TestRows &rows = m_content.rows;
    const bool timeOnX = m_timeOnX->isChecked();
    m_marks.place(m_points, m_content.results, [&rows, timeOnX](const ResultPoints::Point &p) {
        // A row past the end gives NaN instead of being read: with 500 rows the last usable p.row
        // is 499.
        if (!p.valid || p.row >= rows.size())
            return QPointF(std::nan(""), std::nan(""));
        return QPointF(timeOnX ? rows.timeOf(p.row) : rows.stretch.at(p.row), rows.force.at(p.row));
    });
    m_plot->replot();
}

void TestPlotWindow::setEvaluationError(const QString &reason)
{
    m_evaluated = false;
    m_status->setText(tr("No results: %1").arg(reason));
    updateCommands();
}

// Visibility follows the number of tests, enabling follows the results. A second test therefore
// hides the commands, while a single test without results shows its report button disabled and can
// still be exported.
void TestPlotWindow::updateCommands()
{
    const bool single = m_tests.size() == 1;
    for (QPushButton *button : {m_resultsButton, m_reportButton, m_exportButton})
        button->setVisible(single);
    m_resultsButton->setEnabled(m_evaluated);
    m_reportButton->setEnabled(m_evaluated);
    // The signatures come with the results.
    m_signButton->setVisible(single && m_user);
    m_signButton->setEnabled(m_evaluated && SignatureDialog::permits(m_user));
    m_signatures->setVisible(single && m_user && m_evaluated);
}

// The user is kept as a plain pointer and not owned, so it must stay alive as long as the window
// uses it. Its changed signal runs updateCommands(), so the sign button follows the user's state
// while the window is open.
void TestPlotWindow::allowSigning(const ArchiveConfig &config, const BenchUser *user)
{
    m_config = config;
    m_user = user;
    if (m_user)
        connect(m_user, &BenchUser::changed, this, &TestPlotWindow::updateCommands);
    showSignatures();
    updateCommands();
}

void TestPlotWindow::showSignatures()
{
    QStringList given;
    for (const Signature &signature : m_content.signOff.signatures)
        given << SignOffText::signature(signature);
    m_signatures->setText(given.isEmpty() ? tr("The test is not signed.")
                                          : tr("The test is released: %1.").arg(given.join(QStringLiteral("; "))));
}

// Once askToSign() returns true, the signatures are read back from the archive instead of being
// added to m_content here, so the window shows what is stored.
void TestPlotWindow::signTest()
{
    if (!m_evaluated || m_tests.size() != 1)
        return;
    const TestInfo info = m_content.info;
    if (!SignatureDialog::askToSign(m_user, m_config, QLatin1String(AuditEntry::Test), info.uuid,
                                    tr("test %1").arg(label(info)),
                                    this))
        return;
    struct Read
    {
        SignOff signOff;
        QString error;
    };
    ArchiveTask::run<Read>(
        m_config, ArchiveTask::Where::Configured, this,
        [info](TestArchive &archive, Read *read) {
            // A failure of ofTest() travels in read->error while the task itself still counts as
            // done, so the second function has two errors to look at.
            SignOff::ofTest(archive.database(), info.uuid, info.started, &read->signOff, &read->error);
            return true;
        },
        [this](const ArchiveResult<Read> &result) {
            const QString error = result.ok ? result.value.error : result.error;
            if (!error.isEmpty()) {
                m_status->setText(tr("The signatures cannot be read: %1").arg(error));
                return;
            }
            // The report made from here carries them too.
            m_content.signOff = result.value.signOff;
            showSignatures();
            emit signaturesShown();
        });
}

// The dialog is made on the first call and then reused, filled anew each time. It is placed only
// when new, so one the user has moved stays where it is. If it has been destroyed, the QPointer
// reads as null and it is made again.
void TestPlotWindow::showResults()
{
    if (!m_evaluated)
        return;
    bool placeResults = false;
    if (!m_results) {
        m_results = new ResultsDialog(this);
        m_results->setSettingsShown(false);
        connect(m_results, &ResultsDialog::exportReportRequested, this, &TestPlotWindow::exportReport);
        connect(m_results, &ResultsDialog::printReportRequested, this, &TestPlotWindow::printReport);
        placeResults = true;
    }
    const TestInfo &info = m_content.info;
    m_results->setWindowTitle(tr("Results of test %1").arg(info.id));
    m_results->showResults(m_content.results,
                           tr("Test %1, %2.").arg(info.id).arg(TestInfo::stateText(info.state)),
                           info.specimen);
    // Beside the plot, as the plot beside the list.
    if (placeResults)
        SidePlacement::place(m_results, this);
    m_results->show();
    m_results->raise();
    m_results->activateWindow();
}

// Needs at least one test, which both callers make sure of. The date is the local one: a test
// started at 23:30 UTC is named after the next day on a bench at UTC+1.
QString TestPlotWindow::suggestedName() const
{
    const TestInfo &info = m_tests.constFirst().info;
    return SaveFileDialog::suggestedName(info.specimen.id, info.started.toLocalTime().date());
}

void TestPlotWindow::exportReport()
{
    if (!m_evaluated)
        return;
    const QString caption = tr("Export report");
    const QString path = SaveFileDialog::getSaveFileName(caption, tr("PDF (*.pdf)"), suggestedName());
    if (path.isEmpty())
        return;
    // The curve is a Qwt plot, so the pages are made here; the disk is the worker's.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!TestReport(m_content).writePdf(&buffer, &error)) {
        QMessageBox box(QMessageBox::Critical, caption,
                        tr("The report could not be saved as \"%1\": %2").arg(path, error));
        box.exec();
        emit reportSaved(path, false);
        return;
    }
    // The watcher is a child of the window: if that closes first, the watcher goes with it and no
    // message or signal follows. The write carries on, because the worker holds its own copies of
    // path and pdf.
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path, caption] {
        const QString error = watcher->result();
        watcher->deleteLater();
        if (!error.isEmpty()) {
            QMessageBox box(QMessageBox::Critical, caption,
                            tr("The report could not be saved as \"%1\": %2").arg(path, error));
            box.exec();
        }
        m_status->setText(error.isEmpty() ? tr("Report saved as %1").arg(path) : QString());
        emit reportSaved(path, error.isEmpty());
    });
    // The future is set after finished is connected, so a quick worker's signal is not missed. An
    // empty string from the worker means success.
    watcher->setFuture(QtConcurrent::run([path, pdf] {
        QSaveFile file(path);
        QString error;
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        // A short write counts as failed. The error text is taken before cancelWriting(), and
        // QSaveFile then drops its temporary file, so a report already at this path stays as it
        // was.
        if (file.write(pdf) != pdf.size()) {
            error = file.errorString();
            file.cancelWriting();
            return error;
        }
        SavedFile::commit(&file, &error);
        return error;
    }));
}

void TestPlotWindow::printReport()
{
    if (m_evaluated)
        ReportPrintDialog::print(m_content);
}

void TestPlotWindow::exportTest()
{
    if (m_tests.size() != 1)
        return;
    const QString caption = tr("Export test");
    const QString fileName = TestFileExport::askFileName(caption, true, suggestedName());
    if (fileName.isEmpty())
        return;
    const Shown &shown = m_tests.constFirst();
    m_export->write(fileName, TestFileExport::formatOf(fileName), caption, shown.info, shown.rows);
}

// The colour comes from the count before the append, so the third test gets CurveColours[2], and
// the limit checked first keeps that index inside the array. The plot owns the attached curves and
// deletes them with itself, so Shown can hold plain pointers and be copied.
bool TestPlotWindow::addTest(const TestInfo &info, const TestRows &rows)
{
    if (m_tests.size() >= MaxTests)
        return false;
    const QColor colour = CurveColours[m_tests.size()];
    Shown shown;
    shown.info = info;
    shown.rows = rows;
    shown.force = new QwtPlotCurve(label(info));
    shown.force->setPen(QPen(colour, 0));
    // Long tests have far more points than pixels.
    shown.force->setPaintAttribute(QwtPlotCurve::FilterPoints, true);
    shown.force->attach(m_plot);
    if (hasAny(rows.forceExt)) {
        shown.forceExt = new QwtPlotCurve(tr("%1, external").arg(label(info)));
        shown.forceExt->setPen(QPen(colour, 0, Qt::DashLine));
        shown.forceExt->setPaintAttribute(QwtPlotCurve::FilterPoints, true);
        shown.forceExt->attach(m_plot);
    }
    setCurveData(shown);
    m_tests.append(shown);
    if (m_tests.size() == 1) {
        const QString specimen = TestListModel::specimenText(info);
        const QString date = TestListModel::dateText(info);
        setWindowTitle(tr("Test %1: %2")
                           .arg(info.id)
                           .arg(specimen.isEmpty() ? date : QStringLiteral("%1, %2").arg(specimen, date)));
    } else {
        setWindowTitle(tr("%1 tests").arg(m_tests.size()));
    }
    updateCommands();
    m_plot->replot();
    return true;
}

// The shorter of the rows and the channel sets the limit: 5 rows and 3 values, the second of them
// NaN, give at most 2 points. An index into the result is therefore not a row number.
QVector<QPointF> TestPlotWindow::points(const TestRows &rows, const QVector<double> &y,
                                        bool timeOnX)
{
    QVector<QPointF> result;
    const int n = std::min(rows.size(), y.size());
    result.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double x = timeOnX ? rows.timeOf(i) : rows.stretch.at(i);
        if (std::isfinite(x) && std::isfinite(y.at(i)))
            result.append(QPointF(x, y.at(i)));
    }
    return result;
}

// The toggled signal comes when the check box already has its new state, and setCurveData() relies
// on that, since it asks the box and not the argument. Without an evaluation placeMarks() does
// nothing, so the replot before it is still needed.
void TestPlotWindow::showTimeOnX(bool timeOnX)
{
    m_plot->setAxisTitle(QwtPlot::xBottom, timeOnX ? tr("Time[s]") : tr("Stretch[mm]"));
    for (const Shown &shown : qAsConst(m_tests))
        setCurveData(shown);
    m_plot->setAxisAutoScale(QwtPlot::xBottom, true);
    m_plot->setAxisAutoScale(QwtPlot::yLeft, true);
    m_plot->replot();
    placeMarks();
}

void TestPlotWindow::setCurveData(const Shown &shown)
{
    const bool timeOnX = m_timeOnX->isChecked();
    shown.force->setSamples(points(shown.rows, shown.rows.force, timeOnX));
    if (shown.forceExt)
        shown.forceExt->setSamples(points(shown.rows, shown.rows.forceExt, timeOnX));
}

QString TestPlotWindow::label(const TestInfo &info)
{
    // The id the Tests dialog lists: the date would make the legend twice as wide.
    const QString specimen = TestListModel::specimenText(info);
    return specimen.isEmpty() ? QStringLiteral("#%1").arg(info.id)
                              : QStringLiteral("#%1 %2").arg(info.id).arg(specimen);
}
