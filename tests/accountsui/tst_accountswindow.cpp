/*
 * Drives the main window through accounts, roles, calibration, signatures and the idle lock, and
 * checks the outcome both on screen and in the archive on disk. Dialogs hold up the code that
 * opens them, so a test queues its answers in m_answerer, in the order the dialogs will come,
 * before it triggers anything. Accounts that must exist beforehand are written straight into the
 * archive before the window opens, since it looks at them then. Results that arrive later through
 * the event loop are polled for, and the audit trail is read by opening the archive separately.
 */
#include "accountsmenu.h"
#include "accountstore.h"
#include "ads.h"
#include "archivedatabase.h"
#include "archivedtest.h"
#include "archivetestdata.h"
#include "archiveservice.h"
#include "archivewriter.h"
#include "audittrail.h"
#include "mainwindow.h"
#include "methodseriesstore.h"
#include "modalanswerer.h"
#include "seriesactions.h"
#include "serieswindow.h"
#include "settings.h"
#include "systemuser.h"
#include "testarchive.h"
#include "signaturestore.h"
#include "testactions.h"
#include "testplotwindow.h"
#include "testrecorder.h"
#include "testsdialog.h"
#include "windowsuite.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

namespace {

using AccountRole::Role;

// Given to every account makeAccount() creates, so a test can log in as any of them.
const QString Password = QStringLiteral("bench password");

// Answers the log-in dialog as the user would type.
ModalAnswerer::Handler typeLogin(const QString &user, const QString &password)
{
    // The strings are captured by value because the handler runs later, when the dialog opens, and
    // the caller's own may be gone by then.
    return [user, password](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("loginUser")->setText(user);
        dialog->findChild<QLineEdit *>("loginPassword")->setText(password);
        ModalAnswerer::pressButton(QDialogButtonBox::Ok)(dialog);
    };
}

// A wrong password first; once the dialog says so, the right one.
ModalAnswerer::Handler typeWrongThenRight(const QString &user, const QString &password)
{
    // The message may come only once the event loop runs again, so the handler does not wait for
    // it. It types the wrong password, starts a timer and returns; the timer does the rest.
    return [user, password](QWidget *dialog) {
        typeLogin(user, QStringLiteral("wrong password"))(dialog);
        // The dialog owns the timer and is also the context of the connection, so the polling ends
        // with the dialog should it close early.
        auto *poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [=] {
            if (!dialog->findChild<QLabel *>("loginMessage")->text().contains("wrong"))
                return;
            // Stopped before typing, so that no further tick can type into the dialog a second
            // time.
            poll->stop();
            typeLogin(user, password)(dialog);
        });
        poll->start(10);
    };
}

// An object name that no action carries gives null, so the names used in the tests have to follow
// those in the window.
QAction *action(MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QLatin1String(name));
}

// Signs in the signature dialog: a wrong password first, the failures it
// left on the account read while the dialog says so, then the right one.
ModalAnswerer::Handler signWrongThenRight(const QString &meaning, const QString &password,
                                          std::function<void()> onWrong)
{
    return [=](QWidget *dialog) {
        auto *choice = dialog->findChild<QComboBox *>("signatureMeaning");
        // The meaning is looked up by the item's data and not by its visible text, so the wording
        // in the list does not matter here.
        choice->setCurrentIndex(choice->findData(meaning));
        dialog->findChild<QLineEdit *>("signaturePassword")->setText("wrong password");
        ModalAnswerer::pressButton(QDialogButtonBox::Ok)(dialog);
        auto *poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [=] {
            if (!dialog->findChild<QLabel *>("signatureMessage")->text().contains("wrong"))
                return;
            poll->stop();
            // Runs once, between the two attempts, while the account still holds what the wrong
            // password left on it.
            onWrong();
            dialog->findChild<QLineEdit *>("signaturePassword")->setText(password);
            ModalAnswerer::pressButton(QDialogButtonBox::Ok)(dialog);
        });
        poll->start(10);
    };
}

}

// m_window and m_dir come from WindowSuite. init() sets up the bench but does not open the window,
// which leaves each test room to prepare the archive and queue the log-in before it calls
// openAndWait().
class TestAccountsWindow : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void calibrationChangeNeedsAReasonAndIsAudited();
    void firstAdministratorKeepsEveryTestAndSetting();
    void eachRoleMayWhatItMay_data();
    void eachRoleMayWhatItMay();
    void idleLockLetsTheRecordingGoOn();
    void releasedTestIsCorrectedOnlyWithAReason();
    void testOutsideASeriesIsSignedInItsWindow();
    void accountListAndOwnPassword();

