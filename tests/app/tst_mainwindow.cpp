/*
 * Drives the whole main window against a simulated bench: raw values are pinned in the simulator,
 * the real buttons, boxes and menu entries are operated, and the read-outs, curves, series,
 * exported files and archive are compared. Dialogs block the code that opens them, so their
 * answers are queued in the ModalAnswerer before the click or trigger that needs them. Recording
 * runs in real time with one row every 20 ms, so tests wait for at least a number of rows, and a
 * row may hold NaN where no reading came in time.
 */
#include "mainwindow.h"
#include "savefiledialog.h"
#include "specimen.h"
#include "testplotwindow.h"
#include "testrecorder.h"

#include "ads.h"
#include "archivetestdata.h"
#include "benchconstants.h"
#include "benchsession.h"
#include "benchsimfixture.h"
#include "dataexport.h"
#include "lcdpicture.h"
#include "livecurve.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"
#include "settings.h"
#include "windowsuite.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QLCDNumber>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QDir>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_layout.h>
#include <qwt_text.h>

#include <cmath>
#include <memory>

namespace {

// Picks a filter in the save dialog, then types the name, as the operator does.
ModalAnswerer::Handler acceptFileWithFilter(const QString &fileName, const QString &nameFilter)
{
    // The names are captured by value, because the handler runs long after this function has
    // returned. The filter is chosen first, since accepting the file closes the dialog.
    return [fileName, nameFilter](QWidget *w) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w))
            dialog->selectNameFilter(nameFilter);
        ModalAnswerer::acceptFile(fileName)(w);
    };
}

// Grabbing draws the widget into a picture without needing it on the screen.
QImage rendered(QWidget *widget)
{
    return widget->grab().toImage();
}

}

class TestMainWindow : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formWidgets_data();
    void formWidgets();
    void formMenus();
    void startState();
    void startAndStopButton();
    void tickReadsConvertsAndAppends();
    void readoutsFollowTheBenchBeforeStart_data();
    void readoutsFollowTheBenchBeforeStart();
    void readoutsShowWholeRange_data();
    void readoutsShowWholeRange();
    void lateTickShowsItsNewestReadings();
    void firstTicksAfterClear();
    void clearAnsweredNoKeepsEverything();
    void menusHaveMnemonics();
    void shortcuts_data();
    void shortcuts();
    void f5StartsAndStops();
    void f10OpensTheFirstMenu();
    void tabFollowsThePanel();
    void plotWindowsCloseFromTheKeyboard_data();
    void plotWindowsCloseFromTheKeyboard();
    void exportsNameTheirFile_data();
    void exportsNameTheirFile();
    void startAsksBeforeALostTest_data();
    void startAsksBeforeALostTest();
    void destructiveQuestionsDefaultToNo_data();
    void destructiveQuestionsDefaultToNo();
    void maxforceNeverBelowZero();
    void externalForceStartingMidRun();
    void viewSwitches();
    void stretchCurveNotFedWithStretchOnX();
    void tensionAtTenMillimetres();
    void cancelledDiameterKeepsLastArea();
    void tensionWithoutDiameter();
    void exportDataFromMenu();
    void exportGraph_data();
    void exportGraph();
    void exportGraphFileName_data();
    void exportGraphFileName();
    void exportGraphSuffixedNameAsksBeforeReplacing();
    void exportGraphUnknownSuffixOrCancel();
    void exportDataAddsSuffix();
    void aboutBox();
    void statusBarShowsLinkState();

private:
    void answerClear(int button);
    // Records with the start button until at least `rows` more rows are in
    // (the last of them read, if `untilRead`), then stops.
    void recordRows(int rows, bool untilRead = true);
    // The last row whose force was read, -1 if none.
    int lastReadRow() const;
    QString lcdPicture(QLCDNumber *lcd, const QString &text);

    // Counts and answers the dialogs of one test; init() makes a new one, so its counts start at
    // zero each time.
    ModalAnswerer *m_answerer = nullptr;
};

void TestMainWindow::init()
{
    QVERIFY(setUpBench(0, 0, 0));
    openWindow();
    m_answerer = new ModalAnswerer;
}

void TestMainWindow::cleanup()
{
    delete m_answerer;
    tearDown();
}

void TestMainWindow::answerClear(int button)
{
    // answered() counts from the start of the test, so this helper suits only a test that has
    // answered no dialog before.
    m_answerer->enqueue(ModalAnswerer::pressButton(button));
    m_window->findChild<QPushButton *>("pB_clearData")->click();
    QCOMPARE(m_answerer->answered(), 1);
}

void TestMainWindow::recordRows(int rows, bool untilRead)
{
    QPushButton *button = m_window->findChild<QPushButton *>("pB_startGraph");
    QVERIFY(!m_window->graph_running);
    // Counted from the rows already there, as a second run adds to the same series. More rows than
    // asked for may come in, so callers take the real number from the series afterwards.
    const int target = m_window->force.size() + rows;
    button->click();
    // Waits on the newest row, since a slot the reader could not serve gives a row of NaN. With a
    // failing link every row is like that and the wait would run out, which is why untilRead can
    // be switched off.
    QTRY_VERIFY(m_window->force.size() >= target && (!untilRead || !std::isnan(m_window->force.last())));
    button->click();
}

// Goes backward past the NaN rows, so that callers compare a row with a real reading. They also
// check that it lies beyond the rows of earlier runs.
int TestMainWindow::lastReadRow() const
{
    for (int i = m_window->force.size() - 1; i >= 0; --i) {
        if (!std::isnan(m_window->force.at(i)))
            return i;
    }
    return -1;
}

void TestMainWindow::formWidgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    // Geometry counts from the parent, not from the window: cB_autozoom at (10, 10) in the frame
    // at (30, 220) lies at (40, 230) of the central widget.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("pointSize"); // 0: inherited font
    QTest::addColumn<QString>("text");

    const QString central = "centralwidget";
    QTest::newRow("pB_startGraph") << "pB_startGraph" << "QPushButton" << central
                                   << QRect(50, 440, 101, 51) << 12 << "Start graph";
    QTest::newRow("frame") << "frame" << "QFrame" << central << QRect(30, 220, 141, 201) << 0
                           << "";
    QTest::newRow("cB_autozoom") << "cB_autozoom" << "QCheckBox" << "frame"
                                 << QRect(10, 10, 101, 31) << 12 << "Autozoom";
    QTest::newRow("checkBox") << "checkBox" << "QCheckBox" << "frame" << QRect(10, 80, 141, 41)
                              << 12 << "Ext Force\nsensor";
    QTest::newRow("checkBox_2") << "checkBox_2" << "QCheckBox" << "frame"
                                << QRect(10, 130, 121, 20) << 12 << "X-axis = time";
    QTest::newRow("cB_stretch_curve") << "cB_stretch_curve" << "QCheckBox" << "frame"
                                      << QRect(30, 150, 121, 41) << 9 << "Include stretch\ncurve";
    QTest::newRow("checkBox_3") << "checkBox_3" << "QCheckBox" << "frame"
                                << QRect(10, 50, 101, 20) << 12 << "Tension";
    QTest::newRow("label_3") << "label_3" << "QLabel" << central << QRect(10, 650, 101, 41) << 6
                             << "Made by the\nTensimo developers";
    QTest::newRow("pB_clearData") << "pB_clearData" << "QPushButton" << central
                                  << QRect(60, 510, 81, 23) << 0 << "Clear data";
    QTest::newRow("label_4") << "label_4" << "QLabel" << central << QRect(160, 40, 81, 41) << 14
                             << "N";
    QTest::newRow("label_5") << "label_5" << "QLabel" << central << QRect(160, 100, 81, 41) << 14
                             << "N";
    QTest::newRow("lcd_current_force") << "lcd_current_force" << "QLCDNumber" << central
                                       << QRect(50, 40, 99, 37) << 0 << "";
    QTest::newRow("label") << "label" << "QLabel" << central << QRect(50, 20, 99, 21) << 0
                           << "Current Force";
    QTest::newRow("lcd_max_force") << "lcd_max_force" << "QLCDNumber" << central
                                   << QRect(50, 100, 99, 37) << 0 << "";
    QTest::newRow("label_2") << "label_2" << "QLabel" << central << QRect(50, 80, 99, 21) << 0
                             << "Max Force";
    QTest::newRow("lcd_current_stretch") << "lcd_current_stretch" << "QLCDNumber" << central
                                         << QRect(50, 160, 99, 37) << 0 << "";
    QTest::newRow("label_6") << "label_6" << "QLabel" << central << QRect(50, 140, 81, 21) << 0
                             << "Current Stretch";
    QTest::newRow("label_7") << "label_7" << "QLabel" << central << QRect(160, 160, 81, 41) << 14
                             << "mm";
}

