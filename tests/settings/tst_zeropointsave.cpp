/*
 * Drives the zero-point action of a real main window against a simulated controller and follows
 * the values into settings.ini. Each test writes the file and starts the simulator before it
 * builds the window. Triggering the action opens a confirmation; after Yes the readings arrive
 * asynchronously, the link object takes the new zero points and signals them, and the window saves
 * each one. Tests therefore queue their answers first and wait with QTRY macros before they look
 * at the disk, the link or the recorded boxes.
 */
#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QtTest>

#include <memory>

#include "ads.h"
#include "adsclient.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"
#include "settings.h"
#include "unwritablefile.h"

namespace {

// The stored zero points, 817 and 1000, differ from the pinned readings used below, so an old
// value cannot pass for a new one.
const QByteArray SampleSettings =
    "[General]\n"
    "external_kerroin=0.25\n"
    "force_ext_sensor_zeropoint=817\n"
    "stretch_sensor_zeropoint=1000\n";

void writeSettings(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(SampleSettings);
}

}

// The zero-point setter's two saves through the main window's guarded path.
class ZeroPointSaveTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, failed ones included. By then
    // the window and the simulator, locals of the test, are gone.
    void cleanup();
    void storedAfterConfirmation();
    void onlyExternalUnreadableStillSetsStretch();
    void unwritableFileReportsBothKeysStretchFirst_data();
    void unwritableFileReportsBothKeysStretchFirst();
    void malformedFileStillReloadsMultiplier();
};

void ZeroPointSaveTest::cleanup()
{
    // One client port per process; the next test opens it on its own simulator.
    AdsPortClose();
}

void ZeroPointSaveTest::storedAfterConfirmation()
{
    ScopedWorkDir dir;
    writeSettings(dir.filePath("settings.ini"));
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    bench.simulator().pinRaw(Bench::StretchSymbol, 5000);
    // The zero point is the negated raw reading: -300 here must be stored as 300. The stretch
    // reading keeps its sign.
    bench.simulator().pinRaw(Bench::ForceExtSymbol, -300);
    MainWindow window;

    QStringList boxes;
    ModalAnswerer answerer;
    // Queued before trigger(), as the confirmation blocks until a button is pressed.
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Yes));
    window.findChild<QAction *>("actionSensor_alignment")->trigger();
    QCOMPARE(boxes, QStringList{"Zeropoint setter: Do you really want to set\nnew zeropoint value to current position?"});
    // The reading arrives from the reader's thread.
    QTRY_COMPARE(window.ads_object->force_ext_sensor_zeropoint, 300.0);

    const QSettings onDisk(dir.filePath("settings.ini"), QSettings::IniFormat);
    QCOMPARE(onDisk.value("stretch_sensor_zeropoint").toDouble(), 5000.0);
    QCOMPARE(onDisk.value("force_ext_sensor_zeropoint").toDouble(), 300.0);
    // The pinned reading of 5000 is now the zero point itself, so the real stretch is 0.
    QCOMPARE(window.ads_object->getRealStretch(), 0.0);
}

void ZeroPointSaveTest::onlyExternalUnreadableStillSetsStretch()
{
    ScopedWorkDir dir;
    writeSettings(dir.filePath("settings.ini"));
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    bench.simulator().pinRaw(Bench::StretchSymbol, 5000);
    bench.simulator().pinRaw(Bench::ForceExtSymbol, -300);
    // Set before the window exists, so no read of this symbol succeeds during the test.
    bench.simulator().setSymbolReadError(Bench::ForceExtSymbol, 0x710);
    MainWindow window;
    ads *const link = window.ads_object;
    // Waits until the symbol has its handle, so that the failure comes from the read and not from
    // a handle still missing.
    QTRY_VERIFY(link->force_ext_handle != 0);

    QStringList boxes;
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::pressButton(QMessageBox::Yes));
    // The second box is the failure report; only this one is recorded, which is why the list holds
    // one entry and not two.
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    window.findChild<QAction *>("actionSensor_alignment")->trigger();
    // The report comes after trigger() has returned, so the test waits for both answers.
    QTRY_COMPARE(answerer.answered(), 2);

    // The stretch zero point comes from its own good read; the external one is named as failed.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith("Zeropoint setter: "), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains("MAIN.Force_ext_ was not set"), qPrintable(boxes.first()));
    const QSettings onDisk(dir.filePath("settings.ini"), QSettings::IniFormat);
    QCOMPARE(onDisk.value("stretch_sensor_zeropoint").toDouble(), 5000.0);
    // The failed key keeps its old 817, on disk and in the link, while stretch moves from 1000 to
    // 5000.
    QCOMPARE(onDisk.value("force_ext_sensor_zeropoint").toDouble(), 817.0);
    QCOMPARE(link->stretch_sensor_zeropoint, 5000.0);
    QCOMPARE(link->force_ext_sensor_zeropoint, 817.0);
}