private:
    // Opens the window and waits until it has looked at the accounts (and
    // the log-in, if any, is done).
    void openAndWait();
    void makeAccount(const QString &name, Role role);
    QVector<AuditEntry> auditEntries();
    // A method, a series under it and one finished test in it; the test's uuid.
    QString seriesWithOneTest();
    SeriesWindow *openSeriesWindow();
    // The archive's first listed test in its window from the Tests dialog; null if it does not open.
    TestPlotWindow *openTestWindow();

    // Made anew for each test, so answers left over from one do not reach the next.
    std::unique_ptr<ModalAnswerer> m_answerer;
};

void TestAccountsWindow::init()
{
    // QSignalSpy keeps signal arguments as QVariant, so the pointer type is registered for
    // openTestWindow() to read the window out of plotShown.
    qRegisterMetaType<TestPlotWindow *>();
    QVERIFY(setUpBench(100, 1164, 0));
    m_answerer.reset(new ModalAnswerer);
}

void TestAccountsWindow::cleanup()
{
    // Queued handlers may hold references to locals of the test function, which has returned by
    // now, so the answerer goes before tearDown().
    m_answerer.reset();
    tearDown();
}

void TestAccountsWindow::openAndWait()
{
    openWindow();
    // The spy is set before show(), so a signal sent right away is not missed. If accounts exist,
    // the log-in answer must be queued already, because the dialog opens while this waits.
    QSignalSpy ready(m_window->accounts(), &AccountsMenu::ready);
    m_window->show();
    QVERIFY(ready.wait(20000));
}

// Writes to the SQLite file directly, without the window or a log-in. Called before openAndWait(),
// it decides whether the window will ask for one.
void TestAccountsWindow::makeAccount(const QString &name, Role role)
{
    QSqlDatabase db;
    QString error;
    QVERIFY2(ArchiveDatabase::openLocal(m_dir->filePath("tests.sqlite"), "make account", &db, &error),
             qPrintable(error));
    {
        // The store works on the connection, so it goes out of scope before the connection is
        // closed.
        AccountStore accounts(db);
        // An administrator comes first. On an empty archive, makeAccount("worker", Role::Operator)
        // therefore leaves two accounts, admin and worker, while makeAccount("boss",
        // Role::Administrator) leaves just the one.
        if (!accounts.hasAccounts() && role != Role::Administrator)
        {
            Account admin;
            admin.name = "admin";
            admin.role = Role::Administrator;
            QVERIFY(accounts.create(admin, Password, "setup"));
        }
        Account account;
        account.name = name;
        account.fullName = name + " Person";
        account.role = role;
        QVERIFY2(accounts.create(account, Password, "setup"), qPrintable(accounts.lastError()));
    }
    ArchiveDatabase::close(&db);
}

// The archive is opened anew on each call, so a caller that polls sees entries written since the
// last one. If it cannot be opened the list is empty, which such a caller takes as not there yet.
// The newest entry is last, and several tests rely on that.
QVector<AuditEntry> TestAccountsWindow::auditEntries()
{
    TestArchive archive("audit probe");
    if (!archive.open(ArchiveConfig::local(m_dir->path())))
        return {};
    return AuditTrail(archive.database()).list(AuditTrail::Filter());
}

QString TestAccountsWindow::seriesWithOneTest()
{
    const ArchiveConfig config = ArchiveConfig::local(m_dir->path());
    TestInfo info;
    info.specimen.id = "W-1";
    info.started = QDateTime::currentDateTimeUtc().addSecs(-600);
    // The id is 0 when writing failed. loadInfo() then reads the stored test back into info, and
    // the uuid is taken from there.
    const qint64 id = ArchiveTestData::write(config, info, ArchiveTestData::rows(50), true);
    TestArchive archive("series fixture");
    if (id == 0 || !archive.open(config) || !archive.loadInfo(id, &info))
        return QString();
    MethodSeriesStore &store = *archive.methodsAndSeries();
    TestMethod method;
    method.name = "Wire 300";
    int number = 0;
    // The order inside the condition matters: createSeries() needs the id that saveMethod() puts
    // into the method, and the || keeps it from running when saving failed.
    if (!store.saveMethod(&method, false) || !store.addTest(store.createSeries("Heat 9", method.id), info.uuid, &number))
        return QString();
    return info.uuid;
}

