/*
 * Drives a sensor read-out dialog from outside and checks what it shows and sends. Each test
 * builds its own dialog and finds the widgets by object name. Measurements go in through the
 * receive methods and are read back from the LCD displays; clicks go in through the buttons and
 * come out as signals. The _data slots hold the expected form and values. The last tests need a
 * running event loop, because the dialog asks for new data from a timer that has to stop once the
 * dialog is closed.
 */
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLCDNumber>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "modalanswerer.h"
#include "lcdpicture.h"
#include "sensor_test.h"

namespace {

// Searches the whole tree below the dialog. Name and type both have to match, otherwise the result
// is null. The callers use it without a check, so a name passed here must exist in the form.
template <typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// Reads the number held by the LCD, not the segments drawn on it. Whether the digits fit is left
// to readoutsShowWholeRange.
double shown(QWidget *dialog, const char *lcd)
{
    return child<QLCDNumber>(dialog, lcd)->value();
}

}

class SensorTestDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void formMatchesItsTable_data();
    void formMatchesItsTable();
    void stateAtOpening();
    void readouts_data();
    void readouts();
    void readoutsShowWholeRange_data();
    void readoutsShowWholeRange();
    void stretchInMillimetres();
    void externalSensorSwitch();
    void saveLog_data();
    void saveLog();
    void pollsEvery50msWhileOpen();
    void closedDialogStopsPolling();
};

// Geometry is relative to the parent in the second column, so moving a frame leaves the rows of
// its children valid. Names are matched letter by letter, odd spellings such as
// LCD_froce_external_raw included. The text column counts for labels and buttons only.
void SensorTestDialogTest::formMatchesItsTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    const QString d = "sensor_test", f = "frame", f2 = "frame_2";
    QTest::newRow("frame") << "frame" << d << QRect(30, 20, 291, 281) << "";
    QTest::newRow("LCD_force_internal_Raw") << "LCD_force_internal_Raw" << f << QRect(10, 60, 101, 51) << "";
    QTest::newRow("LCD_froce_external_raw") << "LCD_froce_external_raw" << f << QRect(10, 140, 101, 51) << "";
    QTest::newRow("label") << "label" << f << QRect(10, 0, 121, 31) << "Voima-anturit";
    QTest::newRow("label_2") << "label_2" << f << QRect(10, 40, 46, 13) << "Internal";
    QTest::newRow("label_3") << "label_3" << f << QRect(10, 120, 46, 13) << "External";
    QTest::newRow("LCD_froce_external_newton") << "LCD_froce_external_newton" << f << QRect(140, 140, 111, 51) << "";
    QTest::newRow("label_6") << "label_6" << f << QRect(90, 120, 31, 16) << "RAW";
    QTest::newRow("label_7") << "label_7" << f << QRect(215, 120, 41, 20) << "Newton";
    QTest::newRow("LCD_Force_real_internal") << "LCD_Force_real_internal" << f << QRect(140, 60, 111, 51) << "";
    QTest::newRow("label_9") << "label_9" << f << QRect(90, 40, 31, 16) << "RAW";
    QTest::newRow("ext_sensor") << "ext_sensor" << f << QRect(20, 210, 151, 18) << "External sensor connected";
    QTest::newRow("logsavebutton") << "logsavebutton" << f << QRect(164, 232, 81, 31) << "Save log";
    QTest::newRow("loggingonoff") << "loggingonoff" << f << QRect(20, 240, 101, 18) << "Logging on/off";
    QTest::newRow("label_8") << "label_8" << f << QRect(210, 40, 46, 13) << "Newton";
    QTest::newRow("frame_2") << "frame_2" << d << QRect(30, 320, 291, 131) << "";
    QTest::newRow("LCD_Asema_raw") << "LCD_Asema_raw" << f2 << QRect(10, 60, 101, 51) << "";
    QTest::newRow("label_4") << "label_4" << f2 << QRect(10, 0, 121, 31) << "Asema-anturi";
    QTest::newRow("label_5") << "label_5" << f2 << QRect(10, 40, 46, 13) << "Internal";
    QTest::newRow("label_10") << "label_10" << f2 << QRect(85, 40, 31, 20) << "RAW";
    QTest::newRow("LCD_Asema_mm") << "LCD_Asema_mm" << f2 << QRect(150, 60, 101, 51) << "";
    QTest::newRow("label_11") << "label_11" << f2 << QRect(230, 40, 21, 16) << "mm";
    QTest::newRow("pushButton") << "pushButton" << d << QRect(340, 420, 75, 23) << "Ok";
}

