/*
 * Opens the option manager the way the menu does and works its form as a user would: type the
 * password, choose a key, change the number, save, close. A typical test writes a settings file
 * into a temporary directory, wires a store to the prompts and the dialog's host, and queues the
 * answers to the modal windows before the call that opens them. Saved values are read back from
 * the file itself. The layout test and the key title test build the dialog alone, without a store.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <functional>

#include "messageboxprompts.h"
#include "modalanswerer.h"
#include "optionmanager.h"
#include "options.h"
#include "passwordsetup.h"
#include "scopedworkdir.h"
#include "settings.h"
#include "unwritablefile.h"

namespace {

const QString Password = QStringLiteral("option-test");
// The values try the number field in different ways: 0.098067 needs six decimals, -817 is negative
// and 10.5 has a fraction.
const QByteArray SampleSettings =
    "[General]\n"
    "external_kerroin=0.098067\n"
    "force_ext_sensor_zeropoint=-817\n"
    "kulmakerroin=0.5\n"
    "stretch_sensor_zeropoint=10.5\n";

// A working directory with "settings.ini" and the password gate installed.
class OptionFixture
{
public:
    // Installs the password and writes the settings file; empty contents leave the file out. A
    // failure in either shows only through isReady, so a test has to check that first.
    explicit OptionFixture(const QByteArray &settingsContents = SampleSettings)
    {
        QString error;
        m_ready = PasswordSetup::install(m_dir.path(), Password, &error);
        if (!settingsContents.isEmpty()) {
            QFile file(m_dir.filePath("settings.ini"));
            m_ready = m_ready && file.open(QIODevice::WriteOnly) && file.write(settingsContents) > 0;
        }
    }
    bool isReady() const { return m_ready; }
    QString settingsPath() const { return m_dir.filePath("settings.ini"); }
    // Gives an empty array also when the file cannot be opened.
    QByteArray settingsContents() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    ScopedWorkDir m_dir;
    bool m_ready = false;
};

// The store with the window side that the main window gives it.
struct WiredStore
{
    WiredStore()
    {
        store.setPrompts(&prompts);
        store.setOptionsHost(&manager);
    }

    // Members are destroyed in reverse order, so the store goes first, while the prompts and the
    // manager it was given still exist.
    MessageBoxPrompts prompts;
    OptionManager manager;
    settings store;
};

// These helpers find the form's widgets by object name and return null if the name is not there,
// so renaming one in the form breaks the tests that use it.
QComboBox *comboOf(QWidget *dialog) { return dialog->findChild<QComboBox *>("comboBox"); }
QDoubleSpinBox *spinOf(QWidget *dialog) { return dialog->findChild<QDoubleSpinBox *>("doubleSpinBox"); }
QPushButton *saveButtonOf(QWidget *dialog) { return dialog->findChild<QPushButton *>("pB_tallenna_muutos"); }

// Opens the option manager through the store's menu slot, answers the
// password prompt and runs steps on the open dialog, which then closes
// with the given button. Returns how many modal widgets were answered.
int runOptions(settings &store, const std::function<void(QWidget *)> &steps,
               QDialogButtonBox::StandardButton closeWith = QDialogButtonBox::Ok)
{
    // The answers are queued before the slot is called, because the call returns only after the
    // modal windows have closed.
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::acceptText(Password));
    answerer.enqueue([&](QWidget *dialog) {
        // Steps run on the option manager alone; another window in its place still gets the
        // closing button pressed.
        if (qobject_cast<Options *>(dialog))
            steps(dialog);
        ModalAnswerer::pressButton(closeWith)(dialog);
    });
    // Called by name through the meta-object. Within one thread the call is direct, so steps may
    // capture the caller's locals by reference.
    QMetaObject::invokeMethod(&store, "openoptions");
    // 2 when both the password prompt and the dialog appeared.
    return answerer.answered();
}

}

// No test shares a fixture or a store with another, so a saved value does not reach the next test.
class OptionManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void formMatchesItsTable();
    void cancelledPasswordOpensNothing();
    void placeholderShowsZeroAtOpening();
    void storedValueShownUnchanged_data();
    void storedValueShownUnchanged();
    void savesTwoValuesInTurn();
    void secondSaveOfKeyWins();
    void placeholderSavesNothing();
    void okWithoutSaveStoresNothing();
    void failedSaveShowsError();
    void everyOpeningIsFresh();
    void noFileOffersOnlyPlaceholder();
    void chosenKeySaysWhatItHolds_data();
    void chosenKeySaysWhatItHolds();
};

// Compares positions, sizes and texts with fixed values, so a change to the form has to be made
// here as well.
void OptionManagerTest::formMatchesItsTable()
{
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    Options dialog;
    QCOMPARE(dialog.objectName(), QString("Options"));
    QCOMPARE(dialog.windowTitle(), QString("Option manager"));
    QCOMPARE(dialog.size(), QSize(640, 178));
    QVERIFY(dialog.autoFillBackground());
    auto *buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
    QVERIFY(buttons);
    QCOMPARE(buttons->geometry(), QRect(10, 130, 621, 32));
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(comboOf(&dialog)->geometry(), QRect(40, 30, 211, 22));
    QCOMPARE(spinOf(&dialog)->geometry(), QRect(310, 30, 101, 22));
    // QDoubleSpinBox starts with two decimals and a range of 0 to 99.99; 0.098067 and -817 would
    // not survive that.
    QVERIFY(spinOf(&dialog)->decimals() >= 6);
    QVERIFY(spinOf(&dialog)->minimum() <= -1e9);
    QVERIFY(spinOf(&dialog)->maximum() >= 1e9);
    QCOMPARE(saveButtonOf(&dialog)->geometry(), QRect(460, 30, 111, 23));
    QCOMPARE(saveButtonOf(&dialog)->text(), QString("Tallenna muutos"));
    auto *note = dialog.findChild<QLabel *>("label");
    QCOMPARE(note->geometry(), QRect(460, 60, 171, 31));
    QCOMPARE(note->text(), QString("Huom! Voit tallentaa vain aktiivisen\nmuutoksen kerrallaan"));
    // Until a list of keys is written, the placeholder is the sole entry.
    QCOMPARE(comboOf(&dialog)->count(), 1);
    QCOMPARE(comboOf(&dialog)->itemText(0), QString("Valitse muuttuja"));
}

void OptionManagerTest::cancelledPasswordOpensNothing()
{
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::reject());
    QMetaObject::invokeMethod(&store, "openoptions");
    // One answer: the password prompt came and no dialog followed.
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(!wired.manager.optionsdialog);
}

void OptionManagerTest::placeholderShowsZeroAtOpening()
{
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    QStringList entries;
    // Start values that the form should not show, so steps that did not run cannot pass for a
    // right result.
    int index = -1;
    double shown = -1;
    QCOMPARE(runOptions(store, [&](QWidget *dialog) {
        for (int i = 0; i < comboOf(dialog)->count(); ++i)
            entries << comboOf(dialog)->itemText(i);
        index = comboOf(dialog)->currentIndex();
        shown = spinOf(dialog)->value();
    }), 2);
    QCOMPARE(entries, (QStringList{"Valitse muuttuja", "external_kerroin", "force_ext_sensor_zeropoint",
                                   "kulmakerroin", "stretch_sensor_zeropoint"}));
    QCOMPARE(index, 0);
    QCOMPARE(shown, 0.0);
}

void OptionManagerTest::storedValueShownUnchanged_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("stored");
    QTest::newRow("negative raw zero point") << "force_ext_sensor_zeropoint" << -817.0;
    QTest::newRow("fractional zero point") << "stretch_sensor_zeropoint" << 10.5;
    QTest::newRow("six-decimal multiplier") << "external_kerroin" << 0.098067;
    QTest::newRow("slope") << "kulmakerroin" << 0.5;
}

void OptionManagerTest::storedValueShownUnchanged()
{
    QFETCH(QString, key);
    QFETCH(double, stored);
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    // No row stores 0, so the start value of shown cannot pass for one read from the form.
    double shown = 0, shownAfterPlaceholder = -1;
    runOptions(store, [&](QWidget *dialog) {
        comboOf(dialog)->setCurrentText(key);
        shown = spinOf(dialog)->value();
        // Going back to the placeholder must bring the number back to 0.
        comboOf(dialog)->setCurrentIndex(0);
        shownAfterPlaceholder = spinOf(dialog)->value();
        // Saving what is shown writes the same value back.
        comboOf(dialog)->setCurrentText(key);
        saveButtonOf(dialog)->click();
    });
    QCOMPARE(shown, stored);
    QCOMPARE(shownAfterPlaceholder, 0.0);
    const QSettings onDisk(fixture.settingsPath(), QSettings::IniFormat);
    QCOMPARE(onDisk.value(key).toDouble(), stored);
    // Still the four keys of the sample: the save added none.
    QCOMPARE(onDisk.allKeys().size(), 4);
}

void OptionManagerTest::savesTwoValuesInTurn()
{
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    bool stayedOpen = false;
    runOptions(store, [&](QWidget *dialog) {
        comboOf(dialog)->setCurrentText("kulmakerroin");
        spinOf(dialog)->setValue(0.75);
        saveButtonOf(dialog)->click();
        comboOf(dialog)->setCurrentText("force_ext_sensor_zeropoint");
        spinOf(dialog)->setValue(-300);
        saveButtonOf(dialog)->click();
        // Noted inside the steps, because the dialog is closed by the time runOptions returns.
        stayedOpen = dialog->isVisible() && comboOf(dialog)->currentText() == "force_ext_sensor_zeropoint";
    });
    QVERIFY(stayedOpen);
    const QSettings onDisk(fixture.settingsPath(), QSettings::IniFormat);
    QCOMPARE(onDisk.value("kulmakerroin").toDouble(), 0.75);
    QCOMPARE(onDisk.value("force_ext_sensor_zeropoint").toDouble(), -300.0);
    QCOMPARE(onDisk.value("external_kerroin").toDouble(), 0.098067);
}

void OptionManagerTest::secondSaveOfKeyWins()
{
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    runOptions(store, [&](QWidget *dialog) {
        comboOf(dialog)->setCurrentText("external_kerroin");
        spinOf(dialog)->setValue(0.1);
        saveButtonOf(dialog)->click();
        // The key is not chosen again: it stays selected after a save, ready for the next number.
        spinOf(dialog)->setValue(0.123456);
        saveButtonOf(dialog)->click();
    });
    const QSettings onDisk(fixture.settingsPath(), QSettings::IniFormat);
    QCOMPARE(onDisk.value("external_kerroin").toDouble(), 0.123456);
}

void OptionManagerTest::placeholderSavesNothing()
{
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    const QByteArray before = fixture.settingsContents();
    runOptions(store, [&](QWidget *dialog) {
        // The number is saved once with no key chosen yet and once after a real key was chosen and
        // left again, so a key remembered from before would show up as a write of 7.
        spinOf(dialog)->setValue(5);
        saveButtonOf(dialog)->click();
        comboOf(dialog)->setCurrentText("kulmakerroin");
        comboOf(dialog)->setCurrentIndex(0);
        spinOf(dialog)->setValue(7);
        saveButtonOf(dialog)->click();
    });
    QCOMPARE(fixture.settingsContents(), before);
}

void OptionManagerTest::okWithoutSaveStoresNothing()
{
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    const QByteArray before = fixture.settingsContents();
    runOptions(store, [&](QWidget *dialog) {
        comboOf(dialog)->setCurrentText("kulmakerroin");
        spinOf(dialog)->setValue(0.9);
    }, QDialogButtonBox::Ok);
    QCOMPARE(fixture.settingsContents(), before);
    // The store's own reading agrees with the file: 0.5, not the unsaved 0.9.
    QCOMPARE(store.ReadSettings("kulmakerroin"), 0.5);
}

void OptionManagerTest::failedSaveShowsError()
{
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    QStringList boxes;
    runOptions(store, [&](QWidget *dialog) {
        comboOf(dialog)->setCurrentText("kulmakerroin");
        spinOf(dialog)->setValue(0.9);
        // The failure is arranged with the dialog already open, so the key could still be chosen
        // from the readable file. A failing QVERIFY here leaves only the lambda, and the missing
        // message then fails the comparison below.
        QVERIFY(UnwritableFile::replaceWithDirectory(fixture.settingsPath()));
        // The running answerer is busy with this handler; a second one
        // answers the box that the save raises.
        ModalAnswerer errorAnswerer;
        errorAnswerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
        saveButtonOf(dialog)->click();
    });
    QCOMPARE(boxes, QStringList{"Error: Asetusten tallennus ei onnistunut"});
}

void OptionManagerTest::everyOpeningIsFresh()
{
    OptionFixture fixture;
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    runOptions(store, [&](QWidget *dialog) {
        comboOf(dialog)->setCurrentText("kulmakerroin");
    }, QDialogButtonBox::Cancel);
    // QPointer turns null when its object is deleted. The closed dialog still exists at this point
    // and must be gone after the next opening.
    QPointer<Options> first = wired.manager.optionsdialog;
    QVERIFY(first);
    int index = -1;
    double shown = -1;
    runOptions(store, [&](QWidget *dialog) {
        index = comboOf(dialog)->currentIndex();
        shown = spinOf(dialog)->value();
    });
    QCOMPARE(index, 0);
    QCOMPARE(shown, 0.0);
    // The replaced dialog is released.
    QVERIFY(!first);
    QVERIFY(wired.manager.optionsdialog);
}

void OptionManagerTest::noFileOffersOnlyPlaceholder()
{
    // Empty contents: the password is installed, but there is no settings.ini to take keys from.
    OptionFixture fixture(QByteArray{});
    QVERIFY(fixture.isReady());
    WiredStore wired;
    settings &store = wired.store;
    int entries = 0;
    runOptions(store, [&](QWidget *dialog) { entries = comboOf(dialog)->count(); });
    QCOMPARE(entries, 1);
}

// Indexes 1 to 3 follow the list given in the test: internal_kerroin, stretch_sensor_zeropoint,
// lab_note. The last is expected to have no title, just like the placeholder.
void OptionManagerTest::chosenKeySaysWhatItHolds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::newRow("placeholder") << 0 << QString();
    QTest::newRow("multiplier") << 1 << "Built-in force multiplier [N/count, times the slope factor]";
    QTest::newRow("zero point") << 2 << "Zero point of the stretch sensor [counts]";
    QTest::newRow("other key of the file") << 3 << QString();
}

void OptionManagerTest::chosenKeySaysWhatItHolds()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    Options dialog;
    dialog.write_optionlist({"internal_kerroin", "stretch_sensor_zeropoint", "lab_note"});
    // Moves off the placeholder first, so that choosing index 0 is a real change; a combo box
    // signals nothing when its current index is set again.
    comboOf(&dialog)->setCurrentIndex(3);
    comboOf(&dialog)->setCurrentIndex(index);
    // The key itself stays the entry.
    QCOMPARE(comboOf(&dialog)->currentIndex(), index);
    QCOMPARE(dialog.findChild<QLabel *>("keyTitle")->text(), title);
    // And beside the key in the open list.
    QCOMPARE(comboOf(&dialog)->itemData(index, Qt::ToolTipRole).toString(), title);
}

QTEST_MAIN(OptionManagerTest)
#include "tst_optionmanager.moc"