SeriesWindow *TestAccountsWindow::openSeriesWindow()
{
    action(*m_window, "actionSeries")->trigger();
    SeriesWindow *window = m_window->findChild<SeriesWindow *>("SeriesWindow");
    return window;
}

TestPlotWindow *TestAccountsWindow::openTestWindow()
{
    action(*m_window, "actionTests")->trigger();
    TestsDialog *tests = m_window->findChild<TestActions *>()->testsDialog();
    auto *list = tests->findChild<QTableView *>("tV_tests");
    // The list may fill only after the dialog has opened, so the first row is waited for before it
    // is selected.
    if (!QTest::qWaitFor([list] { return list->model()->rowCount() > 0; }, 10000))
        return nullptr;
    list->selectRow(0);
    // Set before the click so that the signal cannot be missed; its first argument is the window
    // that was opened.
    QSignalSpy shown(tests, &TestsDialog::plotShown);
    tests->findChild<QPushButton *>("pB_open")->click();
    if (!shown.wait(20000))
        return nullptr;
    return shown.first().at(0).value<TestPlotWindow *>();
}

void TestAccountsWindow::calibrationChangeNeedsAReasonAndIsAudited()
{
    openAndWait();
    // Without a reason the constant stays.
    m_answerer->enqueue(ModalAnswerer::reject());
    // The reason is asked for inside this call, which returns once the dialog is answered, so the
    // value can be compared straight after it.
    m_window->writesettings("external_kerroin", 2.5);
    QCOMPARE(m_window->settings_object->ReadSettings("external_kerroin"), 1.0);
    m_answerer->enqueue(ModalAnswerer::acceptText("reference cell replaced"));
    m_window->writesettings("external_kerroin", 2.5);
    QCOMPARE(m_window->ads_object->external_kerroin, 2.5);
    // A zero point asks for nothing.
    m_window->writesettings("force_sensor_zeropoint", 12);
    // Still the two dialogs of the calibration, one turned down and one answered.
    QCOMPARE(m_answerer->answered(), 2);

    // The change given up leaves no entry, so two are expected: the calibration and the zero
    // point. They may be written after writesettings() has returned, hence the polling.
    QTRY_COMPARE_WITH_TIMEOUT(auditEntries().size(), 2, 10000);
    const QVector<AuditEntry> entries = auditEntries();
    // With no accounts there is nobody logged in, and the entry carries the system user's name.
    QCOMPARE(entries.at(0).who, SystemUser::name());
    QCOMPARE(entries.at(0).objectType, QString("calibration"));
    QCOMPARE(entries.at(0).objectId, QString("external_kerroin"));
    QCOMPARE(entries.at(0).oldValue, QString("1"));
    QCOMPARE(entries.at(0).newValue, QString("2.5"));
    QCOMPARE(entries.at(0).reason, QString("reference cell replaced"));
    QCOMPARE(entries.at(1).objectType, QString("zero point"));
    QCOMPARE(entries.at(1).newValue, QString("12"));
    TestArchive archive("verify");
    QVERIFY(archive.open(ArchiveConfig::local(m_dir->path())));
    QVERIFY(AuditTrail(archive.database()).verify().intact);
}

