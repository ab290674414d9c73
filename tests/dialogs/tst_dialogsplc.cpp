/*
 * Runs the calibration and sensor test dialogs against a real link and a simulated PLC on which
 * the tests pin raw readings. The tests create the folder, simulator, link and dialog host in that
 * order, so they are destroyed in reverse and the link goes before the simulator it talks to. The
 * dialogs block while open, so their checks are queued in a ModalAnswerer before the call that
 * opens them. Readings arrive asynchronously, which is why many checks wait with QTRY_ macros or a
 * signal spy.
 */
#include <QDoubleSpinBox>
#include <QLCDNumber>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <deque>

#include "ads.h"
#include "adsclient.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "force_kalibration.h"
#include "linkdialogs.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"
#include "sensor_test.h"

namespace {

// Gives null when no child has both this name and this type, so the names used below must match
// the dialogs' object names.
template <typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// The PLC link traces each calibration sample to the debug output right
// after reading it; pinning the next raw value from that trace scripts a
// sequence of readings without any timing.
BenchSimulator *g_simulator = nullptr;
// Readings still to come. The first one of a script is pinned directly, so the queue holds one
// value fewer than the samples expected.
std::deque<int16_t> g_nextRaw;
QStringList g_samples;

// Runs on whichever thread logs the message, and before that thread goes on, so the next value is
// pinned by the time it reads again. While installed it replaces the normal output, so other
// messages are dropped.
void pinNextOnSample(QtMsgType, const QMessageLogContext &, const QString &message)
{
    bool isCount = false;
    // toInt() accepts the text just when the whole of it is a number, which tells a traced sample
    // from other debug output.
    message.trimmed().toInt(&isCount);
    if (!isCount)
        return;
    g_samples.append(message.trimmed());
    // With the queue empty the last pinned value simply stays in place.
    if (!g_nextRaw.empty() && g_simulator) {
        g_simulator->pinRaw(Bench::ForceExtSymbol, g_nextRaw.front());
        g_nextRaw.pop_front();
    }
}

// Closes the modal dialog when a handler returns, also after a failed check.
struct RejectOnReturn
{
    QWidget *dialog;
    // The Qt Test macros leave the enclosing function on failure. Without this destructor a failed
    // check in a handler would leave the modal dialog open and the test waiting in it.
    ~RejectOnReturn() { static_cast<QDialog *>(dialog)->reject(); }
};

}

// The test functions share no fixture members: what they need is local to them, and is gone by the
// time cleanup() closes the port.
class DialogsWithPlcTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void calibrationEndToEnd();
    void pinnedConstantAverages();
    void failedSampleIsReported();
    void sensorTestReadouts();
    void sensorTestAgreesWithTheMeasurement_data();
    void sensorTestAgreesWithTheMeasurement();
    void replacedDialogIsReleased();
};

void DialogsWithPlcTest::cleanup()
{
    // One client port per process: the next test's link opens it again on
    // that test's simulator.
    AdsPortClose();
}

