/*
 * Shows one test series as table, summary, signatures and overlaid curves, and lets the user
 * judge, sign, export and report it. Control runs through a chain of archive tasks: listSeries()
 * fills the choice, open() reads one series, display() puts it on the window, and loadCurves()
 * fetches the curves test by test. m_generation guards that chain: each new list or open raises
 * it, and an answer carrying an older number is dropped. Changes of validity and signatures go to
 * the archive first, then the series is opened again. m_evaluation is null until a series has been
 * displayed, so actions check it.
 */
#include "serieswindow.h"

#include "archivedtest.h"
#include "archivetask.h"
#include "audittrail.h"
#include "benchuser.h"
#include "savefiledialog.h"
#include "seriesplot.h"
#include "seriesreport.h"
#include "seriestable.h"
#include "signaturedialog.h"
#include "signaturestore.h"
#include "signofftext.h"
#include "systemuser.h"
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
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

SeriesWindow::SeriesWindow(const ArchiveConfig &config, const BenchUser *user, QWidget *parent)
    : QDialog(parent), m_config(config), m_user(user), m_choice(new QComboBox(this)),
      m_summary(new QLabel(this)),
      m_table(new QTableWidget(this)), m_plot(new SeriesPlot(this)),
      m_open(new QPushButton(tr("Open test"), this)),
      m_invalid(new QPushButton(tr("Mark invalid..."), this)),
      m_valid(new QPushButton(tr("Mark valid"), this)),
      m_signTest(new QPushButton(tr("Sign test..."), this)),
      m_signSeries(new QPushButton(tr("Sign series..."), this)), m_signatures(new QLabel(this))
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
    m_signatures->setObjectName(QStringLiteral("seriesSignatures"));
    m_signatures->setWordWrap(true);
    m_invalid->setObjectName(QStringLiteral("seriesMarkInvalid"));
    m_valid->setObjectName(QStringLiteral("seriesMarkValid"));
    m_signTest->setObjectName(QStringLiteral("seriesSignTest"));
    m_signSeries->setObjectName(QStringLiteral("seriesSignSeries"));
    auto *exportButton = new QPushButton(tr("Export csv..."), this);
    auto *reportButton = new QPushButton(tr("Series report..."), this);
    auto *printButton = new QPushButton(tr("Print report..."), this);
    auto *closeBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // In a QDialog push buttons are auto-default, so Enter could press one of them by accident;
    // switching that off leaves these to a deliberate click.
    for (QPushButton *button : {m_open, m_invalid, m_valid, m_signTest, m_signSeries, exportButton, reportButton,
                                printButton})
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
    for (QPushButton *button : {m_open, m_invalid, m_valid, m_signTest, m_signSeries, exportButton, reportButton,
                                printButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(closeBox);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_summary);
    layout->addWidget(m_signatures);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    WindowLook::applyBaseColour(this);

    // activated() comes only from the user's choice, not from setCurrentIndex(), so filling the
    // list in listSeries() does not open a series a second time.
    connect(m_choice, QOverload<int>::of(&QComboBox::activated), this, &SeriesWindow::openChosen);
    connect(m_open, &QPushButton::clicked, this, &SeriesWindow::openTest);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &SeriesWindow::openTest);
    connect(m_invalid, &QPushButton::clicked, this, &SeriesWindow::markInvalid);
    connect(m_valid, &QPushButton::clicked, this, &SeriesWindow::markValid);
    connect(exportButton, &QPushButton::clicked, this, &SeriesWindow::exportCsv);
    connect(reportButton, &QPushButton::clicked, this, &SeriesWindow::writeReport);
    connect(m_signTest, &QPushButton::clicked, this, &SeriesWindow::signTest);
    connect(m_signSeries, &QPushButton::clicked, this, &SeriesWindow::signSeries);
    connect(printButton, &QPushButton::clicked, this, &SeriesWindow::printReport);
    connect(closeBox, &QDialogButtonBox::rejected, this, &QDialog::close);
    // A login, logout or change of role must reach the buttons while the window is open; without a
    // user nothing changes and one call below is enough.
    if (m_user)
        connect(m_user, &BenchUser::changed, this, &SeriesWindow::updateButtons);
    updateButtons();
}

// A null user means nobody logs in at this bench, and marking tests is then open to everyone;
// signing follows the signature dialog's own rule instead.
void SeriesWindow::updateButtons()
{
    const auto permits = [this](AccountRole::Permission permission) {
        return !m_user || m_user->permits(permission);
    };
    m_invalid->setEnabled(permits(AccountRole::Permission::InvalidateTests));
    m_valid->setEnabled(permits(AccountRole::Permission::InvalidateTests));
    const bool signs = SignatureDialog::permits(m_user);
    m_signTest->setEnabled(signs);
    m_signSeries->setEnabled(signs);
}