void TestAccountsWindow::firstAdministratorKeepsEveryTestAndSetting()
{
    {
        // A test recorded before accounts.
        ArchiveService service(ArchiveConfig::local(m_dir->path()));
        QSignalSpy finished(service.writer(), &ArchiveWriter::testFinished);
        TestInfo info;
        info.specimen.id = "OLD-1";
        TestRows rows;
        rows.force = {1, 2, 3};
        rows.stretch = {0, 0.1, 0.2};
        rows.forceExt = {0, 0, 0};
        // Called by name, the three steps are queued in this order if the writer lives in another
        // thread. The wait for testFinished below makes sure the last of them is done before the
        // service goes.
        QMetaObject::invokeMethod(service.writer(), "startTest", Q_ARG(TestInfo, info));
        QMetaObject::invokeMethod(service.writer(), "appendRows", Q_ARG(int, 0), Q_ARG(TestRows, rows));
        QMetaObject::invokeMethod(service.writer(), "finishTest",
                                  Q_ARG(QDateTime, QDateTime::currentDateTimeUtc()));
        QVERIFY(finished.wait(10000));
    }
    openAndWait();
    QVERIFY(!m_window->accounts()->user().accountsMode());
    QVERIFY(action(*m_window, "actionOptions")->isEnabled());
    {
        // Nobody signs without an account.
        TestPlotWindow *test = openTestWindow();
        QVERIFY(test);
        QVERIFY(!button(test, "pB_signTest")->isEnabled());
        test->close();
    }
    // Four prompts follow one another: the log-in name, the full name, the password and the
    // password once more.
    for (const QString &answer : {QString("boss"), QString("Bo Boss"), Password, Password})
        m_answerer->enqueue(ModalAnswerer::acceptText(answer));
    action(*m_window, "accountsFirstAdministrator")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->accounts()->user().loggedIn(), 10000);
    QCOMPARE(m_window->accounts()->user().account().role, Role::Administrator);
    QVERIFY(m_window->accounts()->user().accountsMode());
    // The recorder is given the full name, while the audit trail uses the log-in name.
    QCOMPARE(m_window->recorder()->specimen().operatorName, QString("Bo Boss"));

    QStringList actions;
    for (const AuditEntry &e : auditEntries())
        actions << e.objectType + ' ' + e.action;
    // Exactly these two: the test recorded before accounts is not entered afterwards.
    QCOMPARE(actions, QStringList({"account created", "bench accounts enabled"}));
    TestArchive archive("probe");
    QVERIFY(archive.open(ArchiveConfig::local(m_dir->path())));
    const QVector<TestInfo> tests = archive.listTests();
    QCOMPARE(tests.size(), 1);
    QCOMPARE(tests.first().specimen.id, QString("OLD-1"));
    // The three rows sent to the writer above.
    QCOMPARE(tests.first().rows, 3);
    // Read from the file itself and not from the window's settings object, so this shows what is
    // stored.
    const QSettings onDisk(m_dir->filePath("settings.ini"), QSettings::IniFormat);
    QCOMPARE(onDisk.value("internal_kerroin").toDouble(), -1.0);
}

void TestAccountsWindow::eachRoleMayWhatItMay_data()
{
    // Passed as an int, which QTest can hold without the enum being registered, and cast back to
    // Role in the test.
    QTest::addColumn<int>("role");
    // Also stands for managing accounts: the test holds the actions for a new account and for the
    // list to this same column.
    QTest::addColumn<bool>("calibrates");
    QTest::addColumn<bool>("seesAudit");
    QTest::addColumn<bool>("judgesTests"); // marks invalid, signs
    QTest::newRow("operator") << int(Role::Operator) << false << false << false;
    QTest::newRow("supervisor") << int(Role::Supervisor) << false << true << true;
    QTest::newRow("administrator") << int(Role::Administrator) << true << true << true;
}

