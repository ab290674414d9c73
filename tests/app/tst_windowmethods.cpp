#include "mainwindow.h"

#include "benchsession.h"
#include "benchuser.h"
#include "messageboxprompts.h"
#include "methodform.h"
#include "methodseriesstore.h"
#include "methodsdialog.h"
#include "modalanswerer.h"
#include "passwordmanager.h"
#include "passwordsetup.h"
#include "postgresserver.h"
#include "seriesactions.h"
#include "testarchive.h"
#include "testrecorder.h"
#include "windowsuite.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

namespace {
const char AdminPasswordText[] = "Lab-Admin-2026";
// The server and the upload answer late on a loaded machine: a bound, not a pace.
constexpr int ServerWaitMs = 60000;
}

// Two benches of a lab on one real PostgreSQL server: the window with the
// simulator, and a second bench's methods dialog on a connection of its
// own. A method saved on one is used by the other's tests, and a locked
// method changes on neither without the administrator password, asked
// through the option manager's gate.
class TestWindowMethods : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void methodsSharedThroughTheLabServer();

private:
    void recordAndClear(int rows);
    void setRule(MethodsDialog *dialog, TestResults::Quantity q, int column, const QString &text);
    bool latest(const QString &name, TestMethod *method);
    // Clicks the button and waits for the change and the list read after it.
    bool changeAndRelist(MethodsDialog *dialog, const char *button);
    // Runs the Specimen dialog: the method of this text, and a new series if named.
    QStringList chooseInSpecimenDialog(const QString &method, const QString &newSeries);

    std::unique_ptr<PostgresServer> m_server;
    std::unique_ptr<ModalAnswerer> m_answerer;
    ArchiveConfig m_config;
};

void TestWindowMethods::initTestCase()
{
    m_server.reset(new PostgresServer);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
}