// Returns true when the action must stop, after telling the user why: either the role lacks the
// permission or nobody is logged in. The mark actions ask this again at the click, apart from the
// state of their buttons.
bool SeriesWindow::refused(AccountRole::Permission permission)
{
    if (!m_user || m_user->permits(permission))
        return false;
    QMessageBox box(QMessageBox::Warning, tr("Not permitted"),
                    m_user->loggedIn() ? tr("%1 (%2) may not do this.")
                                             .arg(m_user->who(), AccountRole::title(m_user->account().role))
                                       : tr("Log in first."),
                    QMessageBox::Ok, this);
    box.exec();
    return true;
}

// The name that goes into validity changes and audit entries; where nobody logs in, the operating
// system's user stands in.
QString SeriesWindow::who() const
{
    return m_user ? m_user->who() : SystemUser::name();
}

// openTest() creates the test window without a parent, so Qt does not delete it along with this
// dialog.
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
    // Raising the number here also drops answers still due for a series opened earlier, including
    // its remaining curves.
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
            // Entries go in the order of m_list, so an index of the choice is also an index of
            // m_list; the id is kept as item data for findData() and openChosen().
            for (const MethodSeriesStore::SeriesInfo &info : m_list)
                m_choice->addItem(info.name, info.id);
            if (m_list.isEmpty())
                return failed(tr("There is no series yet: start one in the Specimen dialog."));
            // findData() gives -1 for an id not in the list, which qMax turns into the first
            // series. With the ids 4, 7 and 9, asking for 7 gives index 1, and asking for 12 gives
            // index 0, the series 4.
            const int index = qMax(0, m_choice->findData(select));
            m_choice->setCurrentIndex(index);
            open(m_list.at(index).id);
        });
}

void SeriesWindow::openChosen()
{
    open(m_choice->currentData().toLongLong());
}

// Reads the series, its method, members, versions and signatures in one task, so display() gets
// them together or not at all. The store is asked by the name standing in the choice, so the
// choice has to be set before this call; the id is only passed on with seriesShown().
void SeriesWindow::open(qint64 seriesId)
{
    const int generation = ++m_generation;
    const QString name = m_choice->currentText();
    ArchiveTask::run<Opened>(
        m_config, ArchiveTask::Where::Configured, this,
        [name](TestArchive &archive, Opened *opened) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            // The order matters: the first call fills opened->info, whose methodId and id the
            // later ones need. The chain stops at the first failure, and a method without any
            // version counts as a failure too.
            if (!store.series(name, &opened->info)
                || !store.method(opened->info.methodId, 0, &opened->method)
                || !store.members(opened->info.id, &opened->members)
                || (opened->versions = store.versions(opened->info.methodId)).isEmpty())
                return false;
            QStringList uuids;
            SignatureStore signatures(archive.database());
            for (const SeriesMember &member : opened->members) {
                uuids << member.uuid;
                // Keyed by the test's uuid, under which signTest() signs; display() looks the
                // signatures up by the same key.
                opened->testSignatures.insert(member.uuid, signatures.signatures(AuditEntry::Test, member.uuid));
            }
            QString error;
            return signatures.lastError().isEmpty()
                   && SignOff::ofSeries(archive.database(), name, uuids, &opened->signOff, &error);
        },
        [this, generation, seriesId](const ArchiveResult<Opened> &result) {
            if (generation != m_generation)
                return;
            if (!result.ok)
                return failed(tr("The series cannot be read: %1").arg(result.error));
            // display() comes first because it sets m_evaluation and empties m_curves, and
            // loadCurves() takes its next test from both.
            display(result.value);
            emit seriesShown(seriesId);
            loadCurves();
        });
}

