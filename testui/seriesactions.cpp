/*
 * Keeps a bench session's specimen, method and series in step with the archive and the user's
 * choices. Archive work goes to ArchiveTask as two functions: the first gets the archive and fills
 * a plain value, the second takes the result and goes on to the session or a dialog. The session's
 * method is set from the default at the start, from an accepted Specimen dialog, or from a save in
 * the methods' dialog. setMethodGates() has to come before the series or methods window is first
 * shown, as both take the user when they are built.
 */
#include "seriesactions.h"

#include "archivetask.h"
#include "benchsession.h"
#include "benchuser.h"
#include "methodsdialog.h"
#include "resultsettings.h"
#include "serieswindow.h"
#include "specimendialog.h"
#include "testrecorder.h"

#include <QMessageBox>
#include <QSysInfo>

SeriesActions::SeriesActions(BenchSession *session, QWidget *window, QObject *parent)
    : QObject(parent), m_session(session), m_window(window)
{
    connect(this, &SeriesActions::failed, this, [this](const QString &message) {
        QMessageBox::warning(m_window, tr("Methods and series"), message);
    });
}

// Both windows have a parent that may have deleted them already; the QPointers are null then and
// delete does nothing.
SeriesActions::~SeriesActions()
{
    delete m_seriesWindow;
    delete m_methodsDialog;
}

SeriesWindow *SeriesActions::seriesWindow() const
{
    return m_seriesWindow;
}

MethodsDialog *SeriesActions::methodsDialog() const
{
    return m_methodsDialog;
}

// Windows that exist already keep the user and gate they were built with; the Specimen dialog is
// built anew each time and reads m_user then.
void SeriesActions::setMethodGates(const BenchUser *user, std::function<bool()> askAdminPassword)
{
    m_user = user;
    m_askAdminPassword = std::move(askAdminPassword);
}

void SeriesActions::takeDefaultMethod()
{
    ResultSettings settings;
    settings.load();
    // Without a configured bench name the host's name makes each machine's default distinct: a
    // host called lab3 looks for "lab3 default".
    const QString name = settings.benchName.isEmpty()
                             ? QStringLiteral("%1 default").arg(QSysInfo::machineHostName())
                             : settings.benchName;
    const TestMethod fromFile = TestMethod::fromResultSettings(name, settings);
    ArchiveTask::run<TestMethod>(
        m_session->recorder()->config(), ArchiveTask::Where::Configured, this,
        [fromFile](TestArchive &archive, TestMethod *method) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            if (store.method(fromFile.name, 0, method))
                return true;
            // Only the first start makes it: later the archive's method holds.
            *method = fromFile;
            // A lookup that failed with an error also ends up here, so the new method is saved
            // only when lastError() is empty: an unreadable archive is not taken for one without
            // the method.
            return store.lastError().isEmpty() && store.saveMethod(method, false);
        },
        [this](const ArchiveResult<TestMethod> &result) {
            // The session's method stays until one is chosen.
            if (result.ok && m_session->method().id == 0)
                m_session->setMethod(result.value);
        });
}

void SeriesActions::editSpecimen()
{
    // A second request while the lists are still being read is dropped, or each answer would open
    // a dialog of its own.
    if (m_reading)
        return;
    m_reading = true;
    ArchiveTask::run<Choices>(
        m_session->recorder()->config(), ArchiveTask::Where::Configured, this,
        [](TestArchive &archive, Choices *choices) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            choices->methods = store.methods();
            choices->series = store.series();
            return store.lastError().isEmpty();
        },
        [this](const ArchiveResult<Choices> &result) {
            m_reading = false;
            // Without the archive the specimen is still edited, without choices.
            runSpecimenDialog(result.ok ? result.value : Choices());
        });
}

void SeriesActions::runSpecimenDialog(const Choices &choices)
{
    SpecimenDialog dialog(m_window);
    dialog.setSpecimen(m_session->specimen());
    if (m_user && m_user->loggedIn())
        dialog.fixOperator(m_user->operatorName());
    dialog.setChoices(choices.methods, m_session->method().id, choices.series, m_session->seriesId());
    // exec() returns only after the dialog is closed, so the signal has to go out before it.
    emit specimenDialogShown();
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_session->setSpecimen(dialog.specimen());
    const TestMethod method = dialog.method();
    // The version counts as well as the id: going from version 2 to version 3 of one method is a
    // change too.
    if (method.id != m_session->method().id || method.version != m_session->method().version)
        m_session->setMethod(method);
    // A new series becomes the session's only in startSeries()'s answer; until then the session
    // keeps its earlier series id.
    if (!dialog.newSeriesName().isEmpty())
        startSeries(dialog.newSeriesName(), method);
    else
        m_session->setSeriesId(dialog.seriesId());
}

void SeriesActions::startSeries(const QString &name, const TestMethod &method)
{
    if (method.id == 0) {
        emit failed(tr("A series needs a method: choose one for the series \"%1\".").arg(name));
        return;
    }
    // The value carries the store's reason when the series cannot be made.
    using Made = QPair<qint64, QString>;
    // The task returns true even when createSeries() fails, so that the store's reason comes back
    // in the value; an id of 0 or less then means not made.
    ArchiveTask::run<Made>(
        m_session->recorder()->config(), ArchiveTask::Where::Configured, this,
        [name, method](TestArchive &archive, Made *made) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            made->first = store.createSeries(name, method.id);
            made->second = store.lastError();
            return true;
        },
        [this, name](const ArchiveResult<Made> &result) {
            if (result.ok && result.value.first > 0)
                m_session->setSeriesId(result.value.first);
            else
                emit failed(tr("The series \"%1\" cannot be started: %2")
                                .arg(name, result.ok ? result.value.second : result.error));
        });
}

void SeriesActions::showSeries()
{
    if (!m_seriesWindow)
        m_seriesWindow = new SeriesWindow(m_session->recorder()->config(), m_user, m_window);
    m_seriesWindow->showSeries(m_session->seriesId());
    m_seriesWindow->show();
    m_seriesWindow->raise();
    m_seriesWindow->activateWindow();
}

void SeriesActions::showMethods()
{
    if (!m_methodsDialog) {
        m_methodsDialog = new MethodsDialog(m_session->recorder()->config(), m_user,
                                            m_askAdminPassword, m_window);
        // Connected only where the dialog is built, so reopening it does not pass each change on
        // twice.
        connect(m_methodsDialog, &MethodsDialog::changed, this, &SeriesActions::methodChanged);
        connect(m_methodsDialog, &MethodsDialog::methodSaved, this, &SeriesActions::takeSavedMethod);
    }
    m_methodsDialog->reload(m_session->method().name);
    m_methodsDialog->show();
    m_methodsDialog->raise();
    m_methodsDialog->activateWindow();
}

void SeriesActions::takeSavedMethod(const TestMethod &method)
{
    // The bench's next test runs under the new version. A test on the plot
    // keeps its own; then the next Specimen dialog offers the new one.
    if (method.id == m_session->method().id && !m_session->isRecording()
        && m_session->recorder()->rowCount() == 0)
        m_session->setMethod(method);
}
