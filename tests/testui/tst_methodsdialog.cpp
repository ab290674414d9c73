/*
 * Drives the methods' dialog and its form against a real archive in a fresh directory per test. A
 * test usually saves a method with saveDirectly(), opens the dialog, waits for its list, edits the
 * form and clicks; it then waits for the changed or refused signal and reads the archive through a
 * second connection with stored(). Modal questions are answered from a queue that must be filled
 * before the click that raises them. The password gate is a lambda over two members, one holding
 * the answer and one counting how often it was asked.
 */
#include "methodform.h"
#include "methodsdialog.h"

#include "benchuser.h"
#include "methodjson.h"
#include "methodseriesstore.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"
#include "testarchive.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
// The archive's thread answers late on a loaded machine: a bound, not a pace.
constexpr int ArchiveWaitMs = 30000;

// Builds a method with values in many fields, so that one lost on the way shows in a comparison.
// Dimensions are set just for the given shape. The gauge length is either proportional or fixed: a
// NaN k sets 80 mm. The name is made from the shape, which gives "S355 round" for the round one.
TestMethod fullMethod(Specimen::Shape shape, double k)
{
    TestMethod m;
    m.name = QStringLiteral("S355 %1").arg(Specimen::shapeName(shape));
    m.standard = QStringLiteral("EN ISO 6892-1");
    m.methodLabel = QStringLiteral("method A1");
    m.nominal.shape = shape;
    if (shape == Specimen::Shape::Round)
        m.nominal.d0 = 10;
    if (shape == Specimen::Shape::Rectangular) {
        m.nominal.a0 = 2.5;
        m.nominal.b0 = 20;
    }
    if (shape == Specimen::Shape::Tube) {
        m.nominal.outerDiameter = 30;
        m.nominal.wall = 2;
    }
    m.proportionalK = k;
    if (std::isnan(k))
        m.nominal.gaugeLength = 80;
    m.parallelLengthMm = 120;
    m.measuredDimensionsRequired = true;
    m.options.proofOffsetPercent = 0.5;
    m.options.breakDropPercent = 40;
    m.options.breakMinimumForceN = 250;
    m.stopAtBreak = true;
    m.elasticSpeedMmPerMin = 1.5;
    m.plasticSpeedMmPerMin = 12;
    m.rule(TestResults::Quantity::Rm).limit = {470, 630};
    m.rule(TestResults::Quantity::A).limit.minimum = 20;
    m.rule(TestResults::Quantity::E).roundingStep = 0.5;
    m.rule(TestResults::Quantity::Fm).shown = false;
    m.requiredCount = 5;
    m.reportLab = QStringLiteral("Lab North");
    m.reportTitle = QStringLiteral("Tensile test");
    m.reportNotes = QStringLiteral("first line\nsecond line");
    return m;
}

}

// The methods' dialog over a real SQLite archive: what it saves is what the
// archive holds, version by version, and a locked method changes only
// through the password gate, on this bench or after another locked it.
class TestMethodsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void formKeepsEveryField_data();
    void formKeepsEveryField();
    void newMethodThenVersions();
    void entriesThatAreNotValuesAreRefused_data();
    void entriesThatAreNotValuesAreRefused();
    void lockedMethodNeedsThePassword_data();
    void lockedMethodNeedsThePassword();
    void changesMadeElsewhereAreNotOverwritten();
    void deleteAnsweredWithEnterKeepsTheMethod();
    void onlyThoseWhoMayEditMethodsChangeThem();
    void exportedMethodImportsAsItWas();

private:
    // A dialog on the archive whose gate answers `granted` and counts its asks.
    MethodsDialog *openDialog(const BenchUser *user = nullptr);
    bool waitListed(MethodsDialog *dialog);
    void click(MethodsDialog *dialog, const char *button);
    bool stored(const QString &name, int version, TestMethod *method);
    TestMethod saveDirectly(TestMethod method, bool admin = false);
    void setRule(MethodsDialog *dialog, TestResults::Quantity q, int column, const QString &text);

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<MethodsDialog> m_dialog;
    std::unique_ptr<ModalAnswerer> m_answerer;
    // Read by the gate when it is asked, so a test can change the answer while the dialog is open.
    bool m_granted = false;
    int m_asked = 0;
};