// Takes the whole path once: button, sendweight, sampling in the link, average back in the dialog,
// multiplier. Ten changing readings per weight show that it is an average that arrives and not a
// single value.
void DialogsWithPlcTest::calibrationEndToEnd()
{
    ScopedWorkDir dir;
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    ads link(0);
    LinkDialogs dialogs(&link);
    link.setDialogHost(&dialogs);
    QTRY_VERIFY(link.isLinkUp() && link.force_ext_handle != 0);
    // The dialog does not exist until startforcekalib() has made it, so the connection is made
    // from the signal that announces it.
    QObject::connect(&link, &ads::forcekalibstarted, &link, [&link, &dialogs] {
        // The main window's share: route the weight buttons to the sampling.
        QObject::connect(dialogs.forcekalib_dialog, SIGNAL(sendweight(int)), &link, SLOT(force_ext_kalib(int)));
    });

    // Weight 1 reads 100, 101, ... 109; weight 2 reads 900 ... 909.
    bench.simulator().pinRaw(Bench::ForceExtSymbol, 100);
    g_nextRaw.clear();
    for (int raw = 101; raw <= 109; ++raw)
        g_nextRaw.push_back(int16_t(raw));
    // 900 follows 109 in the queue, so the tenth sample of weight 1 already pins the first reading
    // of weight 2. No step between the two weights is needed.
    for (int raw = 900; raw <= 909; ++raw)
        g_nextRaw.push_back(int16_t(raw));
    g_samples.clear();
    g_simulator = &bench.simulator();

    // Copied out while the dialog is open, so that the comparisons can be made in the test
    // function itself once it has closed.
    double shownArvo1 = 0, shownArvo2 = 0, shownKerroin = 0;
    ModalAnswerer answerer;
    answerer.enqueue([&](QWidget *w) {
        const RejectOnReturn close{w};
        child<QPushButton>(w, "pB_Calc_Forcemultiplier")->click();
        child<QDoubleSpinBox>(w, "dSB_punnus1")->setValue(2.0);
        child<QPushButton>(w, "pB_first_weight")->click();
        // The samples are taken on the reader's thread; the dialog stays live meanwhile.
        QTRY_COMPARE(child<QDoubleSpinBox>(w, "dSB_arvo1")->value(), 104.5);
        child<QDoubleSpinBox>(w, "dSB_punnus2")->setValue(10.0);
        child<QPushButton>(w, "pB_second_weight")->click();
        // The button is enabled once both weights have been sampled, so waiting for it waits for
        // the second average.
        QTRY_VERIFY(child<QPushButton>(w, "pB_calc_multiplier")->isEnabled());
        child<QPushButton>(w, "pB_calc_multiplier")->click();
        shownArvo1 = child<QDoubleSpinBox>(w, "dSB_arvo1")->value();
        shownArvo2 = child<QDoubleSpinBox>(w, "dSB_arvo2")->value();
        shownKerroin = child<QDoubleSpinBox>(w, "dSB_kerroin")->value();
    });
    // Installed after the queue, the sample list and the simulator pointer are set, since the
    // handler uses them from the first traced sample on.
    const QtMessageHandler previous = qInstallMessageHandler(pinNextOnSample);
    link.startforcekalib();
    qInstallMessageHandler(previous);
    // The simulator is local to this test, so the global pointer must not outlast it.
    g_simulator = nullptr;

    QCOMPARE(answerer.answered(), 1);
    // Two weights of ten samples: 100 to 109 average 104.5, and 900 to 909 average 904.5.
    QCOMPARE(g_samples.size(), 20);
    QCOMPARE(g_samples.first(), QString("100"));
    QCOMPARE(g_samples.last(), QString("909"));
    QVERIFY(dialogs.forcekalib_dialog);
    QCOMPARE(dialogs.forcekalib_dialog->arvo1, 104.5);
    QCOMPARE(dialogs.forcekalib_dialog->arvo2, 904.5);
    QCOMPARE(shownArvo1, 104.5);
    QCOMPARE(shownArvo2, 904.5);
    // (10 kg - 2 kg) * 9.80665 m/s² / 800 counts
    QVERIFY(std::abs(dialogs.forcekalib_dialog->kerroin - 0.0980665) < 1e-12);
    // The box has six decimals, so 0.0980665 is shown as 0.098067 while the field keeps the full
    // value.
    QCOMPARE(shownKerroin, 0.098067);
}

// Calls the sampling slot directly, with a dialog that is not shown. Constant negative readings
// must come back with their sign and without rounding.
void DialogsWithPlcTest::pinnedConstantAverages()
{
    ScopedWorkDir dir;
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    ads link(0);
    LinkDialogs dialogs(&link);
    link.setDialogHost(&dialogs);
    dialogs.forcekalib_dialog = new force_kalibration(0);
    QObject::connect(&link, SIGNAL(force_ext_ready(bool,int)), dialogs.forcekalib_dialog, SLOT(calibrationdone(bool,int)));
    // The sensor idles near -817 counts and falls with load.
    QSignalSpy ready(&link, SIGNAL(force_ext_ready(bool,int)));
    bench.simulator().pinRaw(Bench::ForceExtSymbol, -817);
    link.force_ext_kalib(1);
    QVERIFY(ready.wait());
    bench.simulator().pinRaw(Bench::ForceExtSymbol, -1017);
    link.force_ext_kalib(2);
    QVERIFY(ready.wait());
    QCOMPARE(ready.at(1).at(0).toBool(), true);
    QCOMPARE(dialogs.forcekalib_dialog->arvo1, -817.0);
    QCOMPARE(dialogs.forcekalib_dialog->arvo2, -1017.0);
    QCOMPARE(child<QDoubleSpinBox>(dialogs.forcekalib_dialog, "dSB_arvo2")->value(), -1017.0);
    QVERIFY(child<QPushButton>(dialogs.forcekalib_dialog, "pB_calc_multiplier")->isEnabled());
    // No weight button was pressed here, so the masses are set by hand. The result is 2 * 9.80665
    // / (-1017 + 817) = -0.0980665, hence the plus in the check below.
    dialogs.forcekalib_dialog->punnus1 = 0.0;
    dialogs.forcekalib_dialog->punnus2 = 2.0;
    child<QPushButton>(dialogs.forcekalib_dialog, "pB_calc_multiplier")->click();
    QVERIFY(std::abs(dialogs.forcekalib_dialog->kerroin + 0.0980665) < 1e-12);
    // The test made this dialog without a parent and deletes it, then clears the host's pointer so
    // that it does not dangle.
    delete dialogs.forcekalib_dialog;
    dialogs.forcekalib_dialog = 0;
}

