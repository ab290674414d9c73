/*
 * Keeps archive work off the window: ArchiveTask runs a first function against the local archive
 * and hands its result to a second one here. Recovery is a chain, with offerRecovery() filling
 * m_unclosed, offerNext() taking one test at a time and markRecovered() writing alongside it.
 * m_offering stands for the chain and m_marksPending for the marks still out, and recoveryDone()
 * goes out only when both are at rest. The dialog and the plot window made here have no parent, so
 * the destructor deletes them.
 */
#include "testactions.h"

#include "archivedtest.h"
#include "archivetask.h"
#include "testfileexport.h"
#include "testplotwindow.h"
#include "testrecorder.h"
#include "testsdialog.h"

#include <QMessageBox>

TestActions::TestActions(TestRecorder *recorder, QObject *parent)
    : QObject(parent), m_recorder(recorder), m_export(new TestFileExport(this))
{
    connect(m_export, &TestFileExport::finished, this, &TestActions::allChannelsExported);
}

// The QPointers are null when a window was never opened or is already gone, and deleting null does
// nothing. m_export is a child and goes with QObject.
TestActions::~TestActions()
{
    delete m_testsDialog;
    delete m_recoveredPlot;
}

TestsDialog *TestActions::testsDialog() const
{
    return m_testsDialog;
}

void TestActions::showTests()
{
    if (!m_testsDialog) {
        // Without a parent like the other dialogs; it must not keep the program
        // running once the main window has closed.
        m_testsDialog = new TestsDialog(m_recorder->config());
        m_testsDialog->setAttribute(Qt::WA_QuitOnClose, false);
        m_testsDialog->setUser(m_user);
    }
    m_testsDialog->refresh();
    m_testsDialog->show();
    m_testsDialog->raise();
    m_testsDialog->activateWindow();
}

void TestActions::offerRecovery()
{
    if (m_offering)
        return;
    m_offering = true;
    ArchiveTask::run<QVector<TestInfo>>(
        m_recorder->config(), ArchiveTask::Where::LocalFile, this,
        [](TestArchive &archive, QVector<TestInfo> *tests) {
            *tests = archive.abandonedTests();
            // An empty list is also the answer when nothing was left open, so the error string
            // tells a failed look-up apart.
            return archive.errorString().isEmpty();
        },
        [this](const ArchiveResult<QVector<TestInfo>> &result) {
            if (result.ok) {
                // A recording that started meanwhile is no crash's left-over.
                for (const TestInfo &test : result.value) {
                    if (!m_recorder->recordedHere(test))
                        m_unclosed.append(test);
                }
            }
            // Also after a failed look-up: the list is then empty and offerNext() ends the round,
            // or m_offering would block later offers.
            offerNext();
        });
}

void TestActions::carryOverLastSpecimen()
{
    ArchiveTask::run<QVector<TestInfo>>(
        m_recorder->config(), ArchiveTask::Where::LocalFile, this,
        [](TestArchive &archive, QVector<TestInfo> *tests) {
            *tests = archive.listTests();
            return archive.errorString().isEmpty();
        },
        [this](const ArchiveResult<QVector<TestInfo>> &result) {
            const TestInfo *newest = nullptr;
            for (const TestInfo &test : result.value) {
                // The strict comparison keeps the first of two tests with the same start. The
                // pointer goes into result.value, which stays alive throughout this call.
                if (!m_recorder->recordedHere(test) && (!newest || test.started > newest->started))
                    newest = &test;
            }
            if (result.ok && newest)
                m_recorder->carryOverFrom(newest->specimen);
        });
}

void TestActions::offerNext()
{
    if (m_unclosed.isEmpty()) {
        m_offering = false;
        if (m_marksPending == 0)
            emit recoveryDone();
        return;
    }
    const TestInfo test = m_unclosed.takeFirst();
    QMessageBox question(
        QMessageBox::Warning, tr("Recover recording?"),
        tr("A recording from %1 with %2 rows was not closed. Open it?")
            .arg(test.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .arg(test.rows),
        QMessageBox::Yes | QMessageBox::No);
    const bool open = question.exec() == QMessageBox::Yes;
    // Counted in m_marksPending before the chain goes on: after No to the last test offerNext()
    // finds it pending, stays silent and leaves recoveryDone() to the mark's own result.
    markRecovered(test.id);
    if (!open) {
        offerNext();
        return;
    }
    const qint64 id = test.id;
    ArchiveTask::run<ArchivedTest>(
        m_recorder->config(), ArchiveTask::Where::LocalFile, this,
        [id](TestArchive &archive, ArchivedTest *loaded) { return ArchivedTest::load(archive, id, loaded); },
        [this](const ArchiveResult<ArchivedTest> &result) {
            // The row count is asked only now, since a recording can begin while the test loads.
            if (result.ok && m_recorder->rowCount() == 0) {
                emit recoveredTestOpened(result.value.info, result.value.rows);
            } else if (result.ok) {
                // Never into a recording that has begun meanwhile.
                delete m_recoveredPlot;
                m_recoveredPlot = new TestPlotWindow;
                m_recoveredPlot->setAttribute(Qt::WA_QuitOnClose, false);
                m_recoveredPlot->addTest(result.value);
                m_recoveredPlot->allowSigning(m_recorder->config(), m_user);
                m_recoveredPlot->show();
            } else {
                QMessageBox box(QMessageBox::Critical, tr("Recover recording?"),
                                tr("The recording cannot be read: %1").arg(result.error));
                box.exec();
            }
            // Reached after each of the three outcomes, so the next question waits until this test
            // is shown or its error box closed.
            offerNext();
        });
}

void TestActions::markRecovered(qint64 id)
{
    ++m_marksPending;
    ArchiveTask::run<bool>(
        m_recorder->config(), ArchiveTask::Where::LocalFile, this,
        [id](TestArchive &archive, bool *marked) { return *marked = archive.markRecovered(id); },
        [this](const ArchiveResult<bool> &result) {
            --m_marksPending;
            if (!result.ok) {
                // Not silent: it would be offered again at the next start.
                QMessageBox box(QMessageBox::Critical, tr("Recover recording?"),
                                tr("The recording could not be marked recovered: %1")
                                    .arg(result.error));
                box.exec();
            }
            // A mark may return while a later question is still open; then offerNext() sends the
            // signal at the end of the list.
            if (m_marksPending == 0 && !m_offering)
                emit recoveryDone();
        });
}

void TestActions::exportAllChannels(const TestRows &rows, const QString &suggestedName)
{
    const QString caption = tr("Export test (all channels)");
    const QString fileName = TestFileExport::askFileName(caption, false, suggestedName);
    if (fileName.isEmpty())
        return;
    // The all-channels format uses the rows alone, so a blank TestInfo will do.
    m_export->write(fileName, TestFileExport::Format::AllChannels, caption, TestInfo(), rows);
}