void TestWindowMethods::init()
{
    QVERIFY(setUpBench(250, 1164, 77));
    QFile ini(m_dir->filePath(QStringLiteral("archive.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(m_server->archiveIni(m_server->passwordFile()));
    ini.close();
    QString error;
    QVERIFY2(ArchiveConfig::load(m_dir->path(), &m_config, &error), qPrintable(error));
    QVERIFY2(PasswordSetup::install(m_dir->path(), AdminPasswordText, &error), qPrintable(error));
    m_answerer.reset(new ModalAnswerer);
}

void TestWindowMethods::cleanup()
{
    closeWindow();
    m_answerer.reset();
    tearDown();
}

void TestWindowMethods::recordAndClear(int rows)
{
    QPushButton *button = m_window->findChild<QPushButton *>("pB_startGraph");
    const int target = m_window->force.size() + rows;
    button->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->force.size() >= target && !std::isnan(m_window->force.last()),
                             ServerWaitMs);
    button->click();
    QSignalSpy finished(m_window->recorder(), &TestRecorder::testFinished);
    m_answerer->enqueue(ModalAnswerer::pressButton(QMessageBox::Yes));
    m_window->findChild<QPushButton *>("pB_clearData")->click();
    QVERIFY(finished.wait(ServerWaitMs));
}

void TestWindowMethods::setRule(MethodsDialog *dialog, TestResults::Quantity q, int column,
                                const QString &text)
{
    MethodForm *form = dialog->form();
    form->rules()->item(form->ruleRow(q), column)->setText(text);
}

bool TestWindowMethods::changeAndRelist(MethodsDialog *dialog, const char *button)
{
    QSignalSpy changed(dialog, &MethodsDialog::changed);
    QSignalSpy listed(dialog, &MethodsDialog::listed);
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
    return changed.wait(ServerWaitMs) && (listed.count() > 0 || listed.wait(ServerWaitMs));
}

bool TestWindowMethods::latest(const QString &name, TestMethod *method)
{
    TestArchive archive(QStringLiteral("check"));
    return archive.open(m_config) && archive.methodsAndSeries()->method(name, 0, method);
}

QStringList TestWindowMethods::chooseInSpecimenDialog(const QString &method, const QString &newSeries)
{
    QStringList offered;
    bool answered = false;
    m_answerer->enqueue([&](QWidget *dialog) {
        auto *methods = dialog->findChild<QComboBox *>("cB_method");
        for (int i = 0; i < methods->count(); ++i)
            offered << methods->itemText(i);
        if (!newSeries.isEmpty()) {
            auto *series = dialog->findChild<QComboBox *>("cB_series");
            series->setCurrentIndex(series->count() - 1); // "New series…"
            dialog->findChild<QLineEdit *>("lE_newSeries")->setText(newSeries);
        }
        methods->setCurrentIndex(methods->findText(method));
        ModalAnswerer::pressButton(QDialogButtonBox::Ok)(dialog);
        answered = true;
    });
    m_window->findChild<QAction *>("actionSpecimen")->trigger();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(answered, ServerWaitMs); }();
    return offered;
}

void TestWindowMethods::methodsSharedThroughTheLabServer()
{
    openWindow();
    m_window->show();
    BenchSession *session = m_window->session();
    QTRY_VERIFY_WITH_TIMEOUT(session->method().id > 0, ServerWaitMs);

    // The second bench, with the same gate the option manager asks through.
    MessageBoxPrompts prompts;
    PasswordManager gate;
    gate.setPrompts(&prompts);
    BenchUser nobodyLogsIn;
    MethodsDialog second(m_config, &nobodyLogsIn, [&gate] { return gate.askadminpassword(); });
    second.show();
    QSignalSpy secondListed(&second, &MethodsDialog::listed);
    QSignalSpy secondChanged(&second, &MethodsDialog::changed);
    QSignalSpy secondRefused(&second, &MethodsDialog::refused);
    second.reload();
    QVERIFY(secondListed.wait(ServerWaitMs));

    // A method made on the second bench ...
    second.findChild<QPushButton *>("pB_newMethod")->click();
    second.findChild<QLineEdit *>("lE_methodName")->setText("S355 round");
    second.findChild<QDoubleSpinBox *>("dSB_methodD0")->setValue(10);
    second.findChild<QDoubleSpinBox *>("dSB_methodGaugeLength")->setValue(50);
    setRule(&second, TestResults::Quantity::Rm, MethodForm::MinimumColumn, "470");
    setRule(&second, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "630");
    QVERIFY(changeAndRelist(&second, "pB_saveMethod"));
    QCOMPARE(second.list()->currentItem()->text(), QString("S355 round (version 1)"));
    TestMethod made;
    QVERIFY(latest("S355 round", &made));

    // ... is chosen in the window and its test runs under its version.
    const QStringList offered = chooseInSpecimenDialog("S355 round (version 1)", "Heat 4711");
    QVERIFY2(offered.contains("S355 round (version 1)"), qPrintable(offered.join(", ")));
    QTRY_VERIFY_WITH_TIMEOUT(session->seriesId() > 0, ServerWaitMs);
    QCOMPARE(session->method().id, made.id);
    QCOMPARE(session->specimen().d0, 10.0);
    recordAndClear(5);

    // Changed on the second bench, the method's next version is offered here;
    // the test recorded keeps the version it ran under.
    setRule(&second, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "640");
    QVERIFY(changeAndRelist(&second, "pB_saveMethod"));
    QCOMPARE(secondChanged.last().at(2).toString(), QString("2"));
    chooseInSpecimenDialog("S355 round (version 2)", QString());
    QTRY_COMPARE_WITH_TIMEOUT(session->method().version, 2, ServerWaitMs);
    QCOMPARE(session->method().rule(TestResults::Quantity::Rm).limit.maximum, 640.0);
    QVector<SeriesMember> members;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        TestArchive archive(QStringLiteral("members"));
        return archive.open(m_config)
               && archive.methodsAndSeries()->members(session->seriesId(), &members)
               && members.size() == 1 && members.first().hasResults;
    }(), ServerWaitMs);
    QCOMPARE(members.first().methodId, made.id);
    QCOMPARE(members.first().methodVersion, 1);

    // The second bench locks it: the window's Methods dialog shows it locked.
    QVERIFY(changeAndRelist(&second, "pB_lockMethod"));
    QCOMPARE(secondChanged.last().at(1).toString(), QString("locked"));
    m_window->findChild<QAction *>("actionMethods")->trigger();
    MethodsDialog *here = m_window->findChild<MethodsDialog *>("MethodsDialog");
    QVERIFY(here);
    QTRY_VERIFY_WITH_TIMEOUT(here->methods().size() == 2 && here->list()->currentItem()
                                 && here->list()->currentItem()->text()
                                        == "S355 round (version 2, locked)",
                             ServerWaitMs);

    // A wrong password, then none: nothing changes.
    QSignalSpy hereRefused(here, &MethodsDialog::refused);
    QSignalSpy hereChanged(here, &MethodsDialog::changed);
    setRule(here, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "650");
    QStringList warnings;
    m_answerer->enqueue(ModalAnswerer::acceptText("not the password"));
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&warnings, QMessageBox::Ok));
    m_answerer->enqueue(ModalAnswerer::reject());
    here->findChild<QPushButton *>("pB_saveMethod")->click();
    QTRY_COMPARE_WITH_TIMEOUT(hereRefused.count(), 1, ServerWaitMs);
    QVERIFY2(warnings.join(' ').contains("Wrong password!"), qPrintable(warnings.join(' ')));
    TestMethod stored;
    QVERIFY(latest("S355 round", &stored));
    QCOMPARE(stored.version, 2);

    // With it, the change is the next version and the lock stays.
    m_answerer->enqueue(ModalAnswerer::acceptText(AdminPasswordText));
    here->findChild<QPushButton *>("pB_saveMethod")->click();
    QVERIFY(hereChanged.wait(ServerWaitMs));
    QVERIFY(latest("S355 round", &stored));
    QCOMPARE(stored.version, 3);
    QVERIFY(stored.locked);
    QCOMPARE(stored.rule(TestResults::Quantity::Rm).limit.maximum, 650.0);
    // The session ran on this method: its next test takes the new version.
    QCOMPARE(session->method().version, 3);

    // The second bench has not seen that version: even with the password its
    // change is refused and version 3 shown; without the password nothing changes.
    setRule(&second, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "660");
    secondListed.clear();
    m_answerer->enqueue(ModalAnswerer::acceptText(AdminPasswordText));
    second.findChild<QPushButton *>("pB_saveMethod")->click();
    QVERIFY(secondRefused.wait(ServerWaitMs));
    QVERIFY(secondRefused.last().first().toString().contains("version 3"));
    QVERIFY(secondListed.wait(ServerWaitMs));
    QCOMPARE(second.list()->currentItem()->text(), QString("S355 round (version 3, locked)"));
    setRule(&second, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "660");
    m_answerer->enqueue(ModalAnswerer::reject());
    second.findChild<QPushButton *>("pB_saveMethod")->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        secondRefused.last().first().toString().contains("administrator password"), ServerWaitMs);
    QVERIFY(latest("S355 round", &stored));
    QCOMPARE(stored.version, 3);

    // A test on the plot keeps the version it ran under when one is saved.
    QPushButton *start = m_window->findChild<QPushButton *>("pB_startGraph");
    start->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->force.size() >= 5, ServerWaitMs);
    start->click();
    setRule(here, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "655");
    m_answerer->enqueue(ModalAnswerer::acceptText(AdminPasswordText));
    QVERIFY(changeAndRelist(here, "pB_saveMethod"));
    QVERIFY(latest("S355 round", &stored));
    QCOMPARE(stored.version, 4);
    QCOMPARE(session->method().version, 3);
}

QTEST_MAIN(TestWindowMethods)
#include "tst_windowmethods.moc"