void TestMainWindow::formWidgets()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(int, pointSize);
    QFETCH(QString, text);

    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(QString(widget->metaObject()->className()), className);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    // Qt sets this attribute on a widget that was given a font of its own, so size 0 in the table
    // means that the widget takes over its parent's font.
    if (pointSize == 0) {
        QVERIFY(!widget->testAttribute(Qt::WA_SetFont));
    } else {
        QCOMPARE(widget->font().pointSize(), pointSize);
        // The default font with nothing but its size changed: comparing the whole font also
        // catches a bold style or another family.
        QFont expected;
        expected.setPointSize(pointSize);
        QCOMPARE(widget->font(), expected);
    }
    // Push buttons and check boxes share QAbstractButton. The frame and the LCDs have no text, and
    // their empty column is not compared.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    if (auto *lcd = qobject_cast<QLCDNumber *>(widget)) {
        // "-40000.00", the decimal point in a cell of its own.
        QCOMPARE(lcd->digitCount(), 9);
        QVERIFY(!lcd->smallDecimalPoint());
        QCOMPARE(lcd->segmentStyle(), QLCDNumber::Flat);
        QCOMPARE(lcd->mode(), QLCDNumber::Dec);
    }
}

void TestMainWindow::formMenus()
{
    QMenuBar *menubar = m_window->findChild<QMenuBar *>("menubar");
    QVERIFY(menubar);
    QCOMPARE(m_window->menuBar(), menubar);
    QStringList titles;
    // The '&' marks the mnemonic and is no part of the title; menusHaveMnemonics() looks after it.
    for (QAction *menuAction : menubar->actions())
        titles << menuAction->text().remove('&');
    // New menus come after these.
    QCOMPARE(titles.mid(0, 4), QStringList({"File", "Addons", "Graph", "Test"}));

    const QList<QPair<QString, QStringList>> menus = {
        {"menuFile", {"actionOptions", "actionAbout", "actionExit"}},
        {"menuAddons",
         {"actionExternal_force_sensor_calibration", "actionSensor_test", "actionSensor_alignment"}},
        {"menuGraph", {"actionExport_graph", "actionExport_data"}},
    };
    for (const auto &menu : menus) {
        QMenu *widget = m_window->findChild<QMenu *>(menu.first);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget(), menubar);
        QStringList names;
        for (QAction *action : widget->actions()) {
            names << action->objectName();
            QCOMPARE(action->parent(), m_window.get());
        }
        // The whole list is compared, so a new or moved entry in one of these three menus fails
        // here, unlike in the Test menu below, where only the first three entries are fixed.
        QCOMPARE(names, menu.second);
    }
    // The new menu opens with the archive's entries, the results' follow.
    QStringList testEntries;
    for (QAction *action : m_window->findChild<QMenu *>("menuTest")->actions())
        testEntries << action->objectName();
    QCOMPARE(testEntries.mid(0, 3),
             QStringList({"actionSpecimen", "actionTests", "actionExport_test_all_channels"}));
    const QList<QPair<QString, QString>> texts = {
        {"actionExit", "Exit"},
        {"actionAbout", "About"},
        {"actionExternal_force_sensor_calibration", "External force sensor calibration"},
        {"actionSensor_test", "Sensor test"},
        {"actionExport_graph", "Export graph"},
        {"actionExport_data", "Export data"},
        {"actionOptions", "Options"},
        {"actionSensor_alignment", "Set stretchsensor zeropoint"},
        {"actionSpecimen", "Specimen..."},
        {"actionTests", "Tests..."},
        {"actionExport_test_all_channels", "Export test (all channels)"},
    };
    for (const auto &text : texts)
        QCOMPARE(m_window->findChild<QAction *>(text.first)->text().remove('&'), text.second);
    QVERIFY(!m_window->findChild<QAction *>("actionAbout")->isCheckable());
}

void TestMainWindow::startState()
{
    QCOMPARE(m_window->windowTitle(), QString("Tensimo"));
    QCOMPARE(m_window->objectName(), QString("MainWindow"));
    QCOMPARE(m_window->iconSize(), QSize(24, 24));
    QVERIFY(m_window->findChild<QStatusBar *>("statusBar"));
    QVERIFY(m_window->findChild<QCheckBox *>("cB_autozoom")->isChecked());
    for (const char *name : {"checkBox", "checkBox_2", "cB_stretch_curve", "checkBox_3"})
        QVERIFY2(!m_window->findChild<QCheckBox *>(name)->isChecked(), name);
    // isHidden() tells the state of the box itself, where isVisible() would be false for any child
    // of a window that is not shown.
    QVERIFY(m_window->findChild<QCheckBox *>("cB_stretch_curve")->isHidden());
    QVERIFY(!m_window->timer->isActive());
    // A coarse timer, Qt's default, may stray by five per cent of its interval; the recording tick
    // asks for millisecond accuracy.
    QCOMPARE(m_window->timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(m_window->version, QString("0.0.6"));
    QCOMPARE(m_window->maxforce, 0.0);
    QCOMPARE(m_window->sample_time, 0.0);
    QVERIFY(m_window->force.isEmpty() && m_window->time.isEmpty());

    // Its place and size follow the window's (tst_windowfit).
    QCOMPARE(m_window->plot->parentWidget(), m_window->findChild<QWidget *>("centralwidget"));
    QCOMPARE(m_window->plot->axisTitle(QwtPlot::xBottom).text(), QString("Stretch[mm]"));
    QCOMPARE(m_window->plot->axisTitle(QwtPlot::yLeft).text(), QString("Force[N]"));
    QCOMPARE(m_window->plot->axisTitle(QwtPlot::yRight).text(), QString("Stretch[mm]"));
    QVERIFY(!m_window->plot->axisEnabled(QwtPlot::yRight));
    QVERIFY(m_window->plot->autoReplot());
    // plot() is null for a curve that is not attached: at the start only the force curve is drawn,
    // and the other two wait for their check boxes.
    QCOMPARE(m_window->force_curve->plot(), m_window->plot);
    QVERIFY(!m_window->force_ext_curve->plot());
    QVERIFY(!m_window->stretch_curve->plot());
    QCOMPARE(m_window->force_curve->pen().color(), QColor(Qt::blue));
    QCOMPARE(m_window->force_ext_curve->pen().color(), QColor(Qt::red));
    QCOMPARE(m_window->stretch_curve->pen().color(), QColor(Qt::darkGreen));
    QCOMPARE(m_window->stretch_curve->yAxis(), int(QwtPlot::yRight));
}

void TestMainWindow::startAndStopButton()
{
    QPushButton *button = m_window->findChild<QPushButton *>("pB_startGraph");
    button->click();
    QVERIFY(m_window->graph_running);
    QCOMPARE(button->text(), QString("Stop Graph"));
    // 20 ms is the step of the time series, in which each row adds 0.02 s.
    QCOMPARE(m_window->timer->interval(), 20);
    QVERIFY(m_window->timer->isActive());
    // The timer can only fire while the event loop runs, which it does inside this wait.
    QTRY_VERIFY(m_window->time.size() >= 3);

    button->click();
    QVERIFY(!m_window->graph_running);
    QVERIFY(!m_window->timer->isActive());
    QVERIFY(!m_window->plot->autoReplot());
    QCOMPARE(button->text(), QString("Start Graph"));

    // A restart continues the same series without a gap.
    const int ticks = m_window->time.size();
    button->click();
    QTRY_VERIFY(m_window->time.size() > ticks);
    button->click();
    // qFuzzyCompare() does not work against zero, which the first row holds, so 1 is added on both
    // sides. Row 3 has to stand at 0.06 s whether or not the stop fell before it.
    for (int i = 0; i < m_window->time.size(); ++i)
        QVERIFY(qFuzzyCompare(1.0 + m_window->time.at(i), 1.0 + 0.02 * i));
}

void TestMainWindow::tickReadsConvertsAndAppends()
{
    // The force comes back as 250 N. The raw stretch is divided by 116.38 counts per millimetre:
    // 1164 gives about 10.0017 mm.
    pin(Bench::ForceSymbol, 250);
    pin(Bench::StretchSymbol, 1164);
    simulator().resetCounters();
    // Idle polls happen while nothing is recorded. The count is remembered here, together with the
    // fresh simulator counters, so that both cover the same stretch of time.
    const qint64 idleBefore = m_window->ads_object->slotCounts().idle;
    recordRows(3);
    const int rows = m_window->force.size();
    QVERIFY(rows >= 3);
    QCOMPARE(m_window->stretch.size(), rows);
    QCOMPARE(m_window->time.size(), rows);
    QCOMPARE(m_window->tension.size(), rows);
    // One entry per row; the external sensor was not read.
    QCOMPARE(m_window->force_ext.size(), rows);
    int read = 0;
    for (int i = 0; i < rows; ++i) {
        QVERIFY(qFuzzyCompare(1.0 + m_window->time.at(i), 1.0 + 0.02 * i));
        QVERIFY(std::isnan(m_window->force_ext.at(i)));
        if (std::isnan(m_window->force.at(i)))
            continue; // a slot the reader could not serve in time
        ++read;
        QCOMPARE(m_window->force.at(i), 250.0);
        QVERIFY(qFuzzyCompare(m_window->stretch.at(i), 1164 / 116.38));
    }
    QVERIFY(read > 0);
    QCOMPARE(m_window->maxforce, 250.0);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_current_force")->value(), 250.0);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_max_force")->value(), 250.0);
    QVERIFY(qAbs(m_window->findChild<QLCDNumber *>("lcd_current_stretch")->value() - 10.0017)
            < 1e-3);
    // One sum read a slot, of force and stretch only: the external sensor is not wanted.
    // Slots read after the last tick's take, however late a loaded machine made
    // the stop, wait untaken in the link; the idle polls before the start and
    // after the stop are counted apart.
    const BenchSimulator::Counters counters = simulator().counters();
    // The simulator's counters are copied first, so a read served between these lines can only
    // raise the upper limit below and not break it.
    const uint32_t untaken = uint32_t(m_window->ads_object->takeSamples().size());
    const uint32_t idle = uint32_t(m_window->ads_object->slotCounts().idle - idleBefore);
    // Each row with a reading cost a sum read, and the rest must be explained by rows without one,
    // samples not taken or idle polls, with one read to spare. With 5 rows, 4 of them read, 1
    // untaken and 2 idle, anything from 4 to 9 passes.
    QVERIFY2(counters.sumReads >= uint32_t(read) && counters.sumReads <= uint32_t(rows) + untaken + idle + 1,
             qPrintable(QString("%1 sum reads, %2 rows, %3 untaken, %4 idle")
                            .arg(counters.sumReads).arg(rows).arg(untaken).arg(idle)));
    // Two sub-reads, each answered with a 4-byte error code and a 2-byte value, make 12 bytes. The
    // external sensor would add another 6.
    QCOMPARE(counters.lastReadWriteReadLength, 2 * 4 + 2 * 2u);
    QCOMPARE(m_window->force_curve->dataSize(), size_t(rows));
    // The curve has one sample per row, also for rows of NaN, so an index into the series is an
    // index into the curve as well.
    const int first = m_window->force.indexOf(250.0);
    QCOMPARE(m_window->force_curve->sample(first), QPointF(1164 / 116.38, 250));
}