void SensorTestDialogTest::formMatchesItsTable()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    sensor_test dialog(0);
    QWidget *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    // The order of the branches matters. QLabel and QLCDNumber both derive from QFrame, so labels
    // are taken out first and displays are excluded in the last branch, which leaves the plain
    // frames. Check boxes and push buttons share QAbstractButton.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *frame = qobject_cast<QFrame *>(widget); frame && !qobject_cast<QLCDNumber *>(widget)) {
        QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
        QCOMPARE(frame->frameShadow(), QFrame::Raised);
    }
}

void SensorTestDialogTest::stateAtOpening()
{
    sensor_test dialog(0);
    QCOMPARE(dialog.objectName(), QString("sensor_test"));
    QCOMPARE(dialog.windowTitle(), QString("Sensortest"));
    QCOMPARE(dialog.size(), QSize(436, 480));
    QVERIFY(dialog.autoFillBackground());
    QCOMPARE(child<QLabel>(&dialog, "label")->font().pointSize(), 14);
    QCOMPARE(child<QLabel>(&dialog, "label_4")->font().pointSize(), 14);
    QVERIFY(!child<QCheckBox>(&dialog, "ext_sensor")->isChecked());
    QVERIFY(!child<QCheckBox>(&dialog, "loggingonoff")->isChecked());
    QVERIFY(child<QPushButton>(&dialog, "pushButton")->isDefault());
    // Raw values to -32768 (-65535 relative to a zero point), converted ones
    // to -40000.00 N, the decimal point in a cell of its own.
    for (const char *raw : {"LCD_force_internal_Raw", "LCD_froce_external_raw", "LCD_Asema_raw"})
        QCOMPARE(child<QLCDNumber>(&dialog, raw)->digitCount(), 6);
    for (const char *converted : {"LCD_froce_external_newton", "LCD_Force_real_internal", "LCD_Asema_mm"}) {
        // Sign, five digits, point and two decimals of -40000.00 make 1 + 5 + 1 + 2 = 9 cells.
        QCOMPARE(child<QLCDNumber>(&dialog, converted)->digitCount(), 9);
        QVERIFY(!child<QLCDNumber>(&dialog, converted)->smallDecimalPoint());
    }
}

void SensorTestDialogTest::readouts_data()
{
    QTest::addColumn<int>("fo");
    QTest::addColumn<int>("foext");
    QTest::addColumn<int>("stre");
    QTest::addColumn<double>("internalNewtons");
    QTest::addColumn<double>("externalNewtons");
    QTest::newRow("external raw -817 shifted to 0") << 100 << 0 << 0 << -37.5 << 0.0;
    QTest::newRow("loaded external sensor") << 200 << 400 << 25 << -87.5 << 100.0;
    QTest::newRow("stretch below the zero point") << -50 << -12 << -2 << 25.0 << -3.0;
    QTest::newRow("built-in raw 0") << 0 << 8 << 2 << 12.5 << 2.0;
}

