/*
 * Lists the archive's tests in a sorted, filtered table and plots or exports the selected ones.
 * refresh() fills the model, the proxy filters it for the view, and selectedIds() turns the view's
 * selection into the ids that plotting and exporting read from the archive. Each read runs as an
 * ArchiveTask, whose first function works on the archive and whose second brings the result back
 * to the widgets. setBusy() marks the start and the end of such work, and the buttons stay
 * disabled in between.
 */
#include "testsdialog.h"
#include "ui_testsdialog.h"

#include "resultsjson.h"

#include "archivedtest.h"
#include "archivetask.h"
#include "closeshortcuts.h"
#include "savefiledialog.h"
#include "sideplacement.h"
#include "testfileexport.h"
#include "testfilterproxy.h"
#include "testlistmodel.h"
#include "testplotwindow.h"
#include "windowlook.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonDocument>

TestsDialog::TestsDialog(const ArchiveConfig &config, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::TestsDialog), m_config(config),
      m_model(new TestListModel(this)), m_proxy(new TestFilterProxy(this)),
      m_export(new TestFileExport(this))
{
    // This also connects the on_..._clicked slots by name, so renaming a button or a slot breaks
    // the link without a compile error.
    m_ui->setupUi(this);
    CloseShortcuts::install(this);
    m_proxy->setSourceModel(m_model);
    m_ui->tV_tests->setModel(m_proxy);
    m_ui->tV_tests->sortByColumn(TestListModel::DateColumn, Qt::DescendingOrder);
    m_ui->tV_tests->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const QDate today = QDate::currentDate();
    m_ui->dE_from->setDate(today);
    m_ui->dE_to->setDate(today);
    m_ui->dE_from->setEnabled(false);
    m_ui->dE_to->setEnabled(false);

    connect(m_ui->lE_filter, &QLineEdit::textChanged, this, &TestsDialog::applyFilter);
    connect(m_ui->cB_dates, &QCheckBox::toggled, this, &TestsDialog::applyFilter);
    connect(m_ui->dE_from, &QDateEdit::dateChanged, this, &TestsDialog::applyFilter);
    connect(m_ui->dE_to, &QDateEdit::dateChanged, this, &TestsDialog::applyFilter);
    // The view gets a new selection model from setModel(), so this connection must come after it.
    connect(m_ui->tV_tests->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TestsDialog::updateButtons);
    connect(m_ui->tV_tests, &QAbstractItemView::doubleClicked, this,
            &TestsDialog::on_pB_open_clicked);
    connect(m_export, &TestFileExport::finished, this, [this](const QString &fileName, bool ok) {
        setBusy(false, ok ? tr("Exported to %1").arg(fileName) : tr("Not exported"));
        emit exported(fileName, ok);
    });
    WindowLook::applyBaseColour(this);
    WindowLook::paintGradient(this);
    updateButtons();
}

TestsDialog::~TestsDialog()
{
    delete m_ui;
}

void TestsDialog::refresh()
{
    setBusy(true, tr("Reading the archive..."));
    ArchiveTask::run<Listed>(
        m_config, ArchiveTask::Where::Configured, this,
        [](TestArchive &archive, Listed *listed) {
            QVector<QByteArray> stored;
            listed->tests = archive.listTests(TestFilter(), &stored);
            // The entries of stored run parallel to tests. Bytes that are no JSON object, or that
            // fromJson() rejects, leave the test without an entry in results; it is still listed.
            for (int i = 0; i < stored.size(); ++i) {
                const QJsonDocument json = QJsonDocument::fromJson(stored.at(i));
                TestResults results;
                if (json.isObject() && ResultsJson::fromJson(json.object(), &results))
                    listed->results.insert(listed->tests.at(i).id, results);
            }
            // The list itself cannot tell a failed read from an empty archive, so the error text
            // decides.
            return archive.errorString().isEmpty();
        },
        [this](const ArchiveResult<Listed> &result) {
            // A failed read keeps the rows already in the model, and listed(0) still tells that
            // the read is over.
            if (!result.ok) {
                setBusy(false, tr("The archive cannot be read: %1").arg(result.error));
                emit listed(0);
                return;
            }
            m_model->setTests(result.value.tests, result.value.results);
            setBusy(false, tr("%1 tests").arg(result.value.tests.size()));
            emit listed(result.value.tests.size());
        });
}

// The selection need not come in the view's order, so the rows are sorted: selecting row 7 and
// then row 2 gives the id of row 2 first. An overlay thus takes its colours in the order of the
// list.
QVector<qint64> TestsDialog::selectedIds() const
{
    QModelIndexList rows = m_ui->tV_tests->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QVector<qint64> ids;
    for (const QModelIndex &row : rows)
        ids.append(row.data(TestListModel::TestIdRole).toLongLong());
    return ids;
}

// A double-click arrives here too and does not depend on the button being enabled, so the
// selection and the busy state are checked again.
void TestsDialog::on_pB_open_clicked()
{
    const QVector<qint64> ids = selectedIds();
    if (ids.size() == 1 && !m_busy)
        plot(ids);
}