void TestAccountsWindow::eachRoleMayWhatItMay()
{
    QFETCH(int, role);
    QFETCH(bool, calibrates);
    QFETCH(bool, seesAudit);
    QFETCH(bool, judgesTests);
    makeAccount("worker", Role(role));
    // A wrong password keeps the dialog up, saying so.
    m_answerer->enqueue(typeWrongThenRight("worker", Password));
    openAndWait();
    QVERIFY(m_window->accounts()->user().loggedIn());

    QCOMPARE(m_window->accounts()->user().who(), QString("worker"));
    QCOMPARE(m_window->recorder()->specimen().operatorName, QString("worker Person"));
    QCOMPARE(action(*m_window, "actionOptions")->isEnabled(), calibrates);
    QCOMPARE(action(*m_window, "actionExternal_force_sensor_calibration")->isEnabled(), calibrates);
    QCOMPARE(action(*m_window, "accountsNew")->isEnabled(), calibrates);
    QCOMPARE(action(*m_window, "accountsList")->isEnabled(), calibrates);
    QVERIFY(action(*m_window, "accountsOwnPassword")->isEnabled());
    QCOMPARE(action(*m_window, "accountsAuditTrail")->isEnabled(), seesAudit);

    // Counted after the accounts are made, so that only the entries of the steps below are
    // measured.
    const int before = auditEntries().size();
    // A calibration stored by someone who may not is refused, and leaves no entry.
    QStringList boxes;
    // An administrator is asked for a reason, the others get a refusal in a message box. The two
    // need different answers, so the one that fits the role is queued.
    if (calibrates)
        m_answerer->enqueue(ModalAnswerer::acceptText("yearly calibration"));
    else
        m_answerer->enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    m_window->writesettings("external_kerroin", 3);
    QCOMPARE(m_window->settings_object->ReadSettings("external_kerroin"), calibrates ? 3.0 : 1.0);
    if (!calibrates)
        QVERIFY2(boxes.value(0).contains("may not"), qPrintable(boxes.join('|')));
    // Anyone sets a zero point; the entry names them.
    m_window->writesettings("stretch_sensor_zeropoint", 7);
    // An administrator adds two entries, the calibration and the zero point; the others add one,
    // as the refused calibration leaves none. Starting from 3 entries, that makes 5 or 4.
    QTRY_COMPARE_WITH_TIMEOUT(auditEntries().size(), before + (calibrates ? 2 : 1), 10000);
    const AuditEntry last = auditEntries().last();
    QCOMPARE(last.who, QString("worker"));
    QCOMPARE(last.objectId, QString("stretch_sensor_zeropoint"));

    // Everyone enters the specimen, as the operator who is logged in.
    QString operatorName;
    // Starts as true, so the check at the end fails unless the handler really found the field
    // read-only.
    bool operatorTyped = true;
    // Holds references to locals of this function, which waits for operatorName before going on.
    // The dialog is left by cancelling, so the specimen is not changed.
    m_answerer->enqueue([&](QWidget *dialog) {
        auto *field = dialog->findChild<QLineEdit *>("lE_operator");
        operatorName = field->text();
        operatorTyped = !field->isReadOnly();
        ModalAnswerer::reject()(dialog);
    });
    action(*m_window, "actionSpecimen")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(operatorName, QString("worker Person"), 10000);
    QVERIFY(!operatorTyped);

    // Marking invalid and signing are a supervisor's; an operator's try is refused.
    const QString uuid = seriesWithOneTest();
    QVERIFY(!uuid.isEmpty());
    SeriesWindow *series = openSeriesWindow();
    QVERIFY(series);
    // evaluation() may be null while the series is not yet evaluated, so it is tested first. The
    // row is needed for the selection further down.
    QTRY_VERIFY_WITH_TIMEOUT(series->evaluation() && series->table()->rowCount() > 0, 10000);
    for (const char *name : {"seriesMarkInvalid", "seriesMarkValid", "seriesSignTest", "seriesSignSeries"})
        QVERIFY2(button(series, name)->isEnabled() == judgesTests, name);
    {
        TestPlotWindow *test = openTestWindow();
        QVERIFY(test && test->hasEvaluation());
        // The button is shown to an operator too, only disabled.
        QVERIFY(!button(test, "pB_signTest")->isHidden());
        QCOMPARE(button(test, "pB_signTest")->isEnabled(), judgesTests);
        test->close();
    }
    series->table()->selectRow(0);
    if (!judgesTests) {
        boxes.clear();
        m_answerer->enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
        // A disabled button cannot be clicked, so the slot is called directly. This shows that the
        // role is checked when the test is marked and not only in the state of the button.
        QMetaObject::invokeMethod(series, "markInvalid");
        QVERIFY2(boxes.value(0).contains("may not"), qPrintable(boxes.join('|')));
        QVERIFY(series->evaluation()->members().first().valid);
        return;
    }
    // From here on the role is supervisor or administrator, and the dialog asks why the test is
    // invalid.
    m_answerer->enqueue(ModalAnswerer::acceptText("broke in the grip"));
    button(series, "seriesMarkInvalid")->click();
    QTRY_VERIFY_WITH_TIMEOUT(series->evaluation() && !series->evaluation()->members().first().valid, 10000);
    // The entries so far are about other objects, so a last entry with this uuid shows that the
    // new one has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(!auditEntries().isEmpty() && auditEntries().last().objectId == uuid, 10000);
    QCOMPARE(auditEntries().last().who, QString("worker"));
    QCOMPARE(auditEntries().last().action, QString("marked invalid"));
    QCOMPARE(auditEntries().last().reason, QString("broke in the grip"));
}

