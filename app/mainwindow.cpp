/*
 * Runs the operator's window: shows the session's measurement columns as live curves and
 * read-outs, and turns menus, toggles and dialogs into calls on the session. While setReading()
 * keeps the timer going, drawgraph() takes the new rows from m_session on each tick, sets the
 * read-outs, points the curves at the columns and refreshes the plot. The toggles leave flags such
 * as timeonx and jannitys, which the next tick and the exports read. Calibration values travel
 * from the link and the dialogs through writesettings() to the session, and from there back to the
 * opened dialogs.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "accountsmenu.h"
#include "ads.h"
#include "applicationidentity.h"
#include "archiveconfig.h"
#include "benchsession.h"
#include "cachedlabelscaledraw.h"
#include "dataexport.h"
#include "fittedform.h"
#include "force_kalibration.h"
#include "keptframestyle.h"
#include "lcdreadout.h"
#include "linkdialogs.h"
#include "livecurve.h"
#include "liveplotcanvas.h"
#include "liveplotrefresher.h"
#include "liveresults.h"
#include "messageboxprompts.h"
#include "mnemonics.h"
#include "optionmanager.h"
#include "resultsmenu.h"
#include "savefiledialog.h"
#include "sensor_test.h"
#include "settings.h"
#include "seriesactions.h"
#include "testactions.h"
#include "testrecord.h"
#include "testrecorder.h"
#include "textlabelpaintfilter.h"
#include "windowlook.h"

#include <QCloseEvent>
#include <QDir>
#include <QImageWriter>
#include <QInputDialog>
#include <QLCDNumber>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QShortcut>
#include <QStyleFactory>
#include <QTimer>

#include <qwt_legend.h>
#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_widget.h>

#include <optional>

namespace {

// Period of the timer behind drawgraph(): 1000 / 20 gives about 50 ticks a second.
constexpr int TickIntervalMs = 20;
constexpr QSize ExportedGraphSize(800, 680);
// Shown instead of a tension while no diameter has been accepted.
const char NoTensionText[] = "----";

}

// Members are initialised in the order the class declares them, not in this list's order, so
// m_session has to be declared ahead of everything here that reads it. The body depends on its
// order too: m_fit comes before initQwt(), which places the plot with it; the plot comes before
// ResultsMenu, which is handed it; and m_accounts comes before the action objects get its user.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      m_session(new BenchSession(QDir::currentPath(), ApplicationIdentity::version())),
      ads_object(m_session->link()), settings_object(m_session->store()), exporter(nullptr),
      plot(nullptr), force_curve(nullptr), force_ext_curve(nullptr), stretch_curve(nullptr),
      grid(nullptr), picker(nullptr), force(m_session->recording().force),
      stretch(m_session->recording().stretch), force_ext(m_session->recording().force_ext),
      time(m_session->recording().time), tension(m_session->recording().tension),
      sample_time(m_session->recording().sample_time), timer(nullptr), forcekalib_opened(false),
      sensortest_opened(false), graph_running(false), extsensor(false), extforce_on(false),
      timeonx(false), jannitys(false), stretchincluded(false),
      maxforce(m_session->recording().maxforce), cross_section(m_session->crossSection()),
      ui(new Ui::MainWindow), m_fit(nullptr), m_prompts(new MessageBoxPrompts), m_linkDialogs(nullptr),
      m_optionManager(new OptionManager), m_linkStatus(nullptr), m_notRecorded(nullptr),
      m_plotRefresher(nullptr),
      m_resultsMenu(nullptr), m_testActions(nullptr), m_accounts(nullptr), m_archiveStatus(nullptr)
{
    // Also connects slots such as on_pB_startGraph_clicked() by their names, so renaming a widget
    // in the form cuts its slot off without a compile error.
    ui->setupUi(this);
    setWindowTitle(tr("Tensimo"));
    // size() is still the one setupUi() gave the window; main() maximizes it only after the
    // constructor.
    m_fit = new FittedForm(this, ui->centralwidget, size());

    // The read-outs repaint on every tick, and Qt strokes their frames slowly.
    if (QStyle *base = QStyleFactory::create(style()->objectName())) {
        auto *readoutStyle = new KeptFrameStyle(base);
        // QWidget::setStyle() takes no ownership, so the window becomes the parent of the one
        // style that the three read-outs share.
        readoutStyle->setParent(this);
        for (QLCDNumber *lcd : {ui->lcd_current_force, ui->lcd_max_force, ui->lcd_current_stretch})
            lcd->setStyle(readoutStyle);
    }
    // Each title overlaps its read-out by a row.
    auto *titlePaint = new TextLabelPaintFilter(this);
    for (QLabel *title : {ui->label, ui->label_2, ui->label_6})
        titlePaint->watch(title);

    // Read from the current directory. A file that cannot be loaded gives a null pixmap of width
    // 0, and the label is then fixed to that width.
    const QPixmap logo = QPixmap(QStringLiteral("logo2.jpg"))
                             .scaledToHeight(ui->label_8->height(), Qt::FastTransformation);
    ui->label_8->setPixmap(logo);
    ui->label_8->setFrameStyle(QFrame::Box);
    ui->label_8->setFixedWidth(logo.width());

    // The session opened the link and the store and put the stored constants in force.
    m_linkDialogs = new LinkDialogs(ads_object);
    // The link, the store and the exporter keep using these hosts, so the destructor deletes the
    // hosts only after the exporter and the session.
    ads_object->setPrompts(m_prompts);
    ads_object->setDialogHost(m_linkDialogs);
    settings_object->setPrompts(m_prompts);
    settings_object->setOptionsHost(m_optionManager);
    exporter = new dataexport(nullptr);
    exporter->setPrompts(m_prompts);

    version = ApplicationIdentity::version();

    timer = new QTimer(this);
    // Coarse timers may fire up to 5 % late; the time axis assumes 20 ms.
    timer->setTimerType(Qt::PreciseTimer);

    // Creates the plot, the three curves and m_plotRefresher; nothing that touches them may run
    // earlier.
    initQwt();

    WindowLook::applyBaseColour(this);
    updateGradient();

    // The stretch curve is fed only against time, so its toggle stays hidden until
    // on_checkBox_2_toggled() puts time on the x axis.
    ui->cB_stretch_curve->hide();

    // Keys for what an operator does all day; the Tab order follows the panel
    // from top to bottom.
    ui->actionExit->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q));
    ui->actionExport_data->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_E));
    ui->actionExport_test_all_channels->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_E));
    ui->actionTests->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_T));
    auto *startStop = new QShortcut(QKeySequence(Qt::Key_F5), this);
    startStop->setObjectName(QStringLiteral("startStopShortcut"));
    // F5 clicks the button itself and so passes the same refusals and questions as the mouse;
    // click() does nothing while the button is disabled.
    connect(startStop, &QShortcut::activated, ui->pB_startGraph, &QPushButton::click);
    // F10 opens the first menu, as on the desktops the bench PCs run.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // value(0) gives a null action, not a failed index, if the menu bar is empty.
    connect(menuKey, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(menuBar()->actions().value(0)); });
    // Each call places its second widget directly after its first, so the pairs have to form one
    // chain and be given in that order.
    QWidget::setTabOrder(ui->cB_autozoom, ui->checkBox_3);
    QWidget::setTabOrder(ui->checkBox_3, ui->checkBox);
    QWidget::setTabOrder(ui->checkBox, ui->checkBox_2);
    QWidget::setTabOrder(ui->checkBox_2, ui->cB_stretch_curve);
    QWidget::setTabOrder(ui->cB_stretch_curve, ui->pB_startGraph);
    QWidget::setTabOrder(ui->pB_startGraph, ui->pB_clearData);

    // Connections written with SIGNAL and SLOT are matched as text at run time: a renamed slot or
    // changed parameter list compiles, and shows up only as a warning when the window is built.
    connect(ui->actionAbout, SIGNAL(triggered()), this, SLOT(openAbout()));
    connect(ui->actionExit, SIGNAL(triggered()), this, SLOT(close()));
    connect(ui->actionSensor_test, SIGNAL(triggered()), ads_object, SLOT(startSensortest()));
    connect(ui->actionExternal_force_sensor_calibration, SIGNAL(triggered()), ads_object,
            SLOT(startforcekalib()));
    connect(ui->actionExport_graph, SIGNAL(triggered()), this, SLOT(export_graph()));
    connect(ui->actionExport_data, SIGNAL(triggered()), this, SLOT(export_data()));
    connect(ui->actionOptions, SIGNAL(triggered()), settings_object, SLOT(openoptions()));
    connect(ui->actionSensor_alignment, SIGNAL(triggered()), ads_object,
            SLOT(sensoralignment()));
    // The dialogs' own signals are connected in these two slots, once ads_object reports that the
    // dialog has started.
    connect(ads_object, SIGNAL(sensorteststarted()), this, SLOT(makesensortestconnections()));
    connect(ads_object, SIGNAL(forcekalibstarted()), this, SLOT(makeforcekalibconnections()));
    // Zero points found by the link take the same way into the store as the factors the dialogs
    // send.
    connect(ads_object, SIGNAL(sendforceextzeropoints(QString,double)), this,
            SLOT(writesettings(QString,double)));
    connect(ads_object, SIGNAL(sendforcezeropoints(QString,double)), this,
            SLOT(writesettings(QString,double)));
    connect(ads_object, SIGNAL(sendstretchzeropoints(QString,double)), this,
            SLOT(writesettings(QString,double)));
    // Connected once here, while setReading() starts and stops the timer, so no tick comes before
    // a run.
    connect(timer, SIGNAL(timeout()), this, SLOT(drawgraph()));

    TestRecorder *testRecorder = m_session->recorder();
    m_testActions = new TestActions(testRecorder, this);
    m_seriesActions = new SeriesActions(m_session, this, this);
    connect(ui->actionSpecimen, &QAction::triggered, m_seriesActions, &SeriesActions::editSpecimen);
    connect(ui->actionTests, &QAction::triggered, m_testActions, &TestActions::showTests);
    connect(ui->actionExport_test_all_channels, &QAction::triggered, this,
            &MainWindow::export_test);
    connect(m_testActions, &TestActions::recoveredTestOpened, this,
            &MainWindow::showRecoveredTest);

    // The series after the archive's entries; the results' entries end the menu.
    auto *seriesAction = new QAction(tr("Series..."), this);
    seriesAction->setObjectName(QStringLiteral("actionSeries"));
    ui->menuTest->addAction(seriesAction);
    connect(seriesAction, &QAction::triggered, m_seriesActions, &SeriesActions::showSeries);
    auto *methodsAction = new QAction(tr("Methods..."), this);
    methodsAction->setObjectName(QStringLiteral("actionMethods"));
    ui->menuTest->addAction(methodsAction);
    connect(methodsAction, &QAction::triggered, m_seriesActions, &SeriesActions::showMethods);
    m_resultsMenu = new ResultsMenu(this, ui->menuTest, plot, m_session->liveResults(), version);
    // Queued: the stop drains the reader, which must not happen inside a tick.
    connect(m_resultsMenu, &ResultsMenu::stopRequested, this, [this] {
        // The queued call may arrive after the operator has already stopped the run. The slot is a
        // toggle, so without this check it would start a new one.
        if (graph_running)
            on_pB_startGraph_clicked();
    }, Qt::QueuedConnection);
    // The results follow the options of the session's method.
    connect(m_session, &BenchSession::methodChanged, this, &MainWindow::followMethod);

    // Between the read-outs and the toggles.
    m_notRecorded = new QLabel(tr("Live, not recorded"), ui->centralwidget);
    m_notRecorded->setObjectName(QStringLiteral("readoutsNotRecorded"));
    m_notRecorded->setGeometry(30, 201, 170, 18);
    // The signal's bool goes straight to setHidden(): the label goes away on true and comes back
    // on false. It starts visible, as no run is on yet.
    connect(m_session, &BenchSession::readingChanged, m_notRecorded, &QLabel::setHidden);
    connect(m_session, &BenchSession::idleReadingChanged, this, &MainWindow::showIdleReadings);

    m_accounts = new AccountsMenu(this, m_session,
                                  {ui->actionOptions, ui->actionExternal_force_sensor_calibration});
    // A locked method asks for the option manager's password.
    m_testActions->setUser(&m_accounts->user());
    m_seriesActions->setMethodGates(&m_accounts->user(), [this] {
        return settings_object->passwordmanager.askadminpassword();
    });
    connect(m_seriesActions, &SeriesActions::methodChanged, this,
            [this](const QString &name, const QString &action, const QString &value) {
                m_accounts->audit(AuditEntry::Method, name, action, QString(), value);
            });

    // Readings computed from stale raw values must not pass for live ones.
    m_linkStatus = new QLabel(ui->statusBar);
    m_linkStatus->setObjectName(QStringLiteral("linkStatus"));
    // The stretch factor of 1 gives the link's text all spare width; the archive and saved-file
    // labels added later keep their natural width to its right.
    ui->statusBar->addWidget(m_linkStatus, 1);
    connect(ads_object, SIGNAL(linkStateChanged()), this, SLOT(showLinkStatus()));
    // The signal tells only of changes, so the state the link already has is shown by hand once.
    showLinkStatus();

    m_archiveStatus = new QLabel(testRecorder->whereKept(), ui->statusBar);
    m_archiveStatus->setObjectName(QStringLiteral("archiveStatus"));
    ui->statusBar->addWidget(m_archiveStatus);
    connect(testRecorder, &TestRecorder::whereKeptChanged, m_archiveStatus, &QLabel::setText);
    // The archive's own words stay a hover away.
    connect(testRecorder, &TestRecorder::whereKeptChanged, m_archiveStatus,
            [this] { m_archiveStatus->setToolTip(recorder()->whereKeptDetail()); });
    // The last file saved, until the next one.
    m_savedFile = new QLabel(ui->statusBar);
    m_savedFile->setObjectName(QStringLiteral("savedFile"));
    ui->statusBar->addWidget(m_savedFile);
    connect(exporter, &dataexport::exported, this, &MainWindow::showSaved);
    // This export reports its failures through the same signal, hence the check before the status
    // bar claims a saved file.
    connect(m_testActions, &TestActions::allChannelsExported, this, [this](const QString &fileName, bool ok) {
        if (ok)
            showSaved(fileName);
    });
    connect(m_resultsMenu, &ResultsMenu::reportSaved, this, &MainWindow::showSaved);

    // Every menu is built now, the results' entries too.
    Mnemonics::assign(ui->menubar);
    m_fit->update();
    // Once the window is up: a refused archive.ini is said, not only in the
    // status bar, and a recording a crash left open is offered.
    const QString archiveProblem = testRecorder->configProblem();
    if (!archiveProblem.isEmpty())
        QTimer::singleShot(0, this, [this, archiveProblem] {
            QMessageBox box(QMessageBox::Warning, tr("Archive"),
                            tr("\"%1\" is not used: %2\nTests are kept in %3 on this bench only.")
                                .arg(QLatin1String(ArchiveConfig::IniFileName), archiveProblem,
                                     recorder()->config().localLabel()));
            box.exec();
        });
    // Zero-delay calls wait for the event loop, so these run after the constructor and after
    // main() has shown the window, when every member they may use is set.
    QTimer::singleShot(0, m_testActions, &TestActions::offerRecovery);
    QTimer::singleShot(0, m_testActions, &TestActions::carryOverLastSpecimen);
    QTimer::singleShot(0, m_seriesActions, &SeriesActions::takeDefaultMethod);
}

// Lays a method over the current result settings: options and stopAtBreak are replaced, the lab
// name only if the method brings one, and whatever else the settings hold stays. The menu hears of
// the method even when its id is 0, which stands for no method.
void MainWindow::followMethod(const TestMethod &method)
{
    m_resultsMenu->setMethod(method);
    // Without a method the bench keeps the options of "results.ini".
    if (method.id == 0)
        return;
    ResultSettings settings = m_resultsMenu->settings();
    settings.options = method.options;
    settings.stopAtBreak = method.stopAtBreak;
    if (!method.reportLab.isEmpty())
        settings.labName = method.reportLab;
    m_resultsMenu->applySettings(settings);
}

// force_curve is attached in initQwt() and never detached, so the plot deletes it. The other two
// are attached only while their toggles are on, and a detached curve has no plot to delete it.
// ads_object and settings_object come from the session and are not deleted here.
MainWindow::~MainWindow()
{
    // The plot deletes the curves attached to it; the others are ours.
    for (LiveCurve *curve : {force_ext_curve, stretch_curve})
        if (!curve->plot())
            delete curve;
    // The results read the session's columns: they go before the columns do.
    delete m_resultsMenu;
    delete exporter;
    delete m_session;
    delete m_linkDialogs;
    delete m_optionManager;
    delete m_prompts;
    delete ui;
}

TestRecorder *MainWindow::recorder() const
{
    return m_session->recorder();
}

// Common end of the zero-point signals and of the factors sent by both dialogs. If
// storeCalibration() returns false, the opened dialogs keep the values they show.
void MainWindow::writesettings(QString avain, double arvo)
{
    if (m_session->storeCalibration(avain, arvo))
        reloadsettings();
}

// Runs on each timer tick and once more from setReading() when a run stops. With no new rows it
// leaves read-outs, curves and scales untouched, which spares a redraw.
void MainWindow::drawgraph()
{
    if (m_session->takeRows() == 0)
        return;
    showNewestReadings();

    // The same condition as in updateExternalWanted(). With only extsensor set the curve is fed
    // although it may be detached, so it has its samples when the toggle attaches it.
    const bool readExternal = extsensor || extforce_on;
    // The columns are chosen afresh on each tick, so a change of axis or unit reaches the curves
    // with the next rows taken.
    const ColumnReader forceY = jannitys ? ColumnReader(&tension) : ColumnReader(&force);
    const ColumnReader x = timeonx ? ColumnReader(&time) : ColumnReader(&stretch);
    force_curve->follow(x, forceY);
    if (readExternal)
        force_ext_curve->follow(x, &force_ext);
    // Against stretch on the x axis this curve would be a plain diagonal, so it is fed only while
    // time is there.
    if (timeonx && stretchincluded)
        stretch_curve->follow(&time, &stretch);
    // Autoscale first, so a tick redraws the plot once, not once per axis.
    if (ui->cB_autozoom->isChecked())
        m_plotRefresher->autoScaleLeftAndBottom();
    m_plotRefresher->refresh();
}

void MainWindow::showNewestReadings()
{
    // Only a tick's newest values can be seen, so the read-outs are set
    // once per tick. They keep the last good value; the status bar says it
    // is not live. (A missing force leaves the maximum as it was.)
    if (const std::optional<double> newest = m_session->newestForce())
        showForceReadings(*newest);
    if (const std::optional<double> newest = m_session->newestStretch())
        LcdReadout::show(ui->lcd_current_stretch, *newest, LcdReadout::MillimetreDecimals);
}

// Counterpart of showNewestReadings() for the time between runs. It gives way while the session
// reads, so the two do not write the read-outs in turn.
void MainWindow::showIdleReadings()
{
    if (m_session->isReading())
        return;
    // Inside these two conditions the local force and stretch hide the column members of the same
    // names.
    if (const std::optional<double> force = m_session->idleForce())
        showForceReadings(*force);
    if (const std::optional<double> stretch = m_session->idleStretch())
        LcdReadout::show(ui->lcd_current_stretch, *stretch, LcdReadout::MillimetreDecimals);
}

void MainWindow::openAbout()
{
    QMessageBox box;
    box.setWindowTitle(tr("Information"));
    box.setText(tr("Tensimo, the operator's program of the tensile testing bench.\n"
                   "Made by the Tensimo developers.\n"
                   "\n"
                   "Version: %1 \n")
                    .arg(version));
    // One level above the current directory. If the picture cannot be read the pixmap is null and
    // the box simply has no icon.
    box.setIconPixmap(QPixmap(QStringLiteral("../logo.png")));
    box.exec();
}

// Refreshes the factor in dialogs opened earlier. The two flags are set at the first start and not
// cleared again here, so the dialog pointers have to stay valid after a dialog is closed.
void MainWindow::reloadsettings()
{
    // The session has put the multipliers in force; the dialogs opened last show them.
    const CalibrationConstants &calibration = m_session->calibration();
    if (forcekalib_opened)
        m_linkDialogs->forcekalib_dialog->kerroin = calibration.external_kerroin;
    if (sensortest_opened)
        m_linkDialogs->sensortest_dialog->external_kerroin = calibration.external_kerroin;
}

// Runs at each start of the sensor test: hands the dialog the constants in force, then connects
// it. It counts on a fresh dialog each time, because connecting the same object twice would
// deliver each of its signals twice.
void MainWindow::makesensortestconnections()
{
    sensortest_opened = true;
    sensor_test *dialog = m_linkDialogs->sensortest_dialog;
    const CalibrationConstants &calibration = m_session->calibration();
    dialog->external_kerroin = calibration.external_kerroin;
    dialog->internal_kerroin = calibration.internal_kerroin;
    dialog->kulmakerroin = calibration.kulmakerroin;
    dialog->kohdistus_arvo = calibration.kohdistus_arvo;
    connect(dialog, SIGNAL(sendinternalforcekerroin(QString,double)), this,
            SLOT(writesettings(QString,double)));
    connect(dialog, SIGNAL(extsensorconnected(bool)), this, SLOT(extsensorconnected(bool)));
    connect(dialog, SIGNAL(logaadataa()), this, SLOT(export_data()));
    connect(dialog, SIGNAL(loggingonoff(bool)), this, SLOT(startsensortesttimer(bool)));
}

// Hands over the factor in force before displaykerroin() is called. What the dialog sends back
// splits: the factor goes through writesettings() into the store, while the weight goes directly
// to the link.
void MainWindow::makeforcekalibconnections()
{
    forcekalib_opened = true;
    force_kalibration *dialog = m_linkDialogs->forcekalib_dialog;
    dialog->kerroin = m_session->calibration().external_kerroin;
    dialog->displaykerroin();
    connect(dialog, SIGNAL(sendKerroin(QString,double)), this,
            SLOT(writesettings(QString,double)));
    connect(dialog, SIGNAL(sendweight(int)), ads_object, SLOT(force_ext_kalib(int)));
}

// Remembers whether the sensor test has an external sensor; export_data() passes the same flag on.
void MainWindow::extsensorconnected(bool trol)
{
    extsensor = trol;
    updateExternalWanted();
}

// Two users share the external channel, the sensor test and the graph's toggle. It stays wanted
// until both have let go, so both have to come through here after changing their flag.
void MainWindow::updateExternalWanted()
{
    m_session->setExternalWanted(extsensor || extforce_on);
}

// Shared by the graph and the sensor test's log. On a stop the order matters: the session ends
// reading first, then the timer stops, and the direct drawgraph() takes the rows still waiting.
// Without that last call the end of the run would be missing from the curves and read-outs.
void MainWindow::setReading(bool on)
{
    if (on) {
        // Already reading (the graph and the sensor test's log share the
        // timer): the run goes on.
        m_session->startReading();
        // Starting a timer that already runs just begins its interval anew; there are never two
        // ticks per interval.
        timer->start(TickIntervalMs);
    } else {
        // The slots read up to now still become rows.
        m_session->stopReading();
        timer->stop();
        drawgraph();
    }
}

// A toggle, reached from the button, from F5 and from the results' stop request. A start has two
// gates: a refusal from the session is final, while the losses named by startDespiteLoss() may be
// accepted. Both come before anything is changed, so a declined start leaves no trace.
void MainWindow::on_pB_startGraph_clicked()
{
    if (!graph_running) {
        const QString refusal = m_session->recordingRefusal();
        if (!refusal.isEmpty()) {
            QMessageBox box(QMessageBox::Critical, tr("Start Graph"), refusal);
            box.exec();
            return;
        }
        if (!startDespiteLoss())
            return;
        setReading(true);
        plot->setAutoReplot(true);
        graph_running = true;
        ui->pB_startGraph->setText(tr("Stop Graph"));
        m_session->setRecording(true);
    } else {
        // Reading stops before recording does, so the rows taken by the final drawgraph() are
        // still handled with recording on.
        setReading(false);
        plot->setAutoReplot(false);
        graph_running = false;
        ui->pB_startGraph->setText(tr("Start Graph"));
        m_session->setRecording(false);
    }
}

// Returns true if the window may close: at once when nothing waits to be written, otherwise as the
// operator answers.
bool MainWindow::exitDespiteLoss()
{
    const QString reason = recorder()->unwrittenReason();
    if (reason.isEmpty())
        return true;
    // The row count is filled in first and the free text last, so a "%1" inside the reason is not
    // taken for a place to fill.
    return m_prompts->confirm(
        tr("Exit"),
        tr("Tests that the archive could not take yet wait in memory (%1 rows):\n%2\n\n"
           "They are lost if the program ends now; once the archive takes them again they are "
           "written on their own.")
                .arg(recorder()->rowsUnwritten())
                .arg(reason)
            + QStringLiteral("\n\n") + tr("Exit anyway?"));
}

// The flag has to be set first, because close() runs closeEvent() before it returns.
void MainWindow::closeFromOutside()
{
    m_closingFromOutside = true;
    close();
}

// Ignoring the event keeps the window open and the program running. The flag is tested first, so
// no question box appears when the request came from outside.
void MainWindow::closeEvent(QCloseEvent *event)
{
    // Asked from outside (a signal, the session ending) there is nobody to ask.
    if (!m_closingFromOutside && !exitDespiteLoss()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Collects the reasons first so that the operator answers one question even if both the link and
// the archive are down. With no reason the start goes ahead unasked.
bool MainWindow::startDespiteLoss()
{
    // A test of empty rows, or one that is not kept, is lost work: ask first,
    // and say where to mend it.
    const QDir here = QDir::current();
    QStringList reasons;
    if (!ads_object->isLinkUp())
        reasons << tr("The PLC has not answered.\n%1\nIts address is set in \"%2\".")
                       .arg(ads_object->linkStatusText(),
                            QDir::toNativeSeparators(here.absoluteFilePath(QStringLiteral("ads.ini"))));
    const QString lost = recorder()->lossReason();
    if (!lost.isEmpty())
        reasons << tr("The test will not be kept.\n%1\nThe archive is set in \"%2\".")
                       .arg(lost, QDir::toNativeSeparators(here.absoluteFilePath(
                                      QLatin1String(ArchiveConfig::IniFileName))));
    if (reasons.isEmpty())
        return true;
    return m_prompts->confirm(tr("Start graph"),
                              reasons.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n")
                                  + tr("Record anyway?"));
}

void MainWindow::export_graph()
{
    const QString fileName =
        SaveFileDialog::getSaveFileName(tr("Export File"), tr("*.png;;*.jpeg"), suggestedFileName());
    if (fileName.isEmpty())
        return; // cancelled
    // The picture keeps its size whatever room the window gives the plot.
    const QPixmap picture = m_fit->grabStretching(ExportedGraphSize);
    // No format given: the writer takes it from the file name's suffix.
    QImageWriter writer(fileName);
    // Writing also fails if the suffix names no format the writer supports; errorString() then
    // gives the cause for the box below.
    if (writer.write(picture.toImage())) {
        showSaved(fileName);
        return;
    }
    QMessageBox box(QMessageBox::Critical, tr("Export File"),
                    tr("The graph could not be saved as \"%1\": %2")
                        .arg(fileName, writer.errorString()));
    box.exec();
}

// Shared by the graph, data and all-channels exports, so files saved for one specimen on one day
// are offered matching names.
QString MainWindow::suggestedFileName() const
{
    return SaveFileDialog::suggestedName(m_session->specimen().id, QDate::currentDate());
}

void MainWindow::showSaved(const QString &fileName)
{
    m_savedFile->setText(tr("Saved \"%1\"").arg(QDir::toNativeSeparators(fileName)));
}

// Also called by the sensor test dialog through logaadataa(). The view flags go along with the
// columns, so the exporter knows which view was chosen at that moment.
void MainWindow::export_data()
{
    exporter->setSuggestedName(suggestedFileName());
    exporter->ExporttoFile2(force.toVector(), force_ext.toVector(), stretch.toVector(),
                            time.toVector(), tension.toVector(), maxforce, extsensor, timeonx,
                            stretchincluded, jannitys);
}

// Reads through the same timer as the graph but leaves setRecording() and graph_running alone, so
// the sensor test's log does not count as a started graph.
void MainWindow::startsensortesttimer(bool tick)
{
    setReading(tick);
}

// Builds the plot once, from the constructor. Only the force curve and the grid are attached here;
// the toggles attach the other curves later.
void MainWindow::initQwt()
{
    plot = new QwtPlot(ui->centralwidget);
    // The canvas is replaced before anything is hung on it: the plot deletes the old one, and a
    // panner, magnifier or picker attached to it would go too.
    plot->setCanvas(new LivePlotCanvas);
    // The plot takes ownership of a scale draw, so each axis needs an object of its own.
    for (int axis : {QwtPlot::yLeft, QwtPlot::xBottom, QwtPlot::yRight})
        plot->setAxisScaleDraw(axis, new CachedLabelScaleDraw(plot->axisWidget(axis)->font()));
    plot->show();
    // At its place, down to the status bar, with all the room a larger window has.
    m_fit->stretch(plot, QPoint(200, 50), 800);

    plot->setAxisAutoScale(QwtPlot::yLeft, true);
    plot->setAxisAutoScale(QwtPlot::xBottom, true);
    plot->setAxisAutoScale(QwtPlot::yRight, true);
    plot->enableAxis(QwtPlot::yLeft, true);
    plot->enableAxis(QwtPlot::xBottom, true);
    // The right axis belongs to the stretch curve and appears together with it in
    // on_cB_stretch_curve_toggled().
    plot->enableAxis(QwtPlot::yRight, false);
    plot->setAutoReplot(true);

    force_curve = new LiveCurve(tr("Force"));
    force_curve->setAxes(QwtPlot::xBottom, QwtPlot::yLeft);
    force_ext_curve = new LiveCurve(tr("ForceExt"));
    force_ext_curve->setAxes(QwtPlot::xBottom, QwtPlot::yLeft);
    stretch_curve = new LiveCurve(tr("Stretch"));
    // Millimetres need another scale than the force on the left, hence the right axis for this
    // curve alone.
    stretch_curve->setAxes(QwtPlot::xBottom, QwtPlot::yRight);
    grid = new QwtPlotGrid;

    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
    force_curve->setPen(QPen(Qt::blue, 0));
    force_ext_curve->setPen(QPen(Qt::red, 0));
    stretch_curve->setPen(QPen(Qt::darkGreen, 0));
    force_curve->clearSamples();
    force_ext_curve->clearSamples();
    stretch_curve->clearSamples();
    force_curve->attach(plot);

    grid->setPen(QPen(Qt::black, 0, Qt::DotLine));
    grid->attach(plot);

    plot->insertLegend(new QwtLegend, QwtPlot::RightLegend);

    // The canvas is the parent of both helpers and deletes them, so no pointer is kept.
    new QwtPlotPanner(plot->canvas());
    new QwtPlotMagnifier(plot->canvas());

    plot->setAxisTitle(QwtPlot::xBottom, tr("Stretch[mm]"));
    plot->setAxisTitle(QwtPlot::yLeft, tr("Force[N]"));
    plot->setAxisTitle(QwtPlot::yRight, tr("Stretch[mm]"));

    // The cast gives null for any other class, so the canvas set above has to be a QwtPlotCanvas.
    auto *canvas = qobject_cast<QwtPlotCanvas *>(plot->canvas());
    canvas->setLineWidth(1);
    canvas->setFrameStyle(QFrame::Box | QFrame::Plain);
    canvas->setBorderRadius(15);
    QPalette canvasPalette(Qt::white);
    // A plain frame is drawn in the palette's WindowText colour, so this line colours the rounded
    // border.
    canvasPalette.setColor(QPalette::WindowText, QColor(133, 190, 232));
    canvas->setPalette(canvasPalette);

    // The tracker reads positions on the bottom and left axes; over the stretch curve it still
    // gives left-axis values.
    picker = new QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                               QwtPicker::AlwaysOn, plot->canvas());
    picker->setStateMachine(new QwtPickerClickPointMachine);
    picker->setRubberBandPen(QPen(Qt::red));
    picker->setTrackerPen(QPen(Qt::green));

    m_plotRefresher = new LivePlotRefresher(plot);
}

void MainWindow::updateGradient()
{
    WindowLook::paintGradient(this);
}

// Unchecking leaves the scales as they stand. Checking scales and replots at once, since between
// runs no tick would do it; during a run drawgraph() repeats the scaling.
void MainWindow::on_cB_autozoom_toggled(bool checked)
{
    if (!checked)
        return;
    m_plotRefresher->autoScaleLeftAndBottom();
    plot->replot();
}

// Detaching keeps the curve and its samples, but takes it out of the plot's ownership; the
// destructor allows for that.
void MainWindow::on_checkBox_toggled(bool checked)
{
    extforce_on = checked;
    updateExternalWanted();
    if (checked)
        force_ext_curve->attach(plot);
    else
        force_ext_curve->detach();
}

// Changes the title and the flag at once, while the curves change over in the next drawgraph()
// that has rows. The results are told last, when timeonx holds its new value.
void MainWindow::on_checkBox_2_toggled(bool checked)
{
    timeonx = checked;
    plot->setAxisTitle(QwtPlot::xBottom, checked ? tr("Time[s]") : tr("Stretch[mm]"));
    ui->cB_stretch_curve->setVisible(checked);
    m_resultsMenu->setView(timeonx, jannitys);
}

void MainWindow::on_pB_clearData_clicked()
{
    QMessageBox question(QMessageBox::Warning, tr("Clear data?"),
                         tr("Do you really want to clear all data?"),
                         QMessageBox::Yes | QMessageBox::No);
    // Enter keeps the recording.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    TestRecorder *testRecorder = m_session->recorder();
    // Audited before clearRecording(), while the row count and the uuid still describe the test
    // being cleared. An empty recording leaves no entry.
    if (testRecorder->rowCount() > 0)
        m_accounts->audit(AuditEntry::Test, testRecorder->currentTestUuid(),
                          QStringLiteral("cleared"), tr("%1 rows").arg(testRecorder->rowCount()));
    // The curves read the recording's columns in place, so they are emptied along with it, before
    // the replot below.
    m_session->clearRecording();
    force_curve->clearSamples();
    force_ext_curve->clearSamples();
    stretch_curve->clearSamples();
    // An empty plot has no extent to scale to, so both axes get 0 to 100 in steps of 10.
    // setAxisScale() also ends autoscaling on them until it is asked for again.
    plot->setAxisScale(QwtPlot::yLeft, 0, 100, 10);
    plot->setAxisScale(QwtPlot::xBottom, 0, 100, 10);
    plot->replot();
    LcdReadout::show(ui->lcd_max_force, 0.0, 0);
    LcdReadout::show(ui->lcd_current_force, 0.0, 0);
    LcdReadout::show(ui->lcd_current_stretch, 0.0, 0);
}

// The curve and its axis come and go together; without the axis the curve's millimetres could not
// be read off.
void MainWindow::on_cB_stretch_curve_toggled(bool checked)
{
    stretchincluded = checked;
    plot->enableAxis(QwtPlot::yRight, checked);
    if (checked)
        stretch_curve->attach(plot);
    else
        stretch_curve->detach();
}

// Switches titles, units and flag between force and tension. The flag is set before the diameter
// is asked for, and ticks go on while that dialog is open, so the read-outs may already show
// tension. Cancelling stays in tension with the diameter accepted earlier, or with dashes if there
// is none.
void MainWindow::on_checkBox_3_toggled(bool checked)
{
    if (checked) {
        plot->setAxisTitle(QwtPlot::yLeft, tr("Tension[MPa]"));
        ui->label->setText(tr("Current tension"));
        ui->label_2->setText(tr("Max tension"));
        ui->label_4->setText(tr("MPa"));
        ui->label_5->setText(tr("MPa"));
        force_curve->setTitle(tr("Tension"));
        jannitys = true;
        bool accepted = false;
        // The smallest value allowed is 0.001, so a diameter of zero, which would leave no area to
        // divide by, cannot be entered.
        const double diameter = QInputDialog::getDouble(
            nullptr, tr("Diameter of the body"), tr("Insert diameter of the body in millimeters:"),
            0, 0.001, 2147483647, 3, &accepted);
        if (accepted)
            m_session->setDiameter(diameter);
    } else {
        plot->setAxisTitle(QwtPlot::yLeft, tr("Force[N]"));
        ui->label->setText(tr("Current force"));
        ui->label_2->setText(tr("Max force"));
        ui->label_4->setText(tr("N"));
        ui->label_5->setText(tr("N"));
        force_curve->setTitle(tr("Force"));
        jannitys = false;
    }
    // Comes after the dialog, so the results see the new view with the diameter already accepted.
    m_resultsMenu->setView(timeonx, jannitys);
}

void MainWindow::showLinkStatus()
{
    m_linkStatus->setText(ads_object->linkStatusText());
}

// Hands over the columns whatever the toggles show. The outcome comes back through
// allChannelsExported, which puts the file name in the status bar.
void MainWindow::export_test()
{
    TestRows rows;
    rows.force = force.toVector();
    rows.stretch = stretch.toVector();
    rows.forceExt = force_ext.toVector();
    m_testActions->exportAllChannels(rows, suggestedFileName());
}

// Shows a test from the archive as if it had just been run. The session takes the rows first,
// since the curves and the read-outs draw on its columns.
void MainWindow::showRecoveredTest(const TestInfo &info, const TestRows &rows)
{
    const std::optional<double> newestForce = m_session->showStoredRows(rows);
    const ColumnReader x = timeonx ? ColumnReader(&time) : ColumnReader(&stretch);
    force_curve->follow(x, jannitys ? ColumnReader(&tension) : ColumnReader(&force));
    // Both optional curves are fed even while detached, because no tick will follow to do it when
    // a toggle attaches them.
    force_ext_curve->follow(x, &force_ext);
    stretch_curve->follow(&time, &stretch);
    // Scaled to the data whatever the autozoom toggle says; the fixed 0 to 100 left by a clear
    // might not show the stored test.
    plot->setAxisAutoScale(QwtPlot::yLeft, true);
    plot->setAxisAutoScale(QwtPlot::xBottom, true);
    plot->replot();
    if (newestForce)
        showForceReadings(*newestForce);
    m_resultsMenu->live()->showStoredTest(info.id, info.specimen);
}

// Forces are kept in newtons and divided only for display, so the maximum changes unit along with
// the current value: 1000 N over 50 mm² shows as 20 MPa. hasCrossSection() is asked first, so no
// division happens before a diameter is accepted.
void MainWindow::showForceReadings(double currentForce)
{
    if (!jannitys) {
        LcdReadout::show(ui->lcd_current_force, currentForce, LcdReadout::NewtonDecimals);
        LcdReadout::show(ui->lcd_max_force, maxforce, LcdReadout::NewtonDecimals);
    } else if (m_session->hasCrossSection()) {
        LcdReadout::show(ui->lcd_current_force, currentForce / cross_section, LcdReadout::MegapascalDecimals);
        LcdReadout::show(ui->lcd_max_force, maxforce / cross_section, LcdReadout::MegapascalDecimals);
    } else {
        ui->lcd_current_force->display(QString::fromLatin1(NoTensionText));
        ui->lcd_max_force->display(QString::fromLatin1(NoTensionText));
    }
}
