#include "serieswindow.h"

#include "archivetask.h"
#include "savefiledialog.h"
#include "seriesplot.h"
#include "seriesreport.h"
#include "seriestable.h"
#include "testplotwindow.h"
#include "windowlook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

SeriesWindow::SeriesWindow(const ArchiveConfig &config, QWidget *parent)
    : QDialog(parent), m_config(config), m_choice(new QComboBox(this)), m_summary(new QLabel(this)),
      m_table(new QTableWidget(this)), m_plot(new SeriesPlot(this)),
      m_open(new QPushButton(tr("Open test"), this)),
      m_invalid(new QPushButton(tr("Mark invalid..."), this)),
      m_valid(new QPushButton(tr("Mark valid"), this))
{
    setObjectName(QStringLiteral("SeriesWindow"));
    setWindowTitle(tr("Series"));
    resize(1100, 720);
    m_choice->setObjectName(QStringLiteral("cB_series"));
    m_table->setObjectName(QStringLiteral("tW_series"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_summary->setWordWrap(true);
    auto *exportButton = new QPushButton(tr("Export csv..."), this);
    auto *reportButton = new QPushButton(tr("Series report..."), this);
    auto *closeBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    for (QPushButton *button : {m_open, m_invalid, m_valid, exportButton, reportButton})
        button->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Series"), this));
    top->addWidget(m_choice, 1);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_table);
    splitter->addWidget(m_plot);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_open, m_invalid, m_valid, exportButton, reportButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(closeBox);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_summary);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    WindowLook::applyBaseColour(this);

    connect(m_choice, QOverload<int>::of(&QComboBox::activated), this, &SeriesWindow::openChosen);
    connect(m_open, &QPushButton::clicked, this, &SeriesWindow::openTest);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &SeriesWindow::openTest);
    connect(m_invalid, &QPushButton::clicked, this, &SeriesWindow::markInvalid);
    connect(m_valid, &QPushButton::clicked, this, &SeriesWindow::markValid);
    connect(exportButton, &QPushButton::clicked, this, &SeriesWindow::exportCsv);
    connect(reportButton, &QPushButton::clicked, this, &SeriesWindow::writeReport);
    connect(closeBox, &QDialogButtonBox::rejected, this, &QDialog::close);
}

SeriesWindow::~SeriesWindow()
{
    delete m_testWindow;
}

void SeriesWindow::showSeries(qint64 seriesId)
{
    listSeries(seriesId);
}

void SeriesWindow::failed(const QString &message)
{
    m_summary->setText(message);
}

void SeriesWindow::listSeries(qint64 select)
{
    const int generation = ++m_generation;
    ArchiveTask::run<QVector<MethodSeriesStore::SeriesInfo>>(
        m_config, ArchiveTask::Where::Configured, this,
        [](TestArchive &archive, QVector<MethodSeriesStore::SeriesInfo> *list) {
            *list = archive.methodsAndSeries()->series();
            return archive.methodsAndSeries()->lastError().isEmpty();
        },
        [this, select, generation](const ArchiveResult<QVector<MethodSeriesStore::SeriesInfo>> &result) {
            if (generation != m_generation)
                return;
            if (!result.ok)
                return failed(tr("The series cannot be read: %1").arg(result.error));
            m_list = result.value;
            m_choice->clear();
            for (const MethodSeriesStore::SeriesInfo &info : m_list)
                m_choice->addItem(info.name, info.id);
            if (m_list.isEmpty())
                return failed(tr("There is no series yet: start one in the Specimen dialog."));
            const int index = qMax(0, m_choice->findData(select));
            m_choice->setCurrentIndex(index);
            open(m_list.at(index).id);
        });
}

void SeriesWindow::openChosen()
{
    open(m_choice->currentData().toLongLong());
}

void SeriesWindow::open(qint64 seriesId)
{
    const int generation = ++m_generation;
    const QString name = m_choice->currentText();
    ArchiveTask::run<Opened>(
        m_config, ArchiveTask::Where::Configured, this,
        [name](TestArchive &archive, Opened *opened) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            return store.series(name, &opened->info)
                   && store.method(opened->info.methodId, 0, &opened->method)
                   && store.members(opened->info.id, &opened->members)
                   && !(opened->versions = store.versions(opened->info.methodId)).isEmpty();
        },
        [this, generation, seriesId](const ArchiveResult<Opened> &result) {
            if (generation != m_generation)
                return;
            if (!result.ok)
                return failed(tr("The series cannot be read: %1").arg(result.error));
            display(result.value);
            emit seriesShown(seriesId);
            loadCurves();
        });
}