void TestMainWindow::readoutsFollowTheBenchBeforeStart_data()
{
    QTest::addColumn<QString>("sampling");
    // An empty text leaves the bench's settings as they are; the other row has the same test run
    // with readings that the PLC sends by itself.
    QTest::newRow("poll") << QString();
    QTest::newRow("notify") << "[sampling]\nmode=notify\n";
}

void TestMainWindow::readoutsFollowTheBenchBeforeStart()
{
    QFETCH(QString, sampling);
    if (!sampling.isEmpty()) {
        // The window has to be opened anew to take up the changed file. The widgets are looked up
        // only after this, because the pointers of the first window would no longer hold.
        QVERIFY(m_fixture->writeAdsIni(sampling));
        openWindow();
    }
    auto *force = m_window->findChild<QLCDNumber *>("lcd_current_force");
    auto *stretch = m_window->findChild<QLCDNumber *>("lcd_current_stretch");
    auto *mark = m_window->findChild<QLabel *>("readoutsNotRecorded");
    auto *status = m_window->findChild<QLabel *>("linkStatus");
    QVERIFY(mark && !mark->isHidden());
    QCOMPARE(mark->text(), QString("Live, not recorded"));

    // Both values change from step to step, and the force also its sign, so a read-out that stands
    // still cannot pass the second one.
    const struct { int force; int stretch; } steps[] = {{250, 1164}, {-1200, 2328}};
    for (const auto &step : steps) {
        pin(Bench::ForceSymbol, step.force);
        pin(Bench::StretchSymbol, step.stretch);
        QTRY_COMPARE(force->value(), double(step.force));
        QTRY_VERIFY(qAbs(stretch->value() - step.stretch / 116.38) < 1e-3);
    }
    QTRY_VERIFY2(status->text().endsWith(" connected"), qPrintable(status->text()));

    // A failing poll is said, and the read-outs keep their last values.
    simulator().setForcedError(0x745);
    // Pinned while every poll fails: the read-out has to stay at -1200, and 500 appears only once
    // the error is lifted.
    pin(Bench::ForceSymbol, 500);
    QTRY_VERIFY2(!status->text().endsWith(" connected"), qPrintable(status->text()));
    QCOMPARE(force->value(), -1200.0);
    simulator().setForcedError(0);
    QTRY_COMPARE(force->value(), 500.0);
    QTRY_VERIFY2(status->text().endsWith(" connected"), qPrintable(status->text()));

    // Nothing of it was recorded: no row, no maximum, no test in the archive.
    QVERIFY(m_window->force.isEmpty() && m_window->time.isEmpty());
    QCOMPARE(m_window->maxforce, 0.0);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_max_force")->value(), 0.0);
    QCOMPARE(m_window->recorder()->rowCount(), 0);
    QVERIFY(ArchiveTestData::list(m_dir->path()).isEmpty());

    QPushButton *start = m_window->findChild<QPushButton *>("pB_startGraph");
    start->click();
    QVERIFY(mark->isHidden());
    QTRY_VERIFY(m_window->force.size() >= 3 && m_window->force.last() == 500.0);
    start->click();
    QVERIFY(!mark->isHidden());
    // The rows keep to their own ticks, the read-outs go on following the bench.
    const int rows = m_window->force.size();
    // The recording has stopped at 500. The new 700 must reach the read-out, but neither the rows
    // nor the maximum.
    pin(Bench::ForceSymbol, 700);
    QTRY_COMPARE(force->value(), 700.0);
    QCOMPARE(m_window->force.size(), rows);
    QCOMPARE(m_window->maxforce, 500.0);
}

void TestMainWindow::readoutsShowWholeRange_data()
{
    QTest::addColumn<int>("forceRaw");
    QTest::addColumn<double>("internalKerroin");
    QTest::addColumn<int>("stretchRaw");
    QTest::addColumn<QString>("force");
    QTest::addColumn<QString>("stretch");
    // Force = -raw * internal_kerroin here; stretch = raw / 116.38 mm.
    QTest::newRow("-24000 N, raw -18300") << 24000 << 1.0 << -18300 << "-24000.00" << "-157.244";
    // The widest case: 32000 * 1.25 gives -40000.00, nine characters with sign and point, and
    // fills all nine cells. The raw stretch is the lowest 16-bit value, -32768 / 116.38 = -281.560
    // mm.
    QTest::newRow("-40 kN, raw minimum") << 32000 << 1.25 << -32768 << "-40000.00" << "-281.560";
    QTest::newRow("+40 kN, raw maximum") << -32000 << 1.25 << 32767 << "40000.00" << "281.552";
    // One raw step in each: 0.0980665 N is rounded to two decimals as 0.10, and 1 / 116.38 =
    // 0.00859 mm to three as 0.009.
    QTest::newRow("decimals") << -1 << 0.0980665 << 1 << "0.10" << "0.009";
    // 32767 * 1e6 is about 3.3e10 N and has no room in nine cells, so the read-out has to say OL
    // and not show cut-off digits.
    QTest::newRow("beyond the bench") << -32767 << 1e6 << 0 << "OL" << "0.000";
}