void TestAccountsWindow::releasedTestIsCorrectedOnlyWithAReason()
{
    // Makes the account admin as well, as sup is no administrator.
    makeAccount("sup", Role::Supervisor);
    const QString uuid = seriesWithOneTest();
    QVERIFY(!uuid.isEmpty());
    m_answerer->enqueue(typeLogin("sup", Password));
    openAndWait();
    SeriesWindow *series = openSeriesWindow();
    QTRY_VERIFY_WITH_TIMEOUT(series->evaluation() && series->table()->rowCount() > 0, 10000);
    QVERIFY(series->signatures()->text().contains("not signed"));
    series->table()->selectRow(0);

    // The password again; a wrong one is said and counts towards the lock-out.
    int failuresAfterWrong = -1;
    // The lambda refers to locals of this function. That holds because click() returns only once
    // the dialog has closed, which the check right after it relies on too.
    m_answerer->enqueue(signWrongThenRight(Signature::Approved, Password, [&] {
        TestArchive archive("failures probe");
        Account account;
        if (archive.open(ArchiveConfig::local(m_dir->path())) && AccountStore(archive.database()).find("sup", &account))
            failuresAfterWrong = account.failedLogins;
    }));
    button(series, "seriesSignTest")->click();
    QCOMPARE(failuresAfterWrong, 1);
    // The label names the test by its number in the series, then the meaning, the full name and
    // the log-in name. What follows the last comma is left out of the check.
    QTRY_VERIFY_WITH_TIMEOUT(series->signatures()->text().contains("Released tests: No. 1 (approved by sup Person (sup), "),
                             10000);

    // Released, the test is not marked invalid without a correction...
    series->table()->selectRow(0);
    QString asked;
    // Two prompts are expected: why the test is invalid and then, because it is released, why it
    // is corrected. The second is cancelled, and that has to drop the whole change.
    m_answerer->enqueue(ModalAnswerer::acceptText("necked at the grip"));
    m_answerer->enqueue([&](QWidget *dialog) {
        asked = dialog->findChild<QLabel *>()->text();
        ModalAnswerer::reject()(dialog);
    });
    button(series, "seriesMarkInvalid")->click();
    QTRY_VERIFY_WITH_TIMEOUT(asked.contains("released"), 10000);
    // Both answers have been used, so neither is left to answer a later dialog by mistake.
    QTRY_COMPARE(m_answerer->pending(), 0);
    {
        // Asks the database itself whether the release still stands, independent of what the
        // window shows.
        TestArchive archive("release probe");
        QVERIFY(archive.open(ArchiveConfig::local(m_dir->path())));
        bool released = false;
        QVERIFY(SignatureStore(archive.database()).released(AuditEntry::Test, uuid, &released));
        QVERIFY(released);
    }
    QVERIFY(series->evaluation()->members().first().valid);
    // ...which, with its reason, clears the release.
    series->table()->selectRow(0);
    // The same two prompts, now both answered.
    m_answerer->enqueue(ModalAnswerer::acceptText("necked at the grip"));
    m_answerer->enqueue(ModalAnswerer::acceptText("grip failure seen on the video"));
    button(series, "seriesMarkInvalid")->click();
    QTRY_VERIFY_WITH_TIMEOUT(series->evaluation() && !series->evaluation()->members().first().valid, 10000);
    QVERIFY(!series->signatures()->text().contains("Released tests"));
    QStringList trail;
    for (const AuditEntry &e : auditEntries())
        if (e.objectId == uuid)
            trail << e.who + '|' + e.action + '|' + e.newValue + '|' + e.reason;
    // The first, cancelled try left no entry. Clearing the release comes before the marking and
    // carries the reason for the correction; the marking carries its own reason, and the name of
    // the series as its new value.
    QCOMPARE(trail, QStringList({"sup|signed|approved|", "sup|release cleared||grip failure seen on the video",
                                 "sup|marked invalid|Heat 9|necked at the grip"}));
    TestArchive archive("verify");
    QVERIFY(archive.open(ArchiveConfig::local(m_dir->path())));
    QVERIFY(AuditTrail(archive.database()).verify().intact);
}