void SeriesWindow::display(const Opened &opened)
{
    m_info = opened.info;
    m_evaluation.reset(new SeriesEvaluation(opened.members, opened.versions, opened.method));
    const SeriesTable table(*m_evaluation);
    const QStringList header = table.header();
    const QVector<SeriesTable::Statistic> statistics = SeriesTable::statistics();
    m_table->clear();
    m_table->setColumnCount(header.size());
    m_table->setHorizontalHeaderLabels(header);
    m_table->setRowCount(table.rowCount() + statistics.size());
    const auto fill = [this](int row, const QStringList &cells, bool muted, bool bold) {
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            if (column >= SeriesTable::FirstResultColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont font = item->font();
            font.setItalic(muted);
            font.setBold(bold);
            item->setFont(font);
            if (muted)
                item->setForeground(Qt::gray);
            m_table->setItem(row, column, item);
        }
    };
    for (int i = 0; i < table.rowCount(); ++i)
        fill(i, table.row(i), !m_evaluation->members().at(i).valid, false);
    for (int s = 0; s < statistics.size(); ++s)
        fill(table.rowCount() + s, table.statisticsRow(statistics.at(s)), false, true);
    m_table->resizeColumnsToContents();
    const TestMethod &method = m_evaluation->current();
    QString verdict = SeriesTable::verdictText(m_evaluation->verdict());
    m_summary->setText(tr("Method %1, version %2 (%3). %4 of %5 specimens valid. Series: %6")
                           .arg(method.name)
                           .arg(method.version)
                           .arg(method.standardText())
                           .arg(m_evaluation->counted())
                           .arg(m_evaluation->members().size())
                           .arg(verdict.isEmpty() ? tr("nothing to judge") : verdict));
    m_curves.clear();
    m_plot->setCurves(m_curves);
}

void SeriesWindow::loadCurves()
{
    // One test at a time, each thinned where it is read, so a series of
    // long tests never holds their rows at once.
    const int generation = m_generation;
    const int next = m_curves.size();
    if (!m_evaluation || next >= m_evaluation->members().size()) {
        emit curvesShown();
        return;
    }
    const SeriesMember member = m_evaluation->members().at(next);
    ArchiveTask::run<OverlayCurve>(
        m_config, ArchiveTask::Where::Configured, this,
        [member](TestArchive &archive, OverlayCurve *curve) {
            TestInfo info;
            TestRows rows;
            if (!archive.loadTest(member.testId, &info, &rows))
                return false;
            *curve = OverlayCurve::of(member.number, member.valid, rows, member.results);
            return true;
        },
        [this, generation, member](const ArchiveResult<OverlayCurve> &result) {
            if (generation != m_generation)
                return;
            m_curves << (result.ok ? result.value : OverlayCurve{member.number, member.valid, {}, {}, {}});
            m_plot->setCurves(m_curves);
            loadCurves();
        });
}

int SeriesWindow::selectedMember() const
{
    const int row = m_table->currentRow();
    return m_evaluation && row >= 0 && row < m_evaluation->members().size() ? row : -1;
}

void SeriesWindow::openTest()
{
    const int index = selectedMember();
    if (index < 0)
        return;
    const qint64 id = m_evaluation->members().at(index).testId;
    ArchiveTask::run<QPair<TestInfo, TestRows>>(
        m_config, ArchiveTask::Where::Configured, this,
        [id](TestArchive &archive, QPair<TestInfo, TestRows> *test) {
            return archive.loadTest(id, &test->first, &test->second);
        },
        [this](const ArchiveResult<QPair<TestInfo, TestRows>> &result) {
            if (!result.ok)
                return failed(tr("The test cannot be opened: %1").arg(result.error));
            delete m_testWindow;
            m_testWindow = new TestPlotWindow;
            m_testWindow->setAttribute(Qt::WA_DeleteOnClose);
            m_testWindow->addTest(result.value.first, result.value.second);
            m_testWindow->show();
        });
}

void SeriesWindow::markInvalid()
{
    if (selectedMember() < 0)
        return;
    bool ok = false;
    const QString reason = QInputDialog::getText(this, tr("Mark invalid"),
                                                 tr("Why does the test not count?"),
                                                 QLineEdit::Normal,
                                                 tr("broke outside the gauge length"), &ok);
    if (ok && !reason.trimmed().isEmpty())
        setValidity(false, reason);
}

void SeriesWindow::markValid()
{
    if (selectedMember() >= 0)
        setValidity(true, QString());
}

void SeriesWindow::setValidity(bool valid, const QString &reason)
{
    const QString uuid = m_evaluation->members().at(selectedMember()).uuid;
    const qint64 series = m_info.id;
    using Done = QString; // the store's reason, empty when done
    ArchiveTask::run<Done>(
        m_config, ArchiveTask::Where::Configured, this,
        [series, uuid, valid, reason](TestArchive &archive, Done *problem) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            if (!store.setValidity(series, uuid, valid, reason))
                *problem = store.lastError();
            return true;
        },
        [this, series](const ArchiveResult<Done> &result) {
            if (!result.ok || !result.value.isEmpty())
                return failed(tr("The test's validity cannot be changed: %1")
                                  .arg(result.ok ? result.value : result.error));
            open(series);
        });
}

void SeriesWindow::exportCsv()
{
    if (!m_evaluation)
        return;
    const QString path = SaveFileDialog::getSaveFileName(tr("Export series"), tr("csv (*.csv)"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    const QByteArray bytes = SeriesTable(*m_evaluation).csv();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        QMessageBox::warning(this, tr("Export series"),
                             tr("\"%1\" cannot be written: %2").arg(path, file.errorString()));
}

void SeriesWindow::writeReport()
{
    if (!m_evaluation)
        return;
    const QString path = SaveFileDialog::getSaveFileName(tr("Series report"), tr("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    const SeriesReportContent content{m_info.name, *m_evaluation, m_curves,
                                      QDateTime::currentDateTime(), QStringLiteral(TENSIMO_VERSION)};
    QString error;
    if (!SeriesReport(content).writePdf(path, &error))
        QMessageBox::warning(this, tr("Series report"),
                             tr("The report \"%1\" cannot be written: %2").arg(path, error));
}