void TestMainWindow::readoutsShowWholeRange()
{
    QFETCH(int, forceRaw);
    QFETCH(double, internalKerroin);
    QFETCH(int, stretchRaw);
    QFETCH(QString, force);
    QFETCH(QString, stretch);
    // The window asks why a calibration constant changes.
    m_answerer->enqueue(ModalAnswerer::acceptText("range check"));
    QVERIFY(m_window->session()->storeCalibration("internal_kerroin", internalKerroin));
    pin(Bench::ForceSymbol, forceRaw);
    pin(Bench::StretchSymbol, stretchRaw);
    recordRows(1);
    QVERIFY(lcdShows(m_window->findChild<QLCDNumber *>("lcd_current_force"), force));
    QVERIFY(lcdShows(m_window->findChild<QLCDNumber *>("lcd_current_stretch"), stretch));
    // The maximum starts at zero and a negative force does not move it, so it can match the
    // current force only in the other rows.
    if (!force.startsWith('-'))
        QVERIFY(lcdShows(m_window->findChild<QLCDNumber *>("lcd_max_force"), force));
}

void TestMainWindow::lateTickShowsItsNewestReadings()
{
    // A late tick takes in several rows at once: the read-outs show its
    // newest good values, and a force missing in the newest rows leaves the
    // last good one and the maximum as they were.
    ads *link = m_window->ads_object;
    m_answerer->enqueue(ModalAnswerer::acceptText("range check"));
    QVERIFY(m_window->session()->storeCalibration("internal_kerroin", 1.0)); // force = -raw
    // The number of slots read so far, used to wait for progress of the reader, since no rows grow
    // before drawgraph() is called.
    const auto slotsRead = [link] { return link->slotCounts().read; };
    // The link is started directly and the window's timer stays off. The samples therefore pile up
    // in the link as they would behind a late tick, until the one drawgraph() call takes them all.
    link->startReading();
    const int stretchRaws[] = {116, 232, 348};
    // With force = -raw these are 10, 30 and 20 N. The largest is not the newest, so the maximum
    // and the current value cannot be mistaken for each other.
    const int forceRaws[] = {-10, -30, -20};
    for (int i = 0; i < 3; ++i) {
        pin(Bench::ForceSymbol, forceRaws[i]);
        pin(Bench::StretchSymbol, stretchRaws[i]);
        // Two slots: the one under way may have read the values before.
        const qint64 read = slotsRead();
        QTRY_VERIFY(slotsRead() >= read + 2);
    }
    // Only the force fails from here on; the stretch is still read, so the newest rows have a
    // stretch but NaN for the force.
    simulator().setSymbolReadError(Bench::ForceSymbol, 0x710);
    const qint64 failed = link->slotCounts().failed;
    QTRY_VERIFY(link->slotCounts().failed >= failed + 2);
    m_window->drawgraph();
    link->stopReading();

    // Three steps of at least two read slots each and two failed ones make at least 8 rows from a
    // single tick.
    QVERIFY(m_window->force.size() >= 8);
    QVERIFY(std::isnan(m_window->force.last()));
    QCOMPARE(m_window->maxforce, 30.0);
    QVERIFY(lcdShows(m_window->findChild<QLCDNumber *>("lcd_current_force"), "20.00"));
    QVERIFY(lcdShows(m_window->findChild<QLCDNumber *>("lcd_max_force"), "30.00"));
    // The newest stretch comes from a row without a force, which shows that each read-out looks
    // for its own last good value. 348 raw is about 2.990 mm.
    QVERIFY(lcdShows(m_window->findChild<QLCDNumber *>("lcd_current_stretch"),
                     QString::number(link->stretchFromRaw(348), 'f', 3)));
}

void TestMainWindow::firstTicksAfterClear()
{
    pin(Bench::ForceSymbol, 40);
    recordRows(3);
    answerClear(QMessageBox::Yes);
    QVERIFY(m_window->force.isEmpty() && m_window->stretch.isEmpty() && m_window->time.isEmpty()
            && m_window->tension.isEmpty() && m_window->force_ext.isEmpty());
    QCOMPARE(m_window->maxforce, 0.0);
    QCOMPARE(m_window->sample_time, 0.0);
    QCOMPARE(m_window->force_curve->dataSize(), size_t(0));
    // An empty plot gets the fixed scale of 0 to 100 on both axes, as there is no data to scale
    // to.
    QCOMPARE(m_window->plot->axisInterval(QwtPlot::yLeft).maxValue(), 100.0);
    QCOMPARE(m_window->plot->axisInterval(QwtPlot::xBottom).maxValue(), 100.0);
    QVERIFY(!m_window->plot->axisAutoScale(QwtPlot::xBottom));

    recordRows(2);
    QVERIFY(m_window->time.size() >= 2);
    // Clearing also takes the clock back: the next series begins at zero and not where the last
    // one ended.
    QCOMPARE(m_window->time.at(0), 0.0);
    QCOMPARE(m_window->time.at(1), 0.02);
    // Autozoom turns automatic scaling on again at the tick.
    QVERIFY(m_window->plot->axisAutoScale(QwtPlot::xBottom));
    QVERIFY(m_window->plot->axisAutoScale(QwtPlot::yLeft));
}
void TestMainWindow::clearAnsweredNoKeepsEverything()
{
    pin(Bench::ForceSymbol, 40);
    recordRows(2);
    // Copies, taken before the question, so that they cannot change along with the window's own
    // series.
    const QVector<double> force = m_window->force.toVector();
    const QVector<double> time = m_window->time.toVector();
    const double sampleTime = m_window->sample_time;
    QStringList asked;
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&asked, QMessageBox::No));
    m_window->findChild<QPushButton *>("pB_clearData")->click();
    QCOMPARE(asked, QStringList("Clear data?: Do you really want to clear all data?"));
    QCOMPARE(m_window->force.toVector(), force);
    QCOMPARE(m_window->time.toVector(), time);
    QCOMPARE(m_window->maxforce, 40.0);
    QCOMPARE(m_window->sample_time, sampleTime);
    // sample_time is the time the next row will get: after n rows, numbered from 0, it stands at
    // 0.02 * n.
    QCOMPARE(sampleTime, 0.02 * time.size());
    QCOMPARE(m_window->force_curve->dataSize(), size_t(force.size()));
}
void TestMainWindow::menusHaveMnemonics()
{
    // One of its own in each menu of the bar and for each bar title.
    auto mnemonicsOf = [](const QList<QAction *> &actions) {
        QStringList keys;
        for (QAction *action : actions) {
            if (action->isSeparator())
                continue;
            // A text without a mnemonic gives an empty sequence, which ends up as an empty string
            // in the list and is found by the check below.
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            keys << key.toString();
        }
        return keys;
    };
    QMenuBar *bar = m_window->findChild<QMenuBar *>("menubar");
    // A mnemonic only has to be unique among the entries seen together: the bar's titles form one
    // group, and the entries of each menu another.
    QList<QList<QAction *>> groups{bar->actions()};
    for (QAction *title : bar->actions())
        groups << title->menu()->actions();
    for (const QList<QAction *> &group : groups) {
        const QStringList keys = mnemonicsOf(group);
        QVERIFY2(!keys.contains(QString()), qPrintable(keys.join(' ')));
        // A set drops repeated keys, so it is smaller than the list as soon as two entries of a
        // group share one.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
    QCOMPARE(QKeySequence::mnemonic(m_window->findChild<QMenu *>("menuFile")->title()),
             QKeySequence(Qt::ALT + Qt::Key_F));
}

void TestMainWindow::shortcuts_data()
{
    QTest::addColumn<QString>("action"); // object name, or the text of the results' entry
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Exit") << "actionExit" << QKeySequence(Qt::CTRL + Qt::Key_Q);
    QTest::newRow("Export data") << "actionExport_data" << QKeySequence(Qt::CTRL + Qt::Key_E);
    QTest::newRow("Export test") << "actionExport_test_all_channels" << QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_E);
    QTest::newRow("Tests") << "actionTests" << QKeySequence(Qt::CTRL + Qt::Key_T);
    QTest::newRow("Results") << "Results..." << QKeySequence(Qt::CTRL + Qt::Key_R);
}

void TestMainWindow::shortcuts()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    QAction *found = m_window->findChild<QAction *>(action);
    // Most actions are found by object name. The results' entry is looked up by its text without
    // the '&', and only if no object name matched, so that a text cannot replace a found action.
    for (QAction *a : m_window->findChildren<QAction *>()) {
        if (!found && a->text().remove('&') == action)
            found = a;
    }
    QVERIFY(found);
    QCOMPARE(found->shortcut(), keys);
    // No other action of the window takes the same keys.
    for (QAction *a : m_window->findChildren<QAction *>())
        QVERIFY2(a == found || a->shortcut() != keys, qPrintable(a->text()));
}