void TestMethodsDialog::init()
{
    m_dir.reset(new ScopedWorkDir);
    m_answerer.reset(new ModalAnswerer);
    m_granted = false;
    m_asked = 0;
}

// The dialog works on the archive in m_dir, so it goes first and the directory last.
void TestMethodsDialog::cleanup()
{
    m_dialog.reset();
    m_answerer.reset();
    m_dir.reset();
}

// Replaces the test's dialog with a new one on the same archive and keeps ownership of it. Without
// a user, the buttons work with no login.
MethodsDialog *TestMethodsDialog::openDialog(const BenchUser *user)
{
    m_dialog.reset(new MethodsDialog(ArchiveConfig::local(m_dir->path()), user, [this] {
        ++m_asked;
        return m_granted;
    }));
    m_dialog->show();
    return m_dialog.get();
}

// Reloads the list and waits for it to arrive; false means it did not within the limit. The reload
// is given the name of the current method, or an empty one when no row is current, as in an empty
// list. Rows of the list and entries of methods() share their index.
bool TestMethodsDialog::waitListed(MethodsDialog *dialog)
{
    QSignalSpy listed(dialog, &MethodsDialog::listed);
    dialog->reload(dialog->list()->currentRow() >= 0 ? dialog->methods()
                                                           .at(dialog->list()->currentRow())
                                                           .name
                                                     : QString());
    return listed.wait(ArchiveWaitMs);
}

// The name must be that of an existing button. A disabled button ignores click(), and a test
// waiting for a signal then runs into its timeout.
void TestMethodsDialog::click(MethodsDialog *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QLatin1String(button))->click();
}

// Reads through a connection of its own, so it sees what the archive holds and not what the dialog
// remembers. Version 0 asks for the latest; false comes back when there is none, as after a
// delete.
bool TestMethodsDialog::stored(const QString &name, int version, TestMethod *method)
{
    TestArchive archive(QStringLiteral("check"));
    return archive.openLocal(ArchiveConfig::local(m_dir->path()))
           && archive.methodsAndSeries()->method(name, version, method);
}

// Saves past the dialog, as another bench would. The method is a copy, and the one returned
// carries the id and version that saving gave it. A failure is logged and does not stop the test.
TestMethod TestMethodsDialog::saveDirectly(TestMethod method, bool admin)
{
    TestArchive archive(QStringLiteral("elsewhere"));
    if (!archive.openLocal(ArchiveConfig::local(m_dir->path()))
        || !archive.methodsAndSeries()->saveMethod(&method, admin))
        qWarning() << archive.errorString() << archive.methodsAndSeries()->lastError();
    return method;
}

// Puts text into the cell of a quantity's rule with no check here, so that tests can enter what is
// not a number.
void TestMethodsDialog::setRule(MethodsDialog *dialog, TestResults::Quantity q, int column,
                                const QString &text)
{
    MethodForm *form = dialog->form();
    form->rules()->item(form->ruleRow(q), column)->setText(text);
}

void TestMethodsDialog::formKeepsEveryField_data()
{
    QTest::addColumn<TestMethod>("method");
    QTest::newRow("round, fixed L0") << fullMethod(Specimen::Shape::Round, NaN);
    QTest::newRow("rectangular, k = 5.65") << fullMethod(Specimen::Shape::Rectangular, 5.65);
    TestMethod tube = fullMethod(Specimen::Shape::Tube, 4);
    tube.options.elasticLowerMPa = 20;
    tube.options.elasticUpperMPa = 150;
    tube.rule(TestResults::Quantity::Rm).roundingStep = 0;
    QTest::newRow("tube, own k, E bounds, Rm unrounded") << tube;
    QTest::newRow("defaults") << TestMethod();
}

// Sends a method through the form and back. The row with a fixed gauge length has a NaN k, so
// operator== must let two NaN values count as equal for this to hold.
void TestMethodsDialog::formKeepsEveryField()
{
    QFETCH(TestMethod, method);
    MethodForm form;
    form.setMethod(method, false);
    TestMethod back;
    QString error;
    QVERIFY2(form.method(&back, &error), qPrintable(error));
    QVERIFY(back == method);
    // Read-only shows the same and gives the same.
    form.setReadOnly(true);
    QVERIFY(form.method(&back, &error) && back == method);
}