void TestsDialog::on_pB_overlay_clicked()
{
    const QVector<qint64> ids = selectedIds();
    if (ids.size() >= 2 && ids.size() <= TestPlotWindow::MaxTests && !m_busy)
        plot(ids);
}

// The busy state begins after the file name is chosen, so a cancelled dialog leaves nothing to
// undo. A failed read ends it here; otherwise it lasts through m_export->write() and ends in the
// finished handler set up in the constructor.
void TestsDialog::on_pB_export_clicked()
{
    const QVector<qint64> ids = selectedIds();
    if (ids.size() != 1 || m_busy)
        return;
    const QString caption = tr("Export test");
    const QModelIndexList rows = m_ui->tV_tests->selectionModel()->selectedRows();
    // The view's row is a proxy row, which sorting or filtering makes differ from the model's, so
    // it is mapped back before the model is asked.
    const TestInfo &test = m_model->test(m_proxy->mapToSource(rows.value(0)).row());
    const QString fileName = TestFileExport::askFileName(
        caption, true, SaveFileDialog::suggestedName(test.specimen.id, test.started.toLocalTime().date()));
    if (fileName.isEmpty())
        return;
    setBusy(true, tr("Exporting..."));
    const qint64 id = ids.constFirst();
    ArchiveTask::run<Loaded>(
        m_config, ArchiveTask::Where::Configured, this,
        [id](TestArchive &archive, Loaded *test) {
            return archive.loadTest(id, &test->info, &test->rows);
        },
        [this, fileName, caption](const ArchiveResult<Loaded> &result) {
            if (!result.ok) {
                setBusy(false, tr("The test cannot be read: %1").arg(result.error));
                emit exported(fileName, false);
                return;
            }
            m_export->write(fileName, TestFileExport::formatOf(fileName), caption,
                            result.value.info, result.value.rows);
        });
}

void TestsDialog::on_pB_refresh_clicked()
{
    refresh();
}

void TestsDialog::applyFilter()
{
    const bool byDate = m_ui->cB_dates->isChecked();
    m_ui->dE_from->setEnabled(byDate);
    m_ui->dE_to->setEnabled(byDate);
    m_proxy->setText(m_ui->lE_filter->text());
    if (byDate)
        m_proxy->setDateRange(m_ui->dE_from->date(), m_ui->dE_to->date());
    else
        m_proxy->setDateRange(QDate(), QDate());
    updateButtons();
}

// With 11 tests selected the overlay button is disabled and the status says why. setBusy() writes
// its text before calling this, so when it ends the busy state this message replaces that text;
// while busy, the progress text is kept.
void TestsDialog::updateButtons()
{
    const int selected = m_ui->tV_tests->selectionModel()->selectedRows().size();
    m_ui->pB_open->setEnabled(!m_busy && selected == 1);
    m_ui->pB_export->setEnabled(!m_busy && selected == 1);
    m_ui->pB_overlay->setEnabled(!m_busy && selected >= 2 && selected <= TestPlotWindow::MaxTests);
    m_ui->pB_refresh->setEnabled(!m_busy);
    if (!m_busy && selected > TestPlotWindow::MaxTests)
        m_ui->label_status->setText(
            tr("At most %1 tests can be laid over each other").arg(TestPlotWindow::MaxTests));
}

// The first test that cannot be loaded fails the whole task, and no window opens. A single test
// goes through ArchivedTest::load() for its evaluation; several need just their info and rows.
void TestsDialog::plot(const QVector<qint64> &ids)
{
    setBusy(true, tr("Loading..."));
    // One test with its results and report; several laid over each other.
    ArchiveTask::run<QVector<ArchivedTest>>(
        m_config, ArchiveTask::Where::Configured, this,
        [ids](TestArchive &archive, QVector<ArchivedTest> *tests) {
            for (qint64 id : ids) {
                ArchivedTest test;
                if (ids.size() == 1 ? !ArchivedTest::load(archive, id, &test)
                                    : !archive.loadTest(id, &test.info, &test.rows))
                    return false;
                tests->append(test);
            }
            return true;
        },
        [this](const ArchiveResult<QVector<ArchivedTest>> &result) {
            if (!result.ok) {
                setBusy(false, tr("The test cannot be read: %1").arg(result.error));
                return;
            }
            // A window of its own, closed with this dialog's owner.
            auto *window = new TestPlotWindow(this);
            if (result.value.size() == 1) {
                window->addTest(result.value.constFirst());
                window->allowSigning(m_config, m_user);
            } else {
                for (const ArchivedTest &test : result.value)
                    window->addTest(test.info, test.rows);
            }
            SidePlacement::place(window, this);
            window->show();
            setBusy(false, QString());
            emit plotShown(window);
        });
}

void TestsDialog::setBusy(bool busy, const QString &status)
{
    m_busy = busy;
    m_ui->label_status->setText(status);
    updateButtons();
}