void TestMainWindow::f5StartsAndStops()
{
    m_window->show();
    m_window->activateWindow();
    // Shortcuts work only in the active window; without this wait the key could be sent too early
    // and do nothing.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_F5);
    QVERIFY(m_window->graph_running);
    QTest::keyClick(m_window.get(), Qt::Key_F5);
    QVERIFY(!m_window->graph_running);
}

void TestMainWindow::f10OpensTheFirstMenu()
{
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_F10);
    auto *file = m_window->findChild<QMenu *>("menuFile");
    // The menu is awaited as the application's popup, not merely as visible. It is closed again at
    // the end, so that no open popup is left for the teardown.
    QTRY_COMPARE(QApplication::activePopupWidget(), file);
    file->close();
}

void TestMainWindow::tabFollowsThePanel()
{
    // The order from top to bottom on the screen, not that of the object names: inside the frame
    // the boxes lie at y = 10, 50, 80, 130 and 150, with checkBox_3 second. The two buttons below
    // the frame follow.
    const QStringList panel{"cB_autozoom", "checkBox_3", "checkBox", "checkBox_2", "cB_stretch_curve",
                            "pB_startGraph", "pB_clearData"};
    QStringList order;
    QWidget *w = m_window->findChild<QWidget *>(panel.first());
    // The focus chain is a ring that also runs through other widgets, which are passed over. The
    // limit of 200 steps ends the walk if a widget of the panel is not in it.
    for (int i = 0; i < 200 && order.size() < panel.size(); ++i, w = w->nextInFocusChain()) {
        if (panel.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
    }
    QCOMPARE(order, panel);
}

void TestMainWindow::plotWindowsCloseFromTheKeyboard_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL + Qt::Key_W);
}

void TestMainWindow::plotWindowsCloseFromTheKeyboard()
{
    QFETCH(QKeySequence, keys);
    // The guarded pointer turns null when the window is deleted. Both keys must therefore end the
    // window for good, not only hide it.
    QPointer<TestPlotWindow> window = new TestPlotWindow;
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keySequence(window, keys);
    QTRY_VERIFY(!window);
}

void TestMainWindow::exportsNameTheirFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("graph") << "actionExport_graph" << "graph.png";
    QTest::newRow("data") << "actionExport_data" << "data.txt";
    QTest::newRow("test") << "actionExport_test_all_channels" << "test.csv";
}

void TestMainWindow::exportsNameTheirFile()
{
    QFETCH(QString, action);
    QFETCH(QString, fileName);
    Specimen specimen;
    // The slash could not stand in a file name, so the offered name has to replace it and begin
    // with S_42.
    specimen.id = "S/42";
    m_window->session()->setSpecimen(specimen);
    pin(Bench::ForceSymbol, 100);
    recordRows(1);
    // A folder other than the working folder, so that the check at the end can tell a remembered
    // folder from the default one.
    QDir(m_dir->path()).mkdir("exports");
    const QString path = m_dir->filePath("exports/" + fileName);
    QString offered, folder;
    // Capturing by reference is possible here because the dialog is answered before trigger()
    // returns, while the local variables still exist. The offered name is read before acceptFile()
    // types over it.
    m_answerer->enqueue([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (dialog) {
            // fileNameEdit is the name field inside Qt's own file dialog; a dialog of the desktop
            // would have no such child.
            offered = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
            folder = dialog->directory().absolutePath();
        }
        ModalAnswerer::acceptFile(path)(w);
    });
    m_window->findChild<QAction *>(action)->trigger();
    QCOMPARE(offered, "S_42 " + QDate::currentDate().toString(Qt::ISODate));
    QVERIFY(!folder.isEmpty());
    auto *saved = m_window->findChild<QLabel *>("savedFile");
    // Waited for, because the note about the saved file need not be there when trigger() returns.
    QTRY_VERIFY2(saved->text().contains(QDir::toNativeSeparators(path)), qPrintable(saved->text()));
    // The next question opens where this file went.
    QCOMPARE(SaveFileDialog::folder(), QFileInfo(path).absolutePath());
}

void TestMainWindow::startAsksBeforeALostTest_data()
{
    QTest::addColumn<bool>("plc");
    QTest::addColumn<QString>("archive"); // "kept", "folder" or "read-only"
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("named"); // in the question
    // The '@' stands for the working folder, which exists only when a test runs;
    // startAsksBeforeALostTest() puts the path in.
    const QStringList noPlc{"The PLC has not answered", "@/ads.ini"};
    const QStringList noArchive{"will not be kept", "@/tests.sqlite", "@/archive.ini"};
    QTest::newRow("no PLC, not started") << false << "kept" << int(QMessageBox::No) << noPlc;
    QTest::newRow("no PLC, started anyway") << false << "kept" << int(QMessageBox::Yes) << noPlc;
    QTest::newRow("archive cannot be opened") << true << "folder" << int(QMessageBox::No) << noArchive;
    // This archive can be read but not written, so the question also has to carry SQLite's own
    // word "readonly" as the reason.
    QTest::newRow("archive opens but takes no writes")
        << true << "read-only" << int(QMessageBox::No) << (noArchive + QStringList{"readonly"});
    // Both losses have to stand in one question: the test allows exactly one box and looks for all
    // the parts in it.
    QTest::newRow("neither") << false << "folder" << int(QMessageBox::No) << (noPlc + noArchive);
}

void TestMainWindow::startAsksBeforeALostTest()
{
    QFETCH(bool, plc);
    QFETCH(QString, archive);
    QFETCH(int, answer);
    QFETCH(QStringList, named);
    named.replaceInStrings("@", QDir::currentPath());
    // The window from init() has to let go of the archive first, since its file is replaced or
    // changed below.
    closeWindow();
    // Whoever runs the test: SQLite cannot open a folder, and reads but
    // never writes a file whose header asks for a newer writer.
    if (archive == "folder") {
        // The write-ahead log and the shared memory file belong to the database and go with it, so
        // nothing of the old archive lies beside the folder that takes its name.
        for (const char *file : {"tests.sqlite", "tests.sqlite-wal", "tests.sqlite-shm"})
            QFile::remove(file);
        QVERIFY(QDir::current().mkdir("tests.sqlite"));
    } else if (archive == "read-only") {
        {
            // The log's pages first into the file, whose header is changed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "checkpoint");
            db.setDatabaseName("tests.sqlite");
            QVERIFY(db.open());
            QSqlQuery checkpoint(db);
            QVERIFY(checkpoint.exec("PRAGMA wal_checkpoint(TRUNCATE)") && checkpoint.next());
            // The first column of the answer is 0 if no other connection blocked the checkpoint.
            // Otherwise pages could still be in the log, and the changed header might not be the
            // one that counts.
            QCOMPARE(checkpoint.value(0).toInt(), 0);
        }
        // Comes after the block, when the database and query objects that used the connection are
        // gone.
        QSqlDatabase::removeDatabase("checkpoint");
        QFile file("tests.sqlite");
        // Byte 18 of an SQLite file is its write version, 1 for the rollback journal and 2 for the
        // write-ahead log; a larger number allows reading only. ReadWrite matters, as WriteOnly
        // alone would empty the file.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(18));
        QVERIFY(file.putChar(3));
    }
    // The simulator goes with the fixture, so the new window finds no PLC. Nothing can be pinned
    // after this.
    if (!plc)
        m_fixture.reset();
    openWindow();
    // The trouble has to be known to the recorder before the click, or the start would not yet
    // have a reason to ask.
    if (archive != "kept")
        QTRY_VERIFY(!m_window->recorder()->lossReason().isEmpty());
    if (!plc)
        QTRY_VERIFY(!m_window->ads_object->isLinkUp());
    QStringList asked;
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&asked, answer));
    m_window->findChild<QPushButton *>("pB_startGraph")->click();
    QCOMPARE(asked.size(), 1);
    for (const QString &part : named)
        QVERIFY2(asked.first().contains(part), qPrintable(asked.first()));
    QCOMPARE(m_window->graph_running, answer == QMessageBox::Yes);
    if (m_window->graph_running)
        m_window->findChild<QPushButton *>("pB_startGraph")->click();
    QVERIFY(!m_window->graph_running);
}