// Follows one method from its creation to its second version. The changed spy lives through the
// steps, so last() is the newest signal and count() the number of versions saved so far.
void TestMethodsDialog::newMethodThenVersions()
{
    MethodsDialog *dialog = openDialog();
    QVERIFY(waitListed(dialog));
    QCOMPARE(dialog->list()->count(), 0);

    click(dialog, "pB_newMethod");
    dialog->findChild<QLineEdit *>("lE_methodName")->setText("S355 round");
    dialog->findChild<QDoubleSpinBox *>("dSB_methodD0")->setValue(10);
    auto *rule = dialog->findChild<QComboBox *>("cB_gaugeRule");
    // The choices carry their k as item data, so the entry is found by value and not by its text.
    rule->setCurrentIndex(rule->findData(5.65));
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::MinimumColumn, "470");
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "630");
    QSignalSpy changed(dialog, &MethodsDialog::changed);
    QSignalSpy listed(dialog, &MethodsDialog::listed);
    click(dialog, "pB_saveMethod");
    QVERIFY(changed.wait(ArchiveWaitMs));
    QCOMPARE(changed.first(), (QVariantList{"S355 round", "saved", "1"}));
    TestMethod v1;
    QVERIFY(stored("S355 round", 1, &v1));
    QCOMPARE(v1.rule(TestResults::Quantity::Rm).limit.maximum, 630.0);
    QCOMPARE(v1.proportionalK, 5.65);
    QCOMPARE(v1.nominal.d0, 10.0);
    // The list is read again after the save. That may have happened already, and wait() would miss
    // it, so the count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(listed.count(), 1, ArchiveWaitMs);
    QCOMPARE(dialog->list()->currentItem()->text(), QString("S355 round (version 1)"));

    // A new method may not take a name that is in use.
    click(dialog, "pB_copyMethod");
    dialog->findChild<QLineEdit *>("lE_methodName")->setText("S355 round");
    QSignalSpy refused(dialog, &MethodsDialog::refused);
    click(dialog, "pB_saveMethod");
    // No wait here: the refusal comes during the click itself.
    QCOMPARE(refused.count(), 1);
    // Reloading leaves the unsaved copy, so that the next save applies to the stored method and
    // becomes its version 2.
    QVERIFY(waitListed(dialog));

    // A change is the next version; the first stays as it was.
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "640");
    click(dialog, "pB_saveMethod");
    QVERIFY(changed.wait(ArchiveWaitMs));
    QCOMPARE(changed.last(), (QVariantList{"S355 round", "saved", "2"}));
    TestMethod v2;
    QVERIFY(stored("S355 round", 2, &v2) && stored("S355 round", 1, &v1));
    QCOMPARE(v2.rule(TestResults::Quantity::Rm).limit.maximum, 640.0);
    QCOMPARE(v1.rule(TestResults::Quantity::Rm).limit.maximum, 630.0);

    // Saved unchanged, it stays at its version.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->versionChoice()->count(), 2, ArchiveWaitMs);
    click(dialog, "pB_saveMethod");
    // Saving without a change emits no changed signal, so the status text is what tells that the
    // save is over.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->status().contains("version 2 stays"), ArchiveWaitMs);
    QCOMPARE(changed.count(), 2);

    // The first version is shown as it was, to look at only.
    QSignalSpy shown(dialog, &MethodsDialog::versionShown);
    dialog->versionChoice()->setCurrentIndex(dialog->versionChoice()->findData(1));
    // activated is sent when a user picks an entry, not by setCurrentIndex(), so it is emitted by
    // hand.
    emit dialog->versionChoice()->activated(dialog->versionChoice()->currentIndex());
    QVERIFY(shown.wait(ArchiveWaitMs));
    const QTableWidget *rules = dialog->form()->rules();
    QCOMPARE(rules->item(dialog->form()->ruleRow(TestResults::Quantity::Rm),
                         MethodForm::MaximumColumn)->text(),
             QString("630"));
    QVERIFY(!dialog->findChild<QPushButton *>("pB_saveMethod")->isEnabled());
    QVERIFY(!dialog->findChild<QDoubleSpinBox *>("dSB_methodD0")->isEnabled());
}