void ZeroPointSaveTest::unwritableFileReportsBothKeysStretchFirst_data()
{
    QTest::addColumn<bool>("readOnlyFile");
    QTest::newRow("read-only file") << true;
    QTest::newRow("directory in its place") << false;
}

void ZeroPointSaveTest::unwritableFileReportsBothKeysStretchFirst()
{
    QFETCH(bool, readOnlyFile);
    ScopedWorkDir dir;
    const QString path = dir.filePath("settings.ini");
    writeSettings(path);
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    bench.simulator().pinRaw(Bench::StretchSymbol, 5000);
    bench.simulator().pinRaw(Bench::ForceExtSymbol, -300);
    // Built while the file is still readable, so the window starts from the stored values and only
    // the saves fail.
    MainWindow window;
    // File modes do not stop root: for root the write fails by a file-size limit.
    std::unique_ptr<UnwritableFile::FileSizeLimit> limit;
    if (readOnlyFile) {
        if (!UnwritableFile::makeReadOnly(path)) {
            limit.reset(new UnwritableFile::FileSizeLimit);
            QVERIFY(limit->isActive());
        }
    } else {
        QVERIFY(UnwritableFile::replaceWithDirectory(path));
    }

    // The main window's save runs first on each signal, so each box is logged
    // before the signal that caused it.
    QStringList events;
    // Connected after the window is built: Qt calls direct connections in the order they were
    // made, so these run behind the window's own.
    connect(window.ads_object, &ads::sendstretchzeropoints, this, [&] { events << "stretch signal"; });
    connect(window.ads_object, &ads::sendforceextzeropoints, this, [&] { events << "external signal"; });
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::pressButton(QMessageBox::Yes));
    for (int i = 0; i < 2; ++i)
        answerer.enqueue(ModalAnswerer::recordAndPress(&events, QMessageBox::Ok));
    window.findChild<QAction *>("actionSensor_alignment")->trigger();
    // One Yes for the confirmation and one OK for each of the two failed saves.
    QTRY_COMPARE(answerer.answered(), 3);

    const QString error = QStringLiteral("Error: Asetusten tallennus ei onnistunut");
    // Boxes and signals go into the same list, so a single comparison checks their number and how
    // they interleave.
    QCOMPARE(events, (QStringList{error, "stretch signal", error, "external signal"}));
    // In force for the run, not stored.
    QCOMPARE(window.ads_object->stretch_sensor_zeropoint, 5000.0);
    // Holds for the directory case too, where the file with the 1000 no longer exists.
    QCOMPARE(window.settings_object->ReadSettings("stretch_sensor_zeropoint"), 1000.0);
}

void ZeroPointSaveTest::malformedFileStillReloadsMultiplier()
{
    ScopedWorkDir dir;
    QByteArray malformed = SampleSettings;
    malformed.replace("[General]", "[General");
    QFile file(dir.filePath("settings.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(malformed);
    // Closed by hand because the object lives to the end of the test; the bytes must be on disk
    // before the window reads them.
    file.close();
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    MainWindow window;

    QStringList boxes;
    ModalAnswerer answerer;
    // A calibration change asks for its reason, then nothing else.
    answerer.enqueue(ModalAnswerer::acceptText("recalibrated"));
    // Would record a false save error left over from the parse error; the list must stay empty.
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    // As the calibration dialog's store button sends it.
    window.writesettings("external_kerroin", 0.75);
    QCOMPARE(boxes, QStringList());
    // Checked without waiting: the multiplier must have gone from 0.25 to 0.75 by the time
    // writesettings() returns.
    QCOMPARE(window.ads_object->external_kerroin, 0.75);
    const QSettings onDisk(dir.filePath("settings.ini"), QSettings::IniFormat);
    QCOMPARE(onDisk.value("external_kerroin").toDouble(), 0.75);
}

QTEST_MAIN(ZeroPointSaveTest)
#include "tst_zeropointsave.moc"