void TestMainWindow::destructiveQuestionsDefaultToNo_data()
{
    // Exactly one of the two columns is filled: a button to click or an action to trigger.
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("action");
    QTest::newRow("Clear data") << "pB_clearData" << QString();
    QTest::newRow("stretch zero point") << QString() << "actionSensor_alignment";
}

void TestMainWindow::destructiveQuestionsDefaultToNo()
{
    QFETCH(QString, widget);
    QFETCH(QString, action);
    pin(Bench::ForceSymbol, 40);
    pin(Bench::StretchSymbol, 500);
    recordRows(2);
    const QVector<double> force = m_window->force.toVector();
    const double zeroPoint = m_window->ads_object->stretch_sensor_zeropoint;
    bool defaultIsNo = false;
    // Enter, as an operator typing on presses it.
    m_answerer->enqueue([&defaultIsNo](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // Anything but a message box gives a null pointer here and counts as a failure.
        defaultIsNo = box && box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(w, Qt::Key_Return);
    });
    if (!widget.isEmpty())
        m_window->findChild<QPushButton *>(widget)->click();
    else
        m_window->findChild<QAction *>(action)->trigger();
    // The queued answer was used, so the question really came; without this, unchanged data could
    // also mean that nothing had happened.
    QCOMPARE(m_answerer->pending(), 0);
    QVERIFY(defaultIsNo);
    QCOMPARE(m_window->force.toVector(), force);
    QCOMPARE(m_window->ads_object->stretch_sensor_zeropoint, zeroPoint);
}

void TestMainWindow::maxforceNeverBelowZero()
{
    pin(Bench::ForceSymbol, -50);
    recordRows(2);
    QVERIFY(m_window->force.contains(-50.0));
    for (double value : m_window->force)
        QVERIFY(value == -50.0 || std::isnan(value));
    // The maximum starts at 0 and is only raised, so a run of -50 N throughout leaves it there
    // while the current force follows.
    QCOMPARE(m_window->maxforce, 0.0);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_max_force")->value(), 0.0);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_current_force")->value(), -50.0);
}
void TestMainWindow::externalForceStartingMidRun()
{
    // With time on the x axis the place of each external value can be worked out from its row
    // number: 0.02 s times the row.
    m_window->findChild<QCheckBox *>("checkBox_2")->setChecked(true);
    pin(Bench::ForceExtSymbol, 77);
    QPushButton *button = m_window->findChild<QPushButton *>("pB_startGraph");
    button->click();
    QTRY_VERIFY(m_window->time.size() >= 3);
    m_window->findChild<QCheckBox *>("checkBox")->setChecked(true);
    QVERIFY(m_window->extforce_on);
    // Rows up to here come from slots that were read before the switch, so the first external
    // value may not lie before this row.
    const int switchedAt = m_window->time.size();
    QTRY_VERIFY(m_window->force_ext.size() > switchedAt + 2 && !std::isnan(m_window->force_ext.last()));
    button->click();

    // One entry per row: the rows before the switch hold no external value,
    // so no row pairs values from two slots.
    const int rows = m_window->time.size();
    QCOMPARE(m_window->force_ext.size(), rows);
    // Looks for the row in which the external values begin; it stays -1 and fails the next check
    // if there is none.
    int first = -1;
    for (int i = 0; i < rows; ++i) {
        if (!std::isnan(m_window->force_ext.at(i))) {
            first = i;
            break;
        }
    }
    QVERIFY(first >= switchedAt);
    for (int i = first; i < rows; ++i)
        QVERIFY(std::isnan(m_window->force_ext.at(i)) || m_window->force_ext.at(i) == 77.0);
    // The external curve starts where its readings start.
    QCOMPARE(m_window->force_ext_curve->dataSize(), size_t(rows));
    QCOMPARE(m_window->force_ext_curve->sample(first), QPointF(0.02 * first, 77));
    // The rows of NaN before the first value must not widen the curve's bounds, or autozoom would
    // leave an empty stretch on the left.
    QCOMPARE(m_window->force_ext_curve->boundingRect().left(), 0.02 * first);

    // The sensor test's report alone makes the slots read the sensor too.
    m_window->findChild<QCheckBox *>("checkBox")->setChecked(false);
    // Called by name, in the way a signal would reach the slot; the result is false if there is no
    // such slot. The check box is off at this point, so the readings that follow are due to this
    // report alone.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "extsensorconnected", Q_ARG(bool, true)));
    pin(Bench::ForceExtSymbol, 78);
    recordRows(2);
    QCOMPARE(m_window->force_ext.size(), m_window->time.size());
    QVERIFY(m_window->force_ext.contains(78.0));
}
void TestMainWindow::viewSwitches()
{
    auto *legend = qobject_cast<QwtLegend *>(m_window->plot->legend());
    QVERIFY(legend);
    QCOMPARE(m_window->plot->plotLayout()->legendPosition(), QwtPlot::RightLegend);
    // Asks the legend for each item attached to the plot and leaves out items without an entry. A
    // curve that is detached but still listed would also be missed by this, so attachment is
    // checked separately with plot().
    auto listed = [&]() {
        QStringList titles;
        for (QwtPlotItem *item : m_window->plot->itemList()) {
            if (!legend->legendWidgets(m_window->plot->itemToInfo(item)).isEmpty())
                titles << item->title().text();
        }
        return titles;
    };
    QCOMPARE(listed(), QStringList({"Force"}));

    QCheckBox *ext = m_window->findChild<QCheckBox *>("checkBox");
    QCheckBox *timeBox = m_window->findChild<QCheckBox *>("checkBox_2");
    QCheckBox *stretchBox = m_window->findChild<QCheckBox *>("cB_stretch_curve");

    ext->setChecked(true);
    QCOMPARE(m_window->force_ext_curve->plot(), m_window->plot);
    QCOMPARE(listed(), QStringList({"Force", "ForceExt"}));

    timeBox->setChecked(true);
    QVERIFY(m_window->timeonx);
    QCOMPARE(m_window->plot->axisTitle(QwtPlot::xBottom).text(), QString("Time[s]"));
    QVERIFY(!stretchBox->isHidden());
    // Time on the x axis only offers the box for the stretch curve; the curve itself waits until
    // that box is ticked.
    QVERIFY(!m_window->stretch_curve->plot());

    stretchBox->setChecked(true);
    QVERIFY(m_window->stretchincluded);
    QVERIFY(m_window->plot->axisEnabled(QwtPlot::yRight));
    QCOMPARE(listed(), QStringList({"Force", "ForceExt", "Stretch"}));

    // Time off: the box hides, the stretch curve and its axis stay.
    timeBox->setChecked(false);
    QCOMPARE(m_window->plot->axisTitle(QwtPlot::xBottom).text(), QString("Stretch[mm]"));
    QVERIFY(stretchBox->isHidden());
    QVERIFY(m_window->stretchincluded);
    QCOMPARE(m_window->stretch_curve->plot(), m_window->plot);
    QVERIFY(m_window->plot->axisEnabled(QwtPlot::yRight));

    ext->setChecked(false);
    stretchBox->setChecked(false);
    QVERIFY(!m_window->plot->axisEnabled(QwtPlot::yRight));
    QCOMPARE(listed(), QStringList({"Force"}));

    // Autozoom back on restores automatic scaling after a fixed scale.
    m_window->plot->setAxisScale(QwtPlot::xBottom, 0, 5);
    QCheckBox *zoom = m_window->findChild<QCheckBox *>("cB_autozoom");
    // Switching autozoom off keeps the scale as it is, and the tick of the following recording
    // must not bring automatic scaling back.
    zoom->setChecked(false);
    QVERIFY(!m_window->plot->axisAutoScale(QwtPlot::xBottom));
    recordRows(1);
    QVERIFY(!m_window->plot->axisAutoScale(QwtPlot::xBottom));
    // Switching it on works at once, without a tick in between.
    zoom->setChecked(true);
    QVERIFY(m_window->plot->axisAutoScale(QwtPlot::xBottom));
}