void TestMethodsDialog::entriesThatAreNotValuesAreRefused_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("rounding");
    QTest::newRow("limit not a number") << "4 70" << "" << "1";
    // Each limit is valid alone; it is their order that is refused.
    QTest::newRow("minimum above maximum") << "630" << "470" << "1";
    // Both limits are left empty, which is allowed, so the rounding alone can cause the refusal.
    QTest::newRow("negative rounding") << "" << "" << "-1";
    QTest::newRow("rounding not a number") << "" << "" << "one";
}

// The three cells are set in the Rm row, and the save must be refused within the click, with a
// message naming Rm. Reading the latest version back as 1 shows that nothing reached the archive.
void TestMethodsDialog::entriesThatAreNotValuesAreRefused()
{
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, rounding);
    const TestMethod saved = saveDirectly(fullMethod(Specimen::Shape::Round, NaN));
    MethodsDialog *dialog = openDialog();
    QVERIFY(waitListed(dialog));
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::MinimumColumn, minimum);
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::MaximumColumn, maximum);
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::RoundingColumn, rounding);
    QSignalSpy refused(dialog, &MethodsDialog::refused);
    click(dialog, "pB_saveMethod");
    QCOMPARE(refused.count(), 1);
    QVERIFY(refused.first().first().toString().contains("Rm"));
    TestMethod latest;
    QVERIFY(stored(saved.name, 0, &latest));
    QCOMPARE(latest.version, 1);
}

void TestMethodsDialog::lockedMethodNeedsThePassword_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("granted");
    for (const char *button : {"pB_saveMethod", "pB_lockMethod", "pB_deleteMethod"}) {
        QTest::addRow("%s, no password", button) << QString(button) << false;
        QTest::addRow("%s, password", button) << QString(button) << true;
    }
}

// Locks a method through the dialog, then presses one button of the locked method with the
// password given or withheld. With it the archive must change; without it the method must stay at
// version 1, locked and listed.
void TestMethodsDialog::lockedMethodNeedsThePassword()
{
    QFETCH(QString, button);
    QFETCH(bool, granted);
    TestMethod method = saveDirectly(fullMethod(Specimen::Shape::Round, NaN));
    MethodsDialog *dialog = openDialog();
    QVERIFY(waitListed(dialog));
    // Locking asks for nothing.
    QSignalSpy changed(dialog, &MethodsDialog::changed);
    click(dialog, "pB_lockMethod");
    QVERIFY(changed.wait(ArchiveWaitMs));
    QCOMPARE(changed.last().at(1).toString(), QString("locked"));
    QCOMPARE(m_asked, 0);
    // Both the list and the button must know of the lock before the next click; a click sooner
    // would act on the unlocked state.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->methods().size() == 1 && dialog->methods().first().locked,
                             ArchiveWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->findChild<QPushButton *>("pB_lockMethod")->text(),
                              QString("Unlock..."), ArchiveWaitMs);

    m_granted = granted;
    // 630 becomes 650, so that a permitted save has a change to store; an unchanged one would stay
    // at version 1.
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "650");
    if (button == "pB_deleteMethod")
        m_answerer->enqueue(ModalAnswerer::pressButton(QMessageBox::Yes));
    QSignalSpy refused(dialog, &MethodsDialog::refused);
    click(dialog, qPrintable(button));
    QCOMPARE(m_asked, 1);
    // A change is made on the archive's thread and is waited for. A refusal may come within the
    // click, before a wait could see it, so its count is polled.
    if (granted)
        QVERIFY(changed.wait(ArchiveWaitMs));
    else
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, ArchiveWaitMs);
    QVERIFY(waitListed(dialog));
    TestMethod latest;
    if (granted && button == "pB_deleteMethod") {
        // Out of the list; the version its tests ran under stays.
        QVERIFY(!stored(method.name, 0, &latest));
        QVERIFY(stored(method.name, 1, &latest));
        QCOMPARE(dialog->methods().size(), 0);
        return;
    }
    QVERIFY(stored(method.name, 0, &latest));
    QCOMPARE(latest.version, granted && button == "pB_saveMethod" ? 2 : 1);
    // On a locked method the lock button unlocks, so the lock is gone in that one permitted case.
    // A permitted save keeps it.
    QCOMPARE(latest.locked, !(granted && button == "pB_lockMethod"));
    QCOMPARE(dialog->methods().size(), 1);
}