// Replaces all that the window holds about a series. The evaluation gets all versions of the
// method besides the current one, since tests keep the version they ran under.
void SeriesWindow::display(const Opened &opened)
{
    m_info = opened.info;
    m_signOff = opened.signOff;
    m_evaluation.reset(new SeriesEvaluation(opened.members, opened.versions, opened.method));
    const SeriesTable table(*m_evaluation);
    const QStringList header = table.header();
    const QVector<SeriesTable::Statistic> statistics = SeriesTable::statistics();
    m_table->clear();
    m_table->setColumnCount(header.size());
    m_table->setHorizontalHeaderLabels(header);
    // The tests come first and the statistics below them, so a test's row is its index in the
    // members. With 5 tests and 3 statistics, rows 0 to 4 are tests and rows 5 to 7 are
    // statistics, which selectedMember() turns away.
    m_table->setRowCount(table.rowCount() + statistics.size());
    // Muted marks a test that does not count, in grey italics; bold marks a statistics row.
    // Columns from FirstResultColumn on are aligned right so that figures line up.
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
    // The verdict text is empty when there is nothing to judge, and the summary says so instead of
    // ending in a blank.
    m_summary->setText(tr("Method %1, version %2 (%3). %4 of %5 specimens valid. Series: %6")
                           .arg(method.name)
                           .arg(method.version)
                           .arg(method.standardText())
                           .arg(m_evaluation->counted())
                           .arg(m_evaluation->members().size())
                           .arg(verdict.isEmpty() ? tr("nothing to judge") : verdict));
    QStringList signatures;
    for (const Signature &signature : m_signOff.signatures)
        signatures << SignOffText::signature(signature);
    QString text = signatures.isEmpty() ? tr("The series is not signed.")
                                        : tr("The series is released: %1.").arg(signatures.join(QStringLiteral("; ")));
    QStringList released;
    // Lists just the tests that carry a signature, each with the last one given when there are
    // several.
    for (const SeriesMember &member : opened.members) {
        const QVector<Signature> given = opened.testSignatures.value(member.uuid);
        if (!given.isEmpty())
            released << tr("No. %1 (%2)").arg(member.number).arg(SignOffText::signature(given.last()));
    }
    if (!released.isEmpty())
        text += QLatin1Char(' ') + tr("Released tests: %1.").arg(released.join(QStringLiteral(", ")));
    m_signatures->setText(text);
    // Clears the previous series' curves from the plot at once and makes loadCurves() start again
    // at the first test.
    m_curves.clear();
    m_plot->setCurves(m_curves);
}

void SeriesWindow::loadCurves()
{
    // One test at a time, each thinned where it is read, so a series of
    // long tests never holds their rows at once.
    const int generation = m_generation;
    // The number of curves held so far is the index of the next test. With 3 tests the calls see
    // 0, 1 and 2 and start a read; the fourth sees 3 and emits curvesShown(). A series without
    // tests emits it on the first call.
    const int next = m_curves.size();
    if (!m_evaluation || next >= m_evaluation->members().size()) {
        emit curvesShown();
        return;
    }
    // A copy, because m_evaluation may be replaced by another series while the read is under way.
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
            // A test that cannot be read still adds a curve without points. Without it the count
            // would not grow, and the next call would read the same test again without end; it
            // also keeps curves and members at matching indexes.
            m_curves << (result.ok ? result.value : OverlayCurve{member.number, member.valid, {}, {}, {}});
            m_plot->setCurves(m_curves);
            loadCurves();
        });
}

// Gives the index in the members, or -1 when no series is shown, no row is current or the row is
// one of the statistics.
int SeriesWindow::selectedMember() const
{
    const int row = m_table->currentRow();
    return m_evaluation && row >= 0 && row < m_evaluation->members().size() ? row : -1;
}

// Serves both the button and a double click in the table, so a double click on a statistics row
// arrives here and is ignored.
void SeriesWindow::openTest()
{
    const int index = selectedMember();
    if (index < 0)
        return;
    const qint64 id = m_evaluation->members().at(index).testId;
    ArchiveTask::run<ArchivedTest>(
        m_config, ArchiveTask::Where::Configured, this,
        [id](TestArchive &archive, ArchivedTest *test) { return ArchivedTest::load(archive, id, test); },
        [this](const ArchiveResult<ArchivedTest> &result) {
            if (!result.ok)
                return failed(tr("The test cannot be opened: %1").arg(result.error));
            // One test window at a time: the one opened before is removed only once the next test
            // has been read, so a failed read leaves it standing.
            delete m_testWindow;
            m_testWindow = new TestPlotWindow;
            m_testWindow->setAttribute(Qt::WA_DeleteOnClose);
            m_testWindow->addTest(result.value);
            m_testWindow->allowSigning(m_config, m_user);
            m_testWindow->show();
        });
}

// The reason is compulsory: cancelling the question or entering only blanks leaves the test as it
// is.
void SeriesWindow::markInvalid()
{
    if (selectedMember() < 0 || refused(AccountRole::Permission::InvalidateTests))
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
    if (selectedMember() >= 0 && !refused(AccountRole::Permission::InvalidateTests))
        setValidity(true, QString());
}