void SensorTestDialogTest::readouts()
{
    QFETCH(int, fo);
    QFETCH(int, foext);
    QFETCH(int, stre);
    QFETCH(double, internalNewtons);
    QFETCH(double, externalNewtons);
    sensor_test dialog(0);
    // The window's copies of the constants do not convert.
    dialog.external_kerroin = 99;
    // A multiplication by any of these would stand out: a raw force of 100 would turn into 9900
    // instead of the -37.5 handed in.
    dialog.internal_kerroin = 99;
    dialog.kulmakerroin = 99;
    dialog.kohdistus_arvo = 99;
    dialog.receiveNewtons(internalNewtons, externalNewtons);
    dialog.receiveSensordata(fo, foext, stre);
    QCOMPARE(shown(&dialog, "LCD_force_internal_Raw"), double(fo));
    QCOMPARE(shown(&dialog, "LCD_froce_external_raw"), double(foext));
    QCOMPARE(shown(&dialog, "LCD_froce_external_newton"), externalNewtons);
    QCOMPARE(dialog.force_ext_newton, externalNewtons);
    QCOMPARE(shown(&dialog, "LCD_Asema_raw"), double(stre));
    QCOMPARE(shown(&dialog, "LCD_Force_real_internal"), internalNewtons);
    // newton_per_raw is the external force divided by the internal raw value: 100 N at raw 200
    // gives 0.5. Raw 0 has no quotient, so that row checks the displays only.
    if (fo != 0)
        QCOMPARE(dialog.newton_per_raw, externalNewtons / fo);
}

// Rows at the ends of the range, where sign and digits need the most room. Forces show two
// decimals, millimetres three: 33584 * 1.220703125 = 40996.09375 appears as 40996.09. The last row
// looks at the small end, where 3 * 0.0980665 = 0.2941995 appears as 0.29.
void SensorTestDialogTest::readoutsShowWholeRange_data()
{
    QTest::addColumn<int>("fo");
    QTest::addColumn<int>("foext");
    QTest::addColumn<int>("stre");
    QTest::addColumn<double>("kerroin"); // external and internal alike
    QTest::addColumn<double>("mm");
    QTest::addColumn<QStringList>("shown"); // raw, raw, N, raw, N, mm
    // The forces given as fo * kerroin and foext * kerroin.
    QTest::newRow("raw -18300") << -18300 << -18300 << -18300 << 1.0 << -157.2435
                                << QStringList{"-18300", "-18300", "-18300.00", "-18300", "-18300.00", "-157.244"};
    QTest::newRow("raw extremes, -40 kN") << -32768 << 33584 << -65535 << 1.220703125 << 563.11
                                          << QStringList{"-32768", "33584", "40996.09", "-65535", "-40000.00", "563.110"};
    QTest::newRow("+40 kN") << 32767 << -31951 << 65535 << 1.2207403790398877 << -563.11
                            << QStringList{"32767", "-31951", "-39003.88", "65535", "40000.00", "-563.110"};
    QTest::newRow("fine multiplier") << 3 << -2 << 0 << 0.0980665 << 0.0
                                     << QStringList{"3", "-2", "-0.20", "0", "0.29", "0.000"};
}

void SensorTestDialogTest::readoutsShowWholeRange()
{
    QFETCH(int, fo);
    QFETCH(int, foext);
    QFETCH(int, stre);
    QFETCH(double, kerroin);
    QFETCH(double, mm);
    // This list hides the helper shown() inside the test; the displays are compared through
    // lcdShows instead.
    QFETCH(QStringList, shown);
    sensor_test dialog(0);
    dialog.receiveNewtons(fo * kerroin, foext * kerroin);
    dialog.receiveSensordata(fo, foext, stre);
    dialog.receiveStretchMm(mm);
    const char *names[] = {"LCD_force_internal_Raw", "LCD_froce_external_raw", "LCD_froce_external_newton",
                           "LCD_Asema_raw", "LCD_Force_real_internal", "LCD_Asema_mm"};
    for (int i = 0; i < 6; ++i)
        QVERIFY2(lcdShows(child<QLCDNumber>(&dialog, names[i]), shown[i]), names[i]);
}