void TestMethodsDialog::deleteAnsweredWithEnterKeepsTheMethod()
{
    const TestMethod method = saveDirectly(fullMethod(Specimen::Shape::Round, NaN));
    MethodsDialog *dialog = openDialog();
    QVERIFY(waitListed(dialog));
    bool defaultIsNo = false;
    // Runs while the box is open, inside the click below; the captured local is therefore still
    // alive.
    m_answerer->enqueue([&defaultIsNo](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        defaultIsNo = box && box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(w, Qt::Key_Return);
    });
    click(dialog, "pB_deleteMethod");
    // An empty queue shows that the box did appear and was answered.
    QCOMPARE(m_answerer->pending(), 0);
    QVERIFY(defaultIsNo);
    QVERIFY(waitListed(dialog));
    TestMethod kept;
    QVERIFY(stored(method.name, 0, &kept));
    QCOMPARE(dialog->methods().size(), 1);
}

// The dialog holds one state while the archive moves on, first by a new version, then by a lock.
// Without the password its save is refused both times, and what the other bench stored remains.
void TestMethodsDialog::changesMadeElsewhereAreNotOverwritten()
{
    TestMethod method = saveDirectly(fullMethod(Specimen::Shape::Round, NaN));
    MethodsDialog *dialog = openDialog();
    QVERIFY(waitListed(dialog));

    // Another bench saves a version: this one's change is not laid over it.
    TestMethod elsewhere = method;
    elsewhere.reportTitle = QStringLiteral("changed elsewhere");
    QCOMPARE(saveDirectly(elsewhere).version, 2);
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "650");
    QSignalSpy refused(dialog, &MethodsDialog::refused);
    QSignalSpy listed(dialog, &MethodsDialog::listed);
    click(dialog, "pB_saveMethod");
    QVERIFY(refused.wait(ArchiveWaitMs));
    QVERIFY(refused.last().first().toString().contains("version 2"));
    QVERIFY(listed.wait(ArchiveWaitMs));
    // The form has been filled anew from the archive, so the title saved elsewhere shows. The
    // limit typed before is gone with it, which is why it is entered again below.
    QCOMPARE(dialog->findChild<QLineEdit *>("lE_reportTitle")->text(), QString("changed elsewhere"));

    // Another bench locks it: the save is refused there, and the password asked then.
    {
        TestArchive archive(QStringLiteral("elsewhere"));
        QVERIFY(archive.openLocal(ArchiveConfig::local(m_dir->path())));
        QVERIFY(archive.methodsAndSeries()->setLocked(method.name, true, false));
    }
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "650");
    click(dialog, "pB_saveMethod");
    QVERIFY(refused.wait(ArchiveWaitMs));
    QCOMPARE(m_asked, 1);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->methods().size() == 1 && dialog->methods().first().locked,
                             ArchiveWaitMs);
    TestMethod latest;
    QVERIFY(stored(method.name, 0, &latest));
    QCOMPARE(latest.version, 2);

    // With the password the change is made, and the lock stays.
    m_granted = true;
    setRule(dialog, TestResults::Quantity::Rm, MethodForm::MaximumColumn, "650");
    QSignalSpy changed(dialog, &MethodsDialog::changed);
    click(dialog, "pB_saveMethod");
    QVERIFY(changed.wait(ArchiveWaitMs));
    QVERIFY(stored(method.name, 0, &latest));
    QCOMPARE(latest.version, 3);
    QVERIFY(latest.locked);
    QCOMPARE(latest.rule(TestResults::Quantity::Rm).limit.maximum, 650.0);
}