// Stores the validity, then the audit entry, then opens the series again. The correction is empty
// on the first try; when the archive refuses because the test is released, the user is asked why,
// and the method calls itself with that answer.
void SeriesWindow::setValidity(bool valid, const QString &reason, const QString &correction)
{
    const QString uuid = m_evaluation->members().at(selectedMember()).uuid;
    const qint64 series = m_info.id;
    const QString seriesName = m_info.name;
    const QString who = this->who();
    // The task returns true for a refusal as well, so that the store's reason and the released
    // flag reach the GUI thread; result.ok is false only when the task itself failed.
    struct Done
    {
        QString problem; // empty when done
        bool released = false;
    };
    ArchiveTask::run<Done>(
        m_config, ArchiveTask::Where::Configured, this,
        [=](TestArchive &archive, Done *done) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            if (!store.setValidity(series, uuid, valid, reason, {who, correction})) {
                done->problem = store.lastError();
                done->released = store.refusedAsReleased();
                return true;
            }
            // Written only after the store has accepted the change, so a refused change leaves no
            // entry. If the entry fails, the change stands and the problem text says so.
            AuditEntry entry;
            entry.who = who;
            entry.objectType = QLatin1String(AuditEntry::Test);
            entry.objectId = uuid;
            entry.action = valid ? QStringLiteral("marked valid") : QStringLiteral("marked invalid");
            entry.newValue = seriesName;
            entry.reason = reason.trimmed();
            AuditTrail trail(archive.database());
            if (!trail.append(&entry))
                done->problem = tr("The change is made, but its audit entry cannot be stored: %1")
                                    .arg(trail.lastError());
            return true;
        },
        [=](const ArchiveResult<Done> &result) {
            // The empty correction limits the question to one round: a retry that is refused again
            // is reported as a failure below instead of asking once more.
            if (result.ok && result.value.released && correction.isEmpty()) {
                // Asked once the archive refused: another bench may have released it meanwhile.
                bool ok = false;
                const QString why = QInputDialog::getText(
                    this, tr("Correct a released test"),
                    tr("%1\nWhy is it corrected? The correction clears the release.").arg(result.value.problem),
                    QLineEdit::Normal, QString(), &ok).trimmed();
                if (ok && !why.isEmpty())
                    setValidity(valid, reason, why);
                // Nothing is left to do here: a retry opens the series itself, and a cancelled
                // question has changed nothing.
                return;
            }
            if (!result.ok || !result.value.problem.isEmpty())
                failed(tr("The test's validity cannot be changed: %1")
                           .arg(result.ok ? result.value.problem : result.error));
            open(series);
        });
}

// Any test row can be signed, valid or not; the uuid identifies the test to the signature, while
// the text with number and specimen is for the person signing.
void SeriesWindow::signTest()
{
    const int index = selectedMember();
    if (index < 0)
        return;
    const SeriesMember &member = m_evaluation->members().at(index);
    sign(QLatin1String(AuditEntry::Test), member.uuid,
         tr("test %1 (No. %2, %3)").arg(member.testId).arg(member.number).arg(member.specimen.id));
}

// A series is signed under its name, the same key by which open() looks up its sign-off.
void SeriesWindow::signSeries()
{
    if (m_evaluation)
        sign(QLatin1String(AuditEntry::Series), m_info.name, tr("the series \"%1\"").arg(m_info.name));
}

// Reads the series again only after a signature was given, so that the signature line and the
// sign-off used by reports include it.
void SeriesWindow::sign(const QString &objectType, const QString &objectId, const QString &what)
{
    if (SignatureDialog::askToSign(m_user, m_config, objectType, objectId, what, this))
        open(m_info.id);
}

void SeriesWindow::exportCsv()
{
    if (!m_evaluation)
        return;
    const QString path = SaveFileDialog::getSaveFileName(tr("Export series"), tr("csv (*.csv)"), suggestedName());
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and puts it in place on commit(). A failed open, a
    // short write or a failed commit therefore leaves a file already at that path as it was.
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
    const QString path = SaveFileDialog::getSaveFileName(tr("Series report"), tr("PDF (*.pdf)"), suggestedName());
    if (path.isEmpty())
        return;
    // Filled by writePdf() when it fails, and shown to the user with the path.
    QString error;
    if (!SeriesReport(reportContent()).writePdf(path, &error))
        QMessageBox::warning(this, tr("Series report"),
                             tr("The report \"%1\" cannot be written: %2").arg(path, error));
}

QString SeriesWindow::suggestedName() const
{
    return SaveFileDialog::suggestedName(m_info.name, QDate::currentDate());
}

// Dereferences m_evaluation, so callers have to check it first, as writeReport() and printReport()
// do. The PDF and the printout both take their content from here, stamped with the time of the
// call.
SeriesReportContent SeriesWindow::reportContent() const
{
    return {m_info.name, *m_evaluation, m_curves, QDateTime::currentDateTime(),
            QStringLiteral(TENSIMO_VERSION), m_signOff};
}

void SeriesWindow::printReport()
{
    if (!m_evaluation)
        return;
    // The dialog sets up this very printer object, so the report goes out with the printer and
    // options chosen there; cancelling prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!SeriesReport(reportContent()).print(&printer, &error))
        QMessageBox::warning(this, tr("Print report"), tr("The report could not be printed: %1").arg(error));
}