// A failed sample must leave the earlier mass and reading together: taking the new 4 kg with the
// old -817 would spoil the multiplier.
void DialogsWithPlcTest::failedSampleIsReported()
{
    ScopedWorkDir dir;
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    ads link(0);
    LinkDialogs dialogs(&link);
    link.setDialogHost(&dialogs);
    force_kalibration dialog(0);
    dialogs.forcekalib_dialog = &dialog;
    QObject::connect(&dialog, SIGNAL(sendweight(int)), &link, SLOT(force_ext_kalib(int)));
    QObject::connect(&link, SIGNAL(force_ext_ready(bool,int)), &dialog, SLOT(calibrationdone(bool,int)));
    child<QPushButton>(&dialog, "pB_Calc_Forcemultiplier")->click();
    bench.simulator().pinRaw(Bench::ForceExtSymbol, -817);
    child<QDoubleSpinBox>(&dialog, "dSB_punnus1")->setValue(1.0);
    child<QPushButton>(&dialog, "pB_first_weight")->click();
    // The mass is taken over when its sample arrives, so this also waits for the first reading
    // before the error is switched on.
    QTRY_COMPARE(dialog.punnus1, 1.0);

    bench.simulator().setForcedError(0x710);
    QStringList boxes;
    ModalAnswerer answerer;
    // Queued before the click, because the message box is modal and needs its answer ready.
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    child<QDoubleSpinBox>(&dialog, "dSB_punnus1")->setValue(4.0);
    child<QPushButton>(&dialog, "pB_first_weight")->click();
    QTRY_COMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains("Punnuksen 1 näytettä ei saatu"), qPrintable(boxes[0]));
    QCOMPARE(dialog.punnus1, 1.0);
    QCOMPARE(dialog.arvo1, -817.0);
    bench.simulator().setForcedError(0);
    // The dialog is on the stack and is destroyed before the host, so the host must let go of it
    // here.
    dialogs.forcekalib_dialog = 0;
}

void DialogsWithPlcTest::sensorTestReadouts()
{
    ScopedWorkDir dir;
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    ads link(0);
    LinkDialogs dialogs(&link);
    link.setDialogHost(&dialogs);
    // The half count makes truncation visible: rounding or flooring -2.5 and 2.5 would not give
    // both -2 and 2.
    link.stretch_sensor_zeropoint = 10.5;
    QObject::connect(&link, &ads::sensorteststarted, &link, [&dialogs] {
        dialogs.sensortest_dialog->external_kerroin = 0.25;
        dialogs.sensortest_dialog->internal_kerroin = 0.5;
        dialogs.sensortest_dialog->kulmakerroin = 0.5;
        dialogs.sensortest_dialog->kohdistus_arvo = 12.5;
    });
    bench.simulator().pinRaw(Bench::ForceSymbol, 100);
    bench.simulator().pinRaw(Bench::ForceExtSymbol, -817);
    bench.simulator().pinRaw(Bench::StretchSymbol, 8);

    QList<double> rawStretch, millimetres;
    double externalRaw = -1, externalNewtons = -1;
    ModalAnswerer answerer;
    answerer.enqueue([&](QWidget *w) {
        const RejectOnReturn close{w};
        auto *stretch = child<QLCDNumber>(w, "LCD_Asema_raw");
        // A QLCDNumber starts at 0, so waiting for -2, and later for 2, cannot succeed before a
        // reading has been shown.
        QTRY_COMPARE(stretch->value(), -2.0);
        rawStretch << stretch->value();
        millimetres << child<QLCDNumber>(w, "LCD_Asema_mm")->value();
        externalRaw = child<QLCDNumber>(w, "LCD_froce_external_raw")->value();
        externalNewtons = child<QLCDNumber>(w, "LCD_froce_external_newton")->value();
        bench.simulator().pinRaw(Bench::StretchSymbol, 13);
        QTRY_COMPARE(stretch->value(), 2.0);
        rawStretch << stretch->value();
        millimetres << child<QLCDNumber>(w, "LCD_Asema_mm")->value();
    });
    link.startSensortest();
    QCOMPARE(answerer.answered(), 1);
    // Truncated toward zero: 8 - 10.5 = -2.5 shows -2, 13 - 10.5 = 2.5 shows 2.
    QCOMPARE(rawStretch, (QList<double>{-2.0, 2.0}));
    QCOMPARE(millimetres.size(), 2);
    // Shown to the thousandth of a millimetre.
    QCOMPARE(millimetres[0], std::round(-2.5 / Bench::StretchCountsPerMm * 1000) / 1000);
    // The millimetres come from the untruncated difference: 2.5 / 116.38 shows 0.021, whereas the
    // truncated 2 would show 0.017.
    QCOMPARE(millimetres[1], std::round(2.5 / Bench::StretchCountsPerMm * 1000) / 1000);
    QCOMPARE(externalRaw, 0.0);
    QCOMPARE(externalNewtons, 0.0);
    QVERIFY(dialogs.sensortest_dialog);
    // The dialog object outlives its closing, so its refresh timer has to be stopped by then.
    QVERIFY(!dialogs.sensortest_dialog->datatimer->isActive());
}