void TestMethodsDialog::onlyThoseWhoMayEditMethodsChangeThem()
{
    saveDirectly(fullMethod(Specimen::Shape::Round, NaN));
    BenchUser user;
    Account account;
    account.id = 7;
    account.name = QStringLiteral("olli");
    account.role = AccountRole::Role::Operator;
    // Logged in before the dialog opens, so the buttons must be disabled from the start.
    user.logIn(account);
    MethodsDialog *dialog = openDialog(&user);
    QVERIFY(waitListed(dialog));
    for (const char *name : {"pB_newMethod", "pB_saveMethod", "pB_lockMethod", "pB_deleteMethod"})
        QVERIFY2(!dialog->findChild<QPushButton *>(name)->isEnabled(), name);
    QVERIFY(!dialog->findChild<QDoubleSpinBox *>("dSB_methodD0")->isEnabled());

    // A supervisor may; the buttons follow the user who logs in.
    account.role = AccountRole::Role::Supervisor;
    // The same account with another role. The dialog is not reopened and no wait follows, so the
    // buttons have to change within logIn().
    user.logIn(account);
    QVERIFY(dialog->findChild<QPushButton *>("pB_saveMethod")->isEnabled());
    dialog->findChild<QDoubleSpinBox *>("dSB_methodD0")->setValue(12);
    QSignalSpy changed(dialog, &MethodsDialog::changed);
    click(dialog, "pB_saveMethod");
    QVERIFY(changed.wait(ArchiveWaitMs));
    TestMethod latest;
    QVERIFY(stored(QStringLiteral("S355 round"), 0, &latest));
    QCOMPARE(latest.nominal.d0, 12.0);
}

void TestMethodsDialog::exportedMethodImportsAsItWas()
{
    const TestMethod saved = saveDirectly(fullMethod(Specimen::Shape::Rectangular, 5.65));
    MethodsDialog *dialog = openDialog();
    QVERIFY(waitListed(dialog));
    const QString path = m_dir->filePath("shared.json");
    m_answerer->enqueue(ModalAnswerer::acceptFile(path));
    click(dialog, "pB_exportMethod");
    // The file is read straight after the click, so the export has to be finished when click()
    // returns.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    TestMethod exported;
    QString error;
    QVERIFY2(MethodJson::fromBytes(file.readAll(), &exported, &error), qPrintable(error));
    file.close();

    // Back under its own name it is the method as it stands: no new version.
    m_answerer->enqueue(ModalAnswerer::acceptFile(path));
    click(dialog, "pB_importMethod");
    // Importing fills the form and saves nothing yet; the save below decides whether a version is
    // added.
    QVERIFY(dialog->status().contains("imported over version 1"));
    click(dialog, "pB_saveMethod");
    QTRY_VERIFY_WITH_TIMEOUT(dialog->status().contains("version 1 stays"), ArchiveWaitMs);

    // Under a new name it is added as it was.
    exported.name = QStringLiteral("From the lab next door");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(MethodJson::toBytes(exported));
    file.close();
    m_answerer->enqueue(ModalAnswerer::acceptFile(path));
    click(dialog, "pB_importMethod");
    QSignalSpy changed(dialog, &MethodsDialog::changed);
    click(dialog, "pB_saveMethod");
    QVERIFY(changed.wait(ArchiveWaitMs));
    TestMethod added;
    QVERIFY(stored(exported.name, 0, &added));
    TestMethod expected = saved;
    // The id is new and the name was changed; the rest, version 1 included, must match the method
    // first saved.
    expected.id = added.id;
    expected.name = exported.name;
    QVERIFY(added == expected);

    // A file that is not a method is refused, and says why.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Valid JSON with a format name, but rules is a plain number, so it is the contents that are
    // refused.
    file.write("{\"format\": \"tensimo-method\", \"rules\": 5}");
    file.close();
    QSignalSpy refused(dialog, &MethodsDialog::refused);
    m_answerer->enqueue(ModalAnswerer::acceptFile(path));
    click(dialog, "pB_importMethod");
    QCOMPARE(refused.count(), 1);
    QVERIFY(refused.first().first().toString().contains("cannot be imported"));
}

QTEST_MAIN(TestMethodsDialog)
#include "tst_methodsdialog.moc"
