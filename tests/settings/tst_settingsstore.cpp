/*
 * Exercises the settings store against a real settings.ini, from reading defaults to saving,
 * failing and recovering. Each test builds a ScopedWorkDir first, seeds the file if it needs one,
 * and only then constructs the store, because the key list and any parse error date from that
 * moment. Prompts are attached before the first save. Where a save may fail, button presses are
 * queued in a ModalAnswerer beforehand, and the test then compares the boxes shown, the value the
 * store returns and the value a separate QSettings reads.
 */
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QtTest>

#include <memory>

#include "messageboxprompts.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"
#include "settingkeys.h"
#include "settings.h"
#include "unwritablefile.h"

namespace {

// A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller runs on.
// The file is closed when the helper returns, so a store built afterwards sees the whole contents.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// Answers the next message box with OK and records what it showed.
struct ShownBox
{
    QString title;
    QString text;
    // Stays -1, which is no QMessageBox::Icon value, if the widget was not a QMessageBox.
    int icon = -1;
};

// The handler keeps the bare pointer, so the list must outlive the answerer that holds the
// handler. The tests declare the list first for that reason.
ModalAnswerer::Handler recordBox(QList<ShownBox> *boxes)
{
    return [boxes](QWidget *w) {
        ShownBox shown;
        shown.title = w->windowTitle();
        // For any other dialog the cast gives null; its title is still recorded, so an unexpected
        // window shows up in the list.
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            shown.text = box->text();
            shown.icon = box->icon();
        }
        boxes->append(shown);
        // Pressed last: the button ends the dialog, so title, text and icon have to be read before
        // it.
        ModalAnswerer::pressButton(QMessageBox::Ok)(w);
    };
}

}

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data first, then calls the slot of the same name once for
    // each row it added.
    void keysReadZeroWithoutFile_data();
    void keysReadZeroWithoutFile();
    void nonNumericValueReadsZero();
    void storedValueIsOnDiskAtOnce_data();
    void storedValueIsOnDiskAtOnce();
    void firstSaveCreatesFile();
    void unwritableFileShowsError_data();
    void unwritableFileShowsError();
    void saveWorksAgainAfterFailure();
    void readErrorAtStartIsNoSaveFailure_data();
    void readErrorAtStartIsNoSaveFailure();
    void failedWriteIsReported_data();
    void failedWriteIsReported();
    void keyListIsSnapshotOfStart();
};

void SettingsStoreTest::keysReadZeroWithoutFile_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {SettingKeys::InternalKerroin, SettingKeys::ExternalKerroin,
                            SettingKeys::Kulmakerroin, SettingKeys::KohdistusArvo,
                            SettingKeys::ForceSensorZeropoint, SettingKeys::StretchSensorZeropoint,
                            SettingKeys::ForceExtSensorZeropoint})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void SettingsStoreTest::keysReadZeroWithoutFile()
{
    QFETCH(QString, key);
    ScopedWorkDir dir;
    settings store;
    MessageBoxPrompts prompts;
    store.setPrompts(&prompts);
    // No file at the start means no keys in the snapshot.
    QVERIFY(store.keylist.isEmpty());
    QCOMPARE(store.ReadSettings(key), 0.0);
    // Reading a missing key must not create the file as a side effect.
    QVERIFY(!QFile::exists(dir.filePath("settings.ini")));
}

void SettingsStoreTest::nonNumericValueReadsZero()
{
    ScopedWorkDir dir;
    writeFile(dir.filePath("settings.ini"), "[General]\nkulmakerroin=abc\nkohdistus_arvo=12.5\n");
    settings store;
    MessageBoxPrompts prompts;
    store.setPrompts(&prompts);
    QCOMPARE(store.ReadSettings("kulmakerroin"), 0.0);
    // The good neighbour shows that the file was read, so the 0.0 above comes from "abc" and not
    // from a file that was missed.
    QCOMPARE(store.ReadSettings("kohdistus_arvo"), 12.5);
}

void SettingsStoreTest::storedValueIsOnDiskAtOnce_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::newRow("multiplier") << "external_kerroin" << 0.098067;
    QTest::newRow("negated raw zero point") << "force_ext_sensor_zeropoint" << -817.0;
    QTest::newRow("fractional zero point") << "stretch_sensor_zeropoint" << 10.5;
    // Catches a save with fixed decimals: six of them would turn 1.234567e-7 into 0.000000, while
    // QCOMPARE allows only a tiny relative difference.
    QTest::newRow("tiny multiplier") << "internal_kerroin" << 1.234567e-7;
}

void SettingsStoreTest::storedValueIsOnDiskAtOnce()
{
    QFETCH(QString, key);
    QFETCH(double, value);
    ScopedWorkDir dir;
    // Seeds a key that no row stores, to show that a save leaves the other entries in place.
    writeFile(dir.filePath("settings.ini"), "[General]\nkulmakerroin=0.5\n");
    settings store;
    MessageBoxPrompts prompts;
    store.setPrompts(&prompts);
    QVERIFY(store.storeValue(key, value));
    // Another reader of the file, as after a crash and restart.
    const QSettings onDisk(dir.filePath("settings.ini"), QSettings::IniFormat);
    QCOMPARE(onDisk.value(key).toDouble(), value);
    QCOMPARE(onDisk.value("kulmakerroin").toDouble(), 0.5);
    // The same store object must also answer with the new value, without being built again.
    QCOMPARE(store.ReadSettings(key), value);
}