void TestAccountsWindow::testOutsideASeriesIsSignedInItsWindow()
{
    makeAccount("sup", Role::Supervisor);
    TestInfo info;
    info.specimen.id = "LONE-1";
    info.started = QDateTime::currentDateTimeUtc().addSecs(-600);
    // Neither a method nor a series is made, so the series window has no way to this test.
    const qint64 id = ArchiveTestData::write(ArchiveConfig::local(m_dir->path()), info, ArchiveTestData::rows(50), true);
    QVERIFY(id != 0);
    m_answerer->enqueue(typeLogin("sup", Password));
    openAndWait();
    // Becomes null by itself if the window is deleted while the test waits, so the check below
    // does not touch a dangling pointer.
    QPointer<TestPlotWindow> window = openTestWindow();
    QVERIFY(window && window->hasEvaluation());
    auto *signatures = window->findChild<QLabel *>("label_signatures");
    QVERIFY(!signatures->isHidden());
    QCOMPARE(signatures->text(), QString("The test is not signed."));
    QPushButton *sign = button(window, "pB_signTest");
    QVERIFY(sign->isEnabled());

    // The password again; a wrong one is said and counts towards the lock-out.
    int failuresAfterWrong = -1;
    m_answerer->enqueue(signWrongThenRight(Signature::Reviewed, Password, [&] {
        TestArchive archive("failures probe");
        Account account;
        if (archive.open(ArchiveConfig::local(m_dir->path())) && AccountStore(archive.database()).find("sup", &account))
            failuresAfterWrong = account.failedLogins;
    }));
    // Set before the click and expected to count one: the signatures are shown again for the right
    // password, not for the wrong one.
    QSignalSpy shown(window.data(), &TestPlotWindow::signaturesShown);
    sign->click();
    QCOMPARE(failuresAfterWrong, 1);
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
    QVERIFY2(signatures->text().startsWith("The test is released: reviewed by sup Person (sup), "),
             qPrintable(signatures->text()));
    // The report made in the window and the one made from the archive carry it.
    QCOMPARE(window->evaluation().signOff.signatures.size(), 1);
    TestArchive archive("signed probe");
    QVERIFY(archive.open(ArchiveConfig::local(m_dir->path())));
    ArchivedTest stored;
    // Loaded by the row id that write() gave, whereas the signature refers to the test by its
    // uuid. Both are compared through the stored test.
    QVERIFY(ArchivedTest::load(archive, id, &stored));
    QCOMPARE(stored.evaluation.signOff.signatures.size(), 1);
    const Signature &signature = stored.evaluation.signOff.signatures.first();
    // Joined into one string so that a failure shows all three fields at once.
    QCOMPARE(signature.account + '|' + signature.meaning + '|' + signature.objectId,
             "sup|reviewed|" + stored.info.uuid);
    QCOMPARE(auditEntries().last().action, QString("signed"));
    QCOMPARE(auditEntries().last().objectId, stored.info.uuid);
    window->close();
}

void TestAccountsWindow::idleLockLetsTheRecordingGoOn()
{
    makeAccount("worker", Role::Operator);
    m_answerer->enqueue(typeLogin("worker", Password));
    openAndWait();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->accounts()->user().loggedIn(), 10000);
    m_window->findChild<QPushButton *>("pB_startGraph")->click();
    m_window->accounts()->setIdleLockSeconds(1);
    // Nobody touches the bench: it locks, and the rows keep coming until
    // the user logs in again.
    int rowsAtLock = -1;
    bool wasLocked = false;
    QString lockedUser;
    // Queued before the event loop runs again, so the lock's dialog cannot come up without its
    // answer. The handler notes the number of rows, the lock and the name already filled in, and
    // leaves the dialog open.
    m_answerer->enqueue([&](QWidget *dialog) {
        rowsAtLock = m_window->force.size();
        wasLocked = m_window->accounts()->locked();
        lockedUser = dialog->findChild<QLineEdit *>("loginUser")->text();
        auto *poll = new QTimer(dialog);
        // dialog and poll are locals of the handler, which has returned when the timer fires, so
        // they are copied. The rest belongs to the test function and is still there.
        QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, poll] {
            // The user stays locked out until 25 more rows have come in: with 40 at the lock, the
            // log-in is typed at 65 or later.
            if (m_window->force.size() < rowsAtLock + 25)
                return;
            poll->stop();
            typeLogin("worker", Password)(dialog);
        });
        poll->start(10);
    });
    m_window->accounts()->setIdleLockSeconds(1);
    // Not being locked is also true before the lock, so rowsAtLock, which the handler sets, has to
    // show first that the lock has happened.
    QTRY_VERIFY_WITH_TIMEOUT(rowsAtLock >= 0 && !m_window->accounts()->locked(), 20000);
    QVERIFY(wasLocked);
    QCOMPARE(lockedUser, QString("worker"));
    // The window's rows were counted above; this shows that the recorder has kept them as well.
    QVERIFY(m_window->recorder()->rowCount() >= rowsAtLock + 25);
    m_window->findChild<QPushButton *>("pB_startGraph")->click();
}

