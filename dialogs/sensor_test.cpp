#include "sensor_test.h"
#include "ui_sensor_test.h"

#include <QTimer>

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
    datatimer->start(PollIntervalMs);
    WindowLook::applyBaseColour(this);
    updateGradient();
}

sensor_test::~sensor_test()
{
    delete ui;
}

void sensor_test::receiveSensordata(int fo, int foext, int stre)
{
    ui->LCD_force_internal_Raw->display(fo);
    ui->LCD_froce_external_raw->display(foext);
    force_ext_newton = foext * external_kerroin;
    ui->LCD_froce_external_newton->display(force_ext_newton);
    ui->LCD_Asema_raw->display(stre);
    newton_per_raw = force_ext_newton / fo;
    ui->LCD_Force_real_internal->display((fo * kulmakerroin + kohdistus_arvo) * internal_kerroin);
}

void sensor_test::receiveStretchMm(double mm)
{
    ui->LCD_Asema_mm->display(mm);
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
    ui->loggingonoff->setChecked(false);
    emit logaadataa();
}