void SettingsStoreTest::firstSaveCreatesFile()
{
    ScopedWorkDir dir;
    settings store;
    MessageBoxPrompts prompts;
    store.setPrompts(&prompts);
    QVERIFY(store.storeValue("stretch_sensor_zeropoint", 5000));
    QVERIFY(QFile::exists(dir.filePath("settings.ini")));
    const QSettings onDisk(dir.filePath("settings.ini"), QSettings::IniFormat);
    // Exactly the saved key: a first save must not write defaults for the other settings.
    QCOMPARE(onDisk.allKeys(), QStringList{"stretch_sensor_zeropoint"});
    QCOMPARE(onDisk.value("stretch_sensor_zeropoint").toDouble(), 5000.0);
}

void SettingsStoreTest::unwritableFileShowsError_data()
{
    QTest::addColumn<bool>("readOnlyFile");
    QTest::newRow("read-only file") << true;
    QTest::newRow("directory in its place") << false;
}

void SettingsStoreTest::unwritableFileShowsError()
{
    QFETCH(bool, readOnlyFile);
    ScopedWorkDir dir;
    const QString path = dir.filePath("settings.ini");
    writeFile(path, "[General]\nexternal_kerroin=0.25\n");
    // Built while the file is still good, so the failure strikes at the save and not at the start.
    settings store;
    MessageBoxPrompts prompts;
    store.setPrompts(&prompts);
    // File modes do not stop root: for root the write fails by a file-size limit.
    std::unique_ptr<UnwritableFile::FileSizeLimit> limit;
    if (readOnlyFile) {
        // False means the file could still be opened for writing in spite of its mode. The limit
        // then takes over and lasts until the test ends; being declared after the store and the
        // directory, it is lifted before they are destroyed.
        if (!UnwritableFile::makeReadOnly(path)) {
            limit.reset(new UnwritableFile::FileSizeLimit);
            QVERIFY(limit->isActive());
        }
    } else {
        QVERIFY(UnwritableFile::replaceWithDirectory(path));
    }
    // Read after the file was spoiled instead of assuming 0.25, so the check below asks only that
    // the failed save changes nothing, whichever case is run.
    const double before = store.ReadSettings("external_kerroin");

    QList<ShownBox> boxes;
    ModalAnswerer answerer;
    // Queued before the save, because the box waits for its button inside storeValue().
    answerer.enqueue(recordBox(&boxes));
    QVERIFY(!store.storeValue("external_kerroin", 0.5));

    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QString("Error"));
    QCOMPARE(boxes[0].text, QString("Asetusten tallennus ei onnistunut"));
    QCOMPARE(boxes[0].icon, int(QMessageBox::Critical));
    QCOMPARE(store.ReadSettings("external_kerroin"), before);
    // In the other case the path is a directory, so there is no file to read back.
    if (readOnlyFile) {
        const QSettings onDisk(path, QSettings::IniFormat);
        QCOMPARE(onDisk.value("external_kerroin").toDouble(), 0.25);
    }
}

void SettingsStoreTest::saveWorksAgainAfterFailure()
{
    ScopedWorkDir dir;
    const QString path = dir.filePath("settings.ini");
    writeFile(path, "[General]\nexternal_kerroin=0.25\n");
    settings store;
    MessageBoxPrompts prompts;
    store.setPrompts(&prompts);
    QVERIFY(UnwritableFile::replaceWithDirectory(path));
    ModalAnswerer answerer;
    // The second answer is for a wrongly reported failure, so it cannot hang.
    answerer.enqueue(ModalAnswerer::pressButton(QMessageBox::Ok));
    answerer.enqueue(ModalAnswerer::pressButton(QMessageBox::Ok));
    QVERIFY(!store.storeValue("external_kerroin", 0.5));
    // One failed save, one box; the spare answer must still be in the queue.
    QCOMPARE(answerer.answered(), 1);

    // Removes the directory and leaves nothing at the path, so the next save has to create the
    // file anew.
    QVERIFY(QDir().rmdir(path));
    QVERIFY(store.storeValue("kulmakerroin", 0.75));
    // Still 1: the successful save showed no box.
    QCOMPARE(answerer.answered(), 1);
    const QSettings onDisk(path, QSettings::IniFormat);
    QCOMPARE(onDisk.value("kulmakerroin").toDouble(), 0.75);
    // The value of the failed save was not kept to be written later.
    QVERIFY(!onDisk.contains("external_kerroin"));
}