void TestMainWindow::stretchCurveNotFedWithStretchOnX()
{
    m_window->findChild<QCheckBox *>("checkBox_2")->setChecked(true);
    m_window->findChild<QCheckBox *>("cB_stretch_curve")->setChecked(true);
    pin(Bench::StretchSymbol, 1000);
    recordRows(2);
    // The number of rows up to the switch. The stretch curve has to stay at this size while the
    // series goes on growing.
    const int fed = m_window->stretch.size();
    QCOMPARE(m_window->stretch_curve->dataSize(), size_t(fed));
    m_window->findChild<QCheckBox *>("checkBox_2")->setChecked(false);
    pin(Bench::StretchSymbol, 2000);
    recordRows(1);
    QVERIFY(m_window->stretch.size() > fed);
    QCOMPARE(m_window->stretch_curve->dataSize(), size_t(fed));
    // The force curve now takes stretch as x.
    const int row = lastReadRow();
    // Makes sure that the row is one of the second run, so its x has to be 2000 / 116.38, about
    // 17.185 mm, and not a time.
    QVERIFY(row >= fed);
    QCOMPARE(m_window->force_curve->sample(row).x(), 2000 / 116.38);
}
void TestMainWindow::tensionAtTenMillimetres()
{
    QStringList asked;
    // Notes the texts and limits of the dialog before answering it. A failed check in here only
    // leaves the handler, and the comparison of the noted texts then fails the test.
    m_answerer->enqueue([&asked](QWidget *w) {
        auto *dialog = qobject_cast<QInputDialog *>(w);
        QVERIFY(dialog);
        // The upper limit is written with 'f' and no decimals, since the default form would
        // shorten it to 2.14748e+09.
        asked << dialog->windowTitle() << dialog->labelText()
              << QString::number(dialog->doubleMinimum()) << QString::number(dialog->doubleMaximum(), 'f', 0)
              << QString::number(dialog->doubleDecimals()) << QString::number(dialog->doubleValue());
        ModalAnswerer::acceptDouble(10)(w);
    });
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(true);
    QCOMPARE(asked, QStringList({"Diameter of the body", "Insert diameter of the body in millimeters:",
                                 "0.001", "2147483647", "3", "0.001"}));
    QVERIFY(m_window->jannitys);
    // The area of a circle 10 mm across: pi * 10 * 10 / 4 = 78.5398 square millimetres.
    QVERIFY(qAbs(m_window->cross_section - 78.5398) < 1e-4);
    QCOMPARE(m_window->findChild<QLabel *>("label")->text(), QString("Current tension"));
    QCOMPARE(m_window->findChild<QLabel *>("label_2")->text(), QString("Max tension"));
    QCOMPARE(m_window->findChild<QLabel *>("label_4")->text(), QString("MPa"));
    QCOMPARE(m_window->findChild<QLabel *>("label_5")->text(), QString("MPa"));
    QCOMPARE(m_window->plot->axisTitle(QwtPlot::yLeft).text(), QString("Tension[MPa]"));
    QCOMPARE(m_window->force_curve->title().text(), QString("Tension"));

    pin(Bench::ForceSymbol, 1000);
    recordRows(1);
    const int row = lastReadRow();
    QVERIFY(row >= 0);
    // 1000 N / 78.5398 mm2 = 12.7324 MPa. The read-out holds the value rounded to two decimals,
    // while the series keeps it in full.
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_current_force")->value(), 12.73);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_max_force")->value(), 12.73);
    QVERIFY(qAbs(m_window->tension.at(row) - 12.7324) < 1e-4);
    // The maximum is kept in newtons whatever is shown, so switching the view can convert it
    // without loss.
    QCOMPARE(m_window->maxforce, 1000.0);
    QCOMPARE(m_window->force_curve->sample(row).y(), m_window->tension.at(row));

    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(false);
    QCOMPARE(m_window->findChild<QLabel *>("label")->text(), QString("Current force"));
    QCOMPARE(m_window->findChild<QLabel *>("label_2")->text(), QString("Max force"));
    QCOMPARE(m_window->findChild<QLabel *>("label_4")->text(), QString("N"));
    QCOMPARE(m_window->plot->axisTitle(QwtPlot::yLeft).text(), QString("Force[N]"));
    QCOMPARE(m_window->force_curve->title().text(), QString("Force"));
    const int before = m_window->force.size();
    recordRows(1);
    const int later = lastReadRow();
    QVERIFY(later >= before);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_current_force")->value(), 1000.0);
    // The tension goes on being worked out from the accepted area after the view is back to force;
    // only the curve and read-outs change.
    QVERIFY(qAbs(m_window->tension.at(later) - 12.7324) < 1e-4);
    QCOMPARE(m_window->force_curve->sample(later).y(), 1000.0);
}

void TestMainWindow::cancelledDiameterKeepsLastArea()
{
    QCheckBox *tension = m_window->findChild<QCheckBox *>("checkBox_3");
    m_answerer->enqueue(ModalAnswerer::acceptDouble(10));
    tension->setChecked(true);
    tension->setChecked(false);
    // The second question is cancelled: the tension view comes on all the same and goes on with
    // the 78.5398 mm2 accepted before.
    m_answerer->enqueue(ModalAnswerer::reject());
    tension->setChecked(true);
    QCOMPARE(m_answerer->answered(), 2);
    QVERIFY(m_window->jannitys);
    QCOMPARE(m_window->findChild<QLabel *>("label_4")->text(), QString("MPa"));
    QVERIFY(qAbs(m_window->cross_section - 78.5398) < 1e-4);
    pin(Bench::ForceSymbol, 1000);
    recordRows(1);
    QCOMPARE(m_window->findChild<QLCDNumber *>("lcd_current_force")->value(), 12.73);
}

// Whether the read-out shows text: its picture is unchanged when text is displayed.
QString TestMainWindow::lcdPicture(QLCDNumber *lcd, const QString &text)
{
    // The picture has to be taken before display() changes the read-out. Pictures are compared
    // because QLCDNumber gives 0 as the value of a text that is not a number.
    const QImage shown = rendered(lcd);
    // The text stays on the read-out afterwards, so a later call compares with this text and not
    // with what the window had shown.
    lcd->display(text);
    return rendered(lcd) == shown ? text : QString("something else");
}

void TestMainWindow::tensionWithoutDiameter()
{
    pin(Bench::ForceSymbol, 500);
    recordRows(1);
    // The question is cancelled before any area was ever accepted, unlike in
    // cancelledDiameterKeepsLastArea(), so there is nothing to fall back on.
    m_answerer->enqueue(ModalAnswerer::reject());
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(true);
    QVERIFY(m_window->jannitys);
    recordRows(1);

    // No accepted area: no number on the read-outs, none in the series.
    QLCDNumber *current = m_window->findChild<QLCDNumber *>("lcd_current_force");
    QLCDNumber *maximum = m_window->findChild<QLCDNumber *>("lcd_max_force");
    QCOMPARE(lcdPicture(current, "----"), QString("----"));
    QCOMPARE(lcdPicture(maximum, "----"), QString("----"));
    // The counter-check: another text has to give another picture, or the two comparisons above
    // would prove nothing.
    QCOMPARE(lcdPicture(current, "0"), QString("something else"));
    QCOMPARE(m_window->tension.size(), m_window->force.size());
    // At least one row from before the tension view and one from within it; both kinds have to
    // hold NaN, not zero or infinity.
    QVERIFY(m_window->tension.size() >= 2);
    for (double value : m_window->tension)
        QVERIFY(std::isnan(value));
    // The curve has nothing to scale to and draws nothing.
    QVERIFY(m_window->force_curve->boundingRect().width() < 0);

    // Once a diameter is accepted, the next rows carry tension values.
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(false);
    m_answerer->enqueue(ModalAnswerer::acceptDouble(10));
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(true);
    const int before = m_window->force.size();
    recordRows(1);
    const int row = lastReadRow();
    QVERIFY(row >= before);
    // 500 N / 78.5398 mm2 = 6.3662 MPa, which the read-out rounds to 6.37.
    QVERIFY(qAbs(m_window->tension.at(row) - 6.3662) < 1e-4);
    QCOMPARE(current->value(), 6.37);
    // The earlier rows stay NaN and do not count for the bounds. The new ones all have the same
    // tension, so the bounds are a flat line at 6.3662.
    const QRectF bounds = m_window->force_curve->boundingRect();
    QVERIFY(qAbs(bounds.top() - 6.3662) < 1e-4);
    QCOMPARE(bounds.height(), 0.0);
}
void TestMainWindow::exportDataFromMenu()
{
    // Three runs follow, each adding one thing: a force of 5, then a force of 9, which is the
    // maximum, then the external sensor. They can be told apart in the file by their values.
    pin(Bench::ForceSymbol, 5);
    pin(Bench::StretchSymbol, 0);
    recordRows(1);
    pin(Bench::ForceSymbol, 9);
    recordRows(1);
    // Tension is switched on but no area is accepted, so its column has to be in the file and stay
    // empty.
    m_answerer->enqueue(ModalAnswerer::reject());
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(true);
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "extsensorconnected", Q_ARG(bool, true)));
    pin(Bench::ForceExtSymbol, 3);
    recordRows(1);

    const QString path = m_dir->filePath("run.txt");
    m_answerer->enqueue(ModalAnswerer::acceptFile(path));
    m_window->findChild<QAction *>("actionExport_data")->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    // The file ends with a line break, so splitting leaves an empty piece at the end. A file
    // without the last break would fail here.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), m_window->force.size() + 1);
    QCOMPARE(lines.takeFirst(), QByteArray("Force[N];ExtForce[N];Tension[MPa];Stretch[mm];MaxForce[N]\r"));
    QVERIFY2(lines.first().endsWith(";9\r"), lines.first().constData());
    // Only the first row carries the maximum force. Its three characters ";9\r" are cut and the
    // '\r' is put back, so "5;;;0;9\r" becomes "5;;;0\r" and can be compared like the other rows.
    lines.first().chop(3);
    lines.first().append('\r');
    // The three runs in order; external values only from the third, tension
    // empty (no area yet), a slot not served in time empty throughout.
    const QList<QByteArray> kinds = {"5;;;0\r", "9;;;0\r", "9;3;;0\r"};
    int kind = 0;
    for (const QByteArray &line : lines) {
        if (line == ";;;\r")
            continue;
        // The position only moves forward, so a line of an earlier run after one of a later run
        // finds no match and fails. Lines of the same run leave it where it is.
        while (kind < kinds.size() && line != kinds[kind])
            ++kind;
        QVERIFY2(kind < kinds.size(), line.constData());
    }
    QVERIFY(lines.contains(kinds[0]));
    QVERIFY(lines.contains(kinds[2]));
}
void TestMainWindow::exportGraph_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<QByteArray>("format");
    // The length is given with the bytes, so the comparison reads just these first bytes of the
    // file.
    QTest::newRow("png") << "graph.png" << QByteArray("\x89PNG", 4) << QByteArray("png");
    QTest::newRow("jpeg") << "graph.jpeg" << QByteArray("\xFF\xD8\xFF", 3) << QByteArray("jpeg");
    QTest::newRow("jpg") << "graph.jpg" << QByteArray("\xFF\xD8\xFF", 3) << QByteArray("jpeg");
}