void DialogsWithPlcTest::sensorTestAgreesWithTheMeasurement_data()
{
    QTest::addColumn<int>("force");
    QTest::addColumn<int>("forceExt");
    // With the zero point of 817 the external raw values shown are -383, 0 and 1217 for the three
    // rows.
    QTest::newRow("loaded, as the bench reads a pull") << -19307 << -1200;
    QTest::newRow("idle") << 0 << -817;
    QTest::newRow("pushed") << 12000 << 400;
}

// The expected newtons come from the link's own conversion functions, so the dialog is held to the
// same result as the measurement whatever the formula is.
void DialogsWithPlcTest::sensorTestAgreesWithTheMeasurement()
{
    QFETCH(int, force);
    QFETCH(int, forceExt);
    ScopedWorkDir dir;
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    ads link(0);
    LinkDialogs dialogs(&link);
    link.setDialogHost(&dialogs);
    link.internal_kerroin = 0.25;
    link.kulmakerroin = 1.0;
    link.kohdistus_arvo = 12.5;
    link.external_kerroin = 0.5;
    link.force_ext_sensor_zeropoint = 817;
    // The window's copies, which differ, do not convert.
    QObject::connect(&link, &ads::sensorteststarted, &link, [&dialogs] {
        dialogs.sensortest_dialog->external_kerroin = 0.75;
        dialogs.sensortest_dialog->internal_kerroin = 0.75;
        dialogs.sensortest_dialog->kulmakerroin = 2;
        dialogs.sensortest_dialog->kohdistus_arvo = 100;
    });
    bench.simulator().pinRaw(Bench::ForceSymbol, force);
    bench.simulator().pinRaw(Bench::ForceExtSymbol, forceExt);
    const auto hundredths = [](double n) { return std::round(n * 100) / 100; };
    const double internal = hundredths(link.forceFromRaw(int16_t(force)));
    const double external = hundredths(link.forceExtFromRaw(int16_t(forceExt)));
    // A load that converted to 0 would match the display's starting value, and the wait below
    // would prove nothing.
    QVERIFY(internal != 0 || force == 0);

    ModalAnswerer answerer;
    answerer.enqueue([&](QWidget *w) {
        const RejectOnReturn close{w};
        QTRY_COMPARE(child<QLCDNumber>(w, "LCD_force_internal_Raw")->value(), double(force));
        QTRY_COMPARE(child<QLCDNumber>(w, "LCD_Force_real_internal")->value(), internal);
        // Compared without waiting: by the time the internal force is shown, the external one must
        // be there too.
        QCOMPARE(child<QLCDNumber>(w, "LCD_froce_external_raw")->value(), double(forceExt + 817));
        QCOMPARE(child<QLCDNumber>(w, "LCD_froce_external_newton")->value(), external);
    });
    link.startSensortest();
    QCOMPARE(answerer.answered(), 1);
}

void DialogsWithPlcTest::replacedDialogIsReleased()
{
    ScopedWorkDir dir;
    BenchSimFixture bench;
    QVERIFY(bench.isReady());
    ads link(0);
    LinkDialogs dialogs(&link);
    link.setDialogHost(&dialogs);
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::reject());
    answerer.enqueue(ModalAnswerer::reject());
    answerer.enqueue(ModalAnswerer::reject());
    answerer.enqueue(ModalAnswerer::reject());
    link.startSensortest();
    // Taken between the two starts, as the second one replaces the host's pointer. A QPointer
    // turns null when its object is deleted, which is what the checks at the end look for.
    QPointer<sensor_test> firstTest = dialogs.sensortest_dialog;
    link.startSensortest();
    link.startforcekalib();
    QPointer<force_kalibration> firstKalib = dialogs.forcekalib_dialog;
    link.startforcekalib();
    // Both dialogs were opened twice, and each opening used up one queued answer.
    QCOMPARE(answerer.answered(), 4);
    QVERIFY(!firstTest);
    QVERIFY(!firstKalib);
    QVERIFY(dialogs.sensortest_dialog);
    QVERIFY(dialogs.forcekalib_dialog);
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output is included below it.
QTEST_MAIN(DialogsWithPlcTest)
#include "tst_dialogsplc.moc"
