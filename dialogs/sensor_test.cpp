/*
 * Shows live sensor values by polling: a timer emits exec_data_get() until the dialog finishes,
 * and the answers come back through the receive slots, which write them to the read-outs. The
 * recording controls are passed on as signals for a receiver to act on.
 */
#include "sensor_test.h"
#include "ui_sensor_test.h"

#include <QTimer>

#include "lcdreadout.h"
#include "windowlook.h"

namespace {
// Poll period of the live read-outs, ms: 20 updates per second.
const int PollIntervalMs = 50;
}

sensor_test::sensor_test(QWidget *parent)
    : QDialog(parent),
      force_ext_newton(0.0),
      newton_per_raw(0.0),
      external_kerroin(0.0),
      internal_kerroin(0.0),
      kulmakerroin(0.0),
      kohdistus_arvo(0.0),
      ui(new Ui::sensor_test)
{
    ui->setupUi(this);
    setWindowTitle(tr("Sensortest"));
    ui->pushButton->setDefault(true);
    connect(ui->pushButton, SIGNAL(clicked()), this, SLOT(accept()));
    // A child of the dialog, so it goes with the dialog; a closed dialog stops
    // polling the PLC.
    datatimer = new QTimer(this);
    connect(datatimer, SIGNAL(timeout()), this, SIGNAL(exec_data_get()));
    connect(this, SIGNAL(finished(int)), datatimer, SLOT(stop()));
    // Polling begins at construction, before the dialog is shown. Nothing here restarts the timer
    // after finished(), so each run needs a new dialog to get live values.
    datatimer->start(PollIntervalMs);
    WindowLook::applyBaseColour(this);
    updateGradient();
}

sensor_test::~sensor_test()
{
    // The generated ui object is not a QObject child, so Qt does not delete it with the dialog.
    delete ui;
}

void sensor_test::receiveSensordata(int fo, int foext, int stre)
{
    LcdReadout::show(ui->LCD_force_internal_Raw, fo, 0);
    LcdReadout::show(ui->LCD_froce_external_raw, foext, 0);
    LcdReadout::show(ui->LCD_Asema_raw, stre, 0);
    newton_per_raw = force_ext_newton / fo;
}

void sensor_test::receiveNewtons(double internalN, double externalN)
{
    force_ext_newton = externalN;
    LcdReadout::show(ui->LCD_froce_external_newton, externalN, LcdReadout::NewtonDecimals);
    LcdReadout::show(ui->LCD_Force_real_internal, internalN, LcdReadout::NewtonDecimals);
}

void sensor_test::receiveStretchMm(double mm)
{
    LcdReadout::show(ui->LCD_Asema_mm, mm, LcdReadout::MillimetreDecimals);
}

void sensor_test::updateGradient()
{
    WindowLook::paintGradient(this);
}

void sensor_test::on_ext_sensor_toggled(bool checked)
{
    emit extsensorconnected(checked);
}

void sensor_test::on_loggingonoff_toggled(bool checked)
{
    emit loggingonoff(checked);
}

void sensor_test::on_logsavebutton_clicked()
{
    // Unchecking first sends loggingonoff(false) through the toggled slot, so a running recording
    // is told to stop before the save is requested. If it was already off, only the save goes out.
    ui->loggingonoff->setChecked(false);
    emit logaadataa();
}