void TestMainWindow::exportGraph()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, magic);
    QFETCH(QByteArray, format);

    // A window far larger than the picture: the exported file has to keep its 800 by 680 pixels
    // whatever size the plot has on the screen.
    m_window->resize(1600, 900);
    pin(Bench::ForceSymbol, 100);
    recordRows(1);
    const QString path = m_dir->filePath(fileName);
    QStringList boxes;
    m_answerer->enqueue(ModalAnswerer::acceptFile(path));
    // A spare answer: no box is expected, but one that came would be noted in the list and closed
    // instead of blocking the test.
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    m_window->findChild<QAction *>("actionExport_graph")->trigger();
    QCOMPARE(m_answerer->answered(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read from the raw file, so it is the content that decides and not the suffix of the name.
    QCOMPARE(file.read(magic.size()), magic);
    file.close();
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), QSize(800, 680));
    QVERIFY(boxes.isEmpty());
}

void TestMainWindow::exportGraphFileName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("no suffix, png filter") << "graph" << "*.png" << "graph.png" << QByteArray("png");
    QTest::newRow("no suffix, jpeg filter") << "graph" << "*.jpeg" << "graph.jpeg" << QByteArray("jpeg");
    // The typed suffix decides, not the filter.
    QTest::newRow("png typed, jpeg filter") << "graph.png" << "*.jpeg" << "graph.png" << QByteArray("png");
    // The dot in the folder's name is no suffix. A search for the last dot in the whole path would
    // leave the file without .png.
    QTest::newRow("dotted folder") << "run.d/graph" << "*.png" << "run.d/graph.png" << QByteArray("png");
}

void TestMainWindow::exportGraphFileName()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, format);
    // Made for every row, as the file dialog and the export need an existing folder for the dotted
    // case.
    QVERIFY(QDir(m_dir->path()).mkpath("run.d"));
    QStringList boxes;
    m_answerer->enqueue(acceptFileWithFilter(m_dir->filePath(typed), filter));
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    m_window->findChild<QAction *>("actionExport_graph")->trigger();
    QCOMPARE(m_answerer->answered(), 1);
    QVERIFY(boxes.isEmpty());
    QImageReader reader(m_dir->filePath(written));
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), QSize(800, 680));
    // The file must exist only under the completed name, with nothing left under the one typed.
    if (written != typed)
        QVERIFY(!QFileInfo::exists(m_dir->filePath(typed)));
}

void TestMainWindow::exportGraphSuffixedNameAsksBeforeReplacing()
{
    const QString existing = m_dir->filePath("graph.png");
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    QStringList questions;
    // The typed name itself does not exist; only the name with its added suffix does. The question
    // about replacing therefore has to come after the suffix is added.
    m_answerer->enqueue(acceptFileWithFilter(m_dir->filePath("graph"), "*.png"));
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&questions, QMessageBox::No));
    // Cancels the file dialog, should it still be open or come back after the No.
    m_answerer->enqueue(ModalAnswerer::reject());
    m_window->findChild<QAction *>("actionExport_graph")->trigger();
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().contains("graph.png already exists"), qPrintable(questions.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept"));
}

void TestMainWindow::exportGraphUnknownSuffixOrCancel()
{
    // The typed name has a suffix, but of no picture format. The export has to refuse it and name
    // the path, not choose a format by itself.
    const QString path = m_dir->filePath("graph.v2");
    QStringList boxes;
    m_answerer->enqueue(ModalAnswerer::acceptFile(path));
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    m_window->findChild<QAction *>("actionExport_graph")->trigger();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith("Export File: "), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(path), qPrintable(boxes.first()));

    // A cancelled dialog stays silent.
    boxes.clear();
    m_answerer->enqueue(ModalAnswerer::reject());
    m_answerer->enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    m_window->findChild<QAction *>("actionExport_graph")->trigger();
    QVERIFY(boxes.isEmpty());
    // Looks for every name beginning with graph, so a file such as graph.v2.png from the refused
    // export would be found as well.
    QVERIFY(QDir(m_dir->path()).entryList({"graph*"}, QDir::Files).isEmpty());
}

void TestMainWindow::exportDataAddsSuffix()
{
    recordRows(1);
    m_answerer->enqueue(ModalAnswerer::acceptFile(m_dir->filePath("run")));
    m_window->findChild<QAction *>("actionExport_data")->trigger();
    QCOMPARE(m_answerer->answered(), 1);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("run")));
    QFile file(m_dir->filePath("run.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Tension was never switched on and the external sensor never read, so their columns are
    // missing here, unlike in exportDataFromMenu().
    QCOMPARE(file.readLine(), QByteArray("Force[N];Stretch[mm];MaxForce[N]\r\n"));
}

void TestMainWindow::aboutBox()
{
    QString title;
    QString text;
    bool hasIcon = false;
    // The box is closed from within the handler, so its title, text and icon have to be copied out
    // before the click.
    m_answerer->enqueue([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        hasIcon = !box->iconPixmap().isNull();
        box->button(QMessageBox::Ok)->click();
    });
    m_window->findChild<QAction *>("actionAbout")->trigger();
    QCOMPARE(m_answerer->answered(), 1);
    QCOMPARE(title, QString("Information"));
    QVERIFY2(text.endsWith("\n\nVersion: 0.0.6 \n"), qPrintable(text));
    // No "../logo.png" beside the test's working directory.
    QVERIFY(!hasIcon);
}

void TestMainWindow::statusBarShowsLinkState()
{
    auto *status = m_window->findChild<QLabel *>("linkStatus");
    QVERIFY(status);
    QCOMPARE(status->text(), m_window->ads_object->linkStatusText());
    // This returns only after a row with a reading, so the link has worked by the time the text is
    // checked.
    recordRows(1);
    QTRY_VERIFY2(status->text().endsWith(" connected"), qPrintable(status->text()));

    simulator().setForcedError(0x745);
    // No row can hold a reading while every request fails, so the wait goes by the number of rows
    // alone.
    recordRows(3, false);
    QTRY_VERIFY(!m_window->ads_object->isLinkUp());
    QCOMPARE(status->text(), m_window->ads_object->linkStatusText());
    QVERIFY2(!status->text().endsWith(" connected"), qPrintable(status->text()));
}
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