void SettingsStoreTest::readErrorAtStartIsNoSaveFailure_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("keptKey");
    QTest::addColumn<double>("keptValue");
    // Hand edits: a section header without its bracket, a line without "=".
    QTest::newRow("unclosed section") << QByteArray("[General\nkulmakerroin=0.5\n")
                                      << "kulmakerroin" << 0.5;
    QTest::newRow("line without value") << QByteArray("[General]\nkulmakerroin=0.5\njunk\n")
                                        << "kulmakerroin" << 0.5;
}

// A parse error leaves FormatError in status() before any save. The test checks that the store
// does not take this old error for a failed save, yet still notices a real one.
void SettingsStoreTest::readErrorAtStartIsNoSaveFailure()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, keptKey);
    QFETCH(double, keptValue);
    ScopedWorkDir dir;
    const QString path = dir.filePath("settings.ini");
    writeFile(path, contents);
    settings store;
    MessageBoxPrompts prompts;
    store.setPrompts(&prompts);
    // Proves that the sample really is malformed for QSettings; without this the rest could pass
    // on an ordinary file.
    QCOMPARE(store.settingsfile->status(), QSettings::FormatError);
    QCOMPARE(store.ReadSettings(keptKey), keptValue);

    QList<ShownBox> boxes;
    ModalAnswerer answerer;
    // Only a wrongly reported failure would take these answers.
    answerer.enqueue(recordBox(&boxes));
    answerer.enqueue(recordBox(&boxes));
    QVERIFY(store.storeValue("external_kerroin", 0.75));
    // A second save with another key, so that a later save is checked as well as the first one
    // after the parse error.
    QVERIFY(store.storeValue("stretch_sensor_zeropoint", 1200));
    QCOMPARE(boxes.size(), 0);

    const QSettings onDisk(path, QSettings::IniFormat);
    QCOMPARE(onDisk.value("external_kerroin").toDouble(), 0.75);
    QCOMPARE(onDisk.value("stretch_sensor_zeropoint").toDouble(), 1200.0);
    QCOMPARE(store.ReadSettings(keptKey), keptValue);
    QCOMPARE(store.ReadSettings("external_kerroin"), 0.75);

    // A real failure after that is still reported.
    QVERIFY(UnwritableFile::replaceWithDirectory(path));
    QVERIFY(!store.storeValue("external_kerroin", 0.5));
    // The real failure takes the first queued answer, so the count goes from 0 to 1.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QString("Asetusten tallennus ei onnistunut"));
}

void SettingsStoreTest::failedWriteIsReported_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("well-formed file") << QByteArray("[General]\nexternal_kerroin=0.25\n");
    // The parse error is in status() already; the failed write must still count.
    QTest::newRow("parse error at start") << QByteArray("[General\nexternal_kerroin=0.25\n");
}

void SettingsStoreTest::failedWriteIsReported()
{
    QFETCH(QByteArray, contents);
    ScopedWorkDir dir;
    const QString path = dir.filePath("settings.ini");
    writeFile(path, contents);
    settings store;
    MessageBoxPrompts prompts;
    store.setPrompts(&prompts);

    QList<ShownBox> boxes;
    ModalAnswerer answerer;
    answerer.enqueue(recordBox(&boxes));
    answerer.enqueue(recordBox(&boxes));
    {
        // The limit holds for every file of the process, so it lives only in this block around the
        // failing save.
        UnwritableFile::FileSizeLimit limit;
        QVERIFY(limit.isActive());
        // The file still counts as writable here, so a store that asked only isWritable() would
        // miss the failure.
        QVERIFY(store.settingsfile->isWritable());
        QVERIFY(!store.storeValue("external_kerroin", 0.5));
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QString("Asetusten tallennus ei onnistunut"));
    // The store must fall back to the old 0.25 and not keep 0.5 in memory.
    QCOMPARE(store.ReadSettings("external_kerroin"), 0.25);
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("external_kerroin").toDouble(), 0.25);

    // Once the disk takes writes again, so does the store, without a box,
    // and the value of the failed save is not written with the next one.
    QVERIFY(store.storeValue("kulmakerroin", 0.75));
    // The second queued answer was there for a false report and must not have been used.
    QCOMPARE(boxes.size(), 1);
    const QSettings onDisk(path, QSettings::IniFormat);
    QCOMPARE(onDisk.value("kulmakerroin").toDouble(), 0.75);
    QCOMPARE(onDisk.value("external_kerroin").toDouble(), 0.25);
    QCOMPARE(store.ReadSettings("external_kerroin"), 0.25);
}

void SettingsStoreTest::keyListIsSnapshotOfStart()
{
    ScopedWorkDir dir;
    writeFile(dir.filePath("settings.ini"), "[General]\nkulmakerroin=0.5\nexternal_kerroin=0.25\n");
    settings store;
    MessageBoxPrompts prompts;
    store.setPrompts(&prompts);
    QVERIFY(store.storeValue("stretch_sensor_zeropoint", 1000));
    // The key saved above is absent, as the list is not refreshed by a save. The order is
    // alphabetical, not that of the file, where kulmakerroin comes first.
    QCOMPARE(store.keylist, (QStringList{"external_kerroin", "kulmakerroin"}));
}

QTEST_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