void SensorTestDialogTest::stretchInMillimetres()
{
    sensor_test dialog(0);
    dialog.receiveStretchMm(12.34);
    QCOMPARE(shown(&dialog, "LCD_Asema_mm"), 12.34);
}

// click() toggles the box and the signal carries the new state, so two clicks must give true, then
// false, and nothing more.
void SensorTestDialogTest::externalSensorSwitch()
{
    sensor_test dialog(0);
    QSignalSpy connected(&dialog, SIGNAL(extsensorconnected(bool)));
    child<QCheckBox>(&dialog, "ext_sensor")->click();
    child<QCheckBox>(&dialog, "ext_sensor")->click();
    QCOMPARE(connected.size(), 2);
    QCOMPARE(connected[0][0].toBool(), true);
    QCOMPARE(connected[1][0].toBool(), false);
}

void SensorTestDialogTest::saveLog_data()
{
    QTest::addColumn<bool>("loggingOn");
    QTest::addColumn<QStringList>("signalsAfterSave");
    QTest::newRow("logging off") << false << QStringList{"logaadataa"};
    QTest::newRow("logging on: stopped first") << true << QStringList{"loggingonoff(false)", "logaadataa"};
}

void SensorTestDialogTest::saveLog()
{
    QFETCH(bool, loggingOn);
    QFETCH(QStringList, signalsAfterSave);
    sensor_test dialog(0);
    // Both signals go into one list, because two separate spies would count them without showing
    // which came first. The connections are direct, so the list is complete when click() returns.
    QStringList emitted;
    connect(&dialog, &sensor_test::loggingonoff, this, [&](bool on) {
        emitted << QStringLiteral("loggingonoff(%1)").arg(on ? "true" : "false");
    });
    connect(&dialog, &sensor_test::logaadataa, this, [&] { emitted << QStringLiteral("logaadataa"); });
    if (loggingOn) {
        child<QCheckBox>(&dialog, "loggingonoff")->click();
        QCOMPARE(emitted, QStringList{"loggingonoff(true)"});
        // Ticking the box has already sent loggingonoff(true); from here on the list holds only
        // what saving causes.
        emitted.clear();
    }
    child<QPushButton>(&dialog, "logsavebutton")->click();
    QCOMPARE(emitted, signalsAfterSave);
    QVERIFY(!child<QCheckBox>(&dialog, "loggingonoff")->isChecked());
}

// The timer runs from construction on, without show() or exec(). The pace is checked by the
// interval; wait() only turns the event loop until one poll arrives, for five seconds at most.
void SensorTestDialogTest::pollsEvery50msWhileOpen()
{
    sensor_test dialog(0);
    QVERIFY(dialog.datatimer);
    QCOMPARE(dialog.datatimer->interval(), 50);
    QVERIFY(dialog.datatimer->isActive());
    QSignalSpy polls(&dialog, SIGNAL(exec_data_get()));
    QVERIFY(polls.wait());
}

// Closing is tried both ways: accepted by the button during a modal run, and rejected after
// open(), which returns at once. The timer must be stopped after either.
void SensorTestDialogTest::closedDialogStopsPolling()
{
    sensor_test dialog(0);
    QSignalSpy polls(&dialog, SIGNAL(exec_data_get()));
    ModalAnswerer answerer;
    // exec() blocks until the dialog closes, so the click has to be queued before the call.
    answerer.enqueue([&](QWidget *w) {
        // Polled from the modal run, then closed with "Ok".
        QTRY_VERIFY(polls.size() >= 2);
        child<QPushButton>(w, "pushButton")->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(!dialog.datatimer->isActive());

    sensor_test rejected(0);
    rejected.open();
    rejected.reject();
    QVERIFY(!rejected.datatimer->isActive());
}

// Widgets need a QApplication, which this main creates. The moc output is included because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(SensorTestDialogTest)
#include "tst_sensortest.moc"