void TestAccountsWindow::accountListAndOwnPassword()
{
    // The administrator is made first, so no extra admin account is added and the list holds
    // exactly two rows.
    makeAccount("boss", Role::Administrator);
    makeAccount("worker", Role::Operator);
    m_answerer->enqueue(typeLogin("boss", Password));
    openAndWait();

    // The list shows both; the worker is deactivated from it.
    QStringList listed;
    QString workerState;
    m_answerer->enqueue([&](QWidget *dialog) {
        auto *table = dialog->findChild<QTableWidget *>("accountsTable");
        auto *poll = new QTimer(dialog);
        // Works in two steps over several ticks: once both rows are there it notes them and
        // presses the button, and on a later tick it looks for the new state. An item may be
        // missing while the table is being filled, hence the null test.
        QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, table, poll] {
            if (table->rowCount() != 2 || !table->item(1, 3))
                return;
            // An empty list marks the first step, so the button is pressed only once.
            if (listed.isEmpty()) {
                for (int row = 0; row < 2; ++row)
                    listed << table->item(row, 0)->text() + ' ' + table->item(row, 2)->text() + ' '
                                  + table->item(row, 3)->text();
                table->selectRow(1);
                button(dialog, "accountsActive")->click();
                return;
            }
            // The row still shows the old state until the change has come through, so the next
            // tick looks again.
            if (table->item(1, 3)->text() == "active")
                return;
            poll->stop();
            workerState = table->item(1, 3)->text();
            ModalAnswerer::reject()(dialog);
        });
        poll->start(10);
    });
    action(*m_window, "accountsList")->trigger();
    // trigger() returns once the dialog has closed, so the lists are complete here without
    // waiting.
    QCOMPARE(listed, QStringList({"boss Administrator active", "worker Operator active"}));
    QCOMPARE(workerState, QString("inactive"));

    // One's own password changes only with the old one.
    QStringList boxes;
    // Three prompts: the old password, the new one and the new one again. All three are asked even
    // when the old one is wrong, and a message box then tells the outcome.
    for (const QString &answer : {QString("not my password"), QString("new boss password"), QString("new boss password")})
        m_answerer->enqueue(ModalAnswerer::acceptText(answer));
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    action(*m_window, "accountsOwnPassword")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
    QVERIFY2(boxes.first().contains("wrong"), qPrintable(boxes.first()));
    for (const QString &answer : {Password, QString("new boss password"), QString("new boss password")})
        m_answerer->enqueue(ModalAnswerer::acceptText(answer));
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    action(*m_window, "accountsOwnPassword")->trigger();
    // boxes keeps the first message too, so a size of 2 means that the second attempt has been
    // answered.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 10000);
    QVERIFY2(boxes.last().contains("changed"), qPrintable(boxes.last()));

    TestArchive archive("password probe");
    QVERIFY(archive.open(ArchiveConfig::local(m_dir->path())));
    AccountStore accounts(archive.database());
    // Logs in through the store and not the window, so the stored password is what is tested.
    QCOMPARE(accounts.logIn("boss", "new boss password").outcome, AccountStore::Outcome::LoggedIn);
    // The password is right; the account is refused because it was deactivated above.
    QCOMPARE(accounts.logIn("worker", Password).outcome, AccountStore::Outcome::Refused);
    // Taking only what boss did leaves out the setting up of the accounts. The failed change of
    // password and the log-ins leave no entry by boss, so two remain.
    QStringList trail;
    for (const AuditEntry &e : auditEntries())
        if (e.who == "boss")
            trail << e.action + ' ' + e.objectId;
    QCOMPARE(trail, QStringList({"deactivated worker", "password changed boss"}));
}

// Makes a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestAccountsWindow)
#include "tst_accountswindow.moc"
