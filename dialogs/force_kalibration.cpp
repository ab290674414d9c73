/*
 * Works out the force multiplier from two weighings. A weight's button queues the typed mass and
 * emits sendweight(); the average has to be in arvo1 or arvo2 before calibrationdone() is called,
 * which pairs it with the queued mass and shows it. Once both weights have succeeded, the
 * multiplier can be calculated into the spin box, and a separate button sends the spin box's value
 * after the admin password.
 */
#include "force_kalibration.h"
#include "ui_force_kalibration.h"

#include <QDebug>
#include <QMessageBox>

#include "settingkeys.h"
#include "windowlook.h"

namespace {
// Standard gravity in m/s²: turns the mass difference in kg into newtons.
const double StandardGravity = 9.80665;
}

force_kalibration::force_kalibration(QWidget *parent)
    : QDialog(parent),
      passwordmanager(0),
      kerroin(0.0),
      punnus1(0.0),
      punnus2(0.0),
      arvo1(0.0),
      arvo2(0.0),
      ui(new Ui::force_kalibration),
      firstweightpressed(false),
      weight1ready(false),
      weight2ready(false)
{
    passwordmanager.setPrompts(&m_prompts);
    ui->setupUi(this);
    setWindowTitle(tr("Force kalibration"));
    ui->frame->hide();
    // The buttons open in steps: a positive first mass, a press of the first button, a positive
    // second mass, and at last one good sample of each weight.
    ui->pB_first_weight->setEnabled(false);
    ui->pB_second_weight->setEnabled(false);
    ui->pB_calc_multiplier->setEnabled(false);
    WindowLook::applyBaseColour(this);
    updateGradient();
}

force_kalibration::~force_kalibration()
{
    delete ui;
}

// Updates kerroin without showing it; displaykerroin() is the separate step for that.
void force_kalibration::calculatearvo()
{
    computeKerroin();
}

void force_kalibration::calibrationdone(bool ok, int punnus)
{
    if (punnus == 1 || punnus == 2) {
        // The answer may come inside the button's click or later; either way
        // it belongs to the oldest request of its weight.
        QQueue<double> &pending = punnus == 1 ? m_pendingMass1 : m_pendingMass2;
        // An answer nobody queued a mass for still counts as a reading, but the weight keeps its
        // earlier mass.
        const bool requested = !pending.isEmpty();
        // Taken off the queue even when the sample failed, or the next answer would be paired with
        // this old mass.
        const double mass = requested ? pending.dequeue() : 0.0;
        if (!ok) {
            reportFailedSample(punnus);
        } else if (punnus == 1) {
            // The averages are raw counts, as the PLC link took them.
            if (requested)
                punnus1 = mass;
            weight1ready = true;
            ui->dSB_arvo1->setValue(arvo1);
        } else {
            if (requested)
                punnus2 = mass;
            weight2ready = true;
            ui->dSB_arvo2->setValue(arvo2);
        }
    }
    // A failed repeat does not clear the ready flags, so the button stays enabled once both
    // weights have succeeded.
    if (weight1ready && weight2ready)
        ui->pB_calc_multiplier->setEnabled(true);
}

void force_kalibration::displaykerroin()
{
    ui->dSB_kerroin->setValue(kerroin);
    qDebug() << kerroin;
}

void force_kalibration::on_pB_Calc_Forcemultiplier_clicked()
{
    ui->frame->show();
}

void force_kalibration::on_dSB_punnus1_valueChanged(double arg1)
{
    if (arg1 > 0)
        ui->pB_first_weight->setEnabled(true);
}

void force_kalibration::on_dSB_punnus2_valueChanged(double arg1)
{
    if (arg1 > 0 && firstweightpressed)
        ui->pB_second_weight->setEnabled(true);
}

void force_kalibration::on_pB_first_weight_clicked()
{
    // Queued before the signal, because a directly connected receiver can answer before emit
    // returns.
    m_pendingMass1.enqueue(ui->dSB_punnus1->value());
    emit sendweight(1);
    firstweightpressed = true;
}

void force_kalibration::on_pB_second_weight_clicked()
{
    m_pendingMass2.enqueue(ui->dSB_punnus2->value());
    emit sendweight(2);
}

void force_kalibration::on_pB_set_force_multiplier_clicked()
{
    if (!passwordmanager.askadminpassword())
        return;
    // Read from the spin box, so a typed multiplier works without any weighing, and a calculated
    // one is sent as rounded to the box's decimals.
    kerroin = ui->dSB_kerroin->value();
    emit sendKerroin(QLatin1String(SettingKeys::ExternalKerroin), kerroin);
}

void force_kalibration::on_pB_calc_multiplier_clicked()
{
    if (computeKerroin())
        displaykerroin();
}

void force_kalibration::updateGradient()
{
    WindowLook::paintGradient(this);
}

void force_kalibration::reportFailedSample(int punnus)
{
    QMessageBox warning(QMessageBox::Warning, tr("Force kalibration"),
                        tr("Punnuksen %1 näytettä ei saatu: ulkoista voima-anturia ei voitu lukea.\n"
                           "Punnuksen aiempi massa ja arvo ovat ennallaan. Tarkista yhteys ja "
                           "paina nappia uudelleen.")
                            .arg(punnus),
                        QMessageBox::Ok);
    warning.exec();
}

// Equal averages would divide by zero and equal masses would give a multiplier of 0; either case
// warns, returns false and leaves kerroin as it was. For example, 1 kg at -800 counts and 3 kg at
// 1200 counts give 2 * 9.80665 / 2000 = 0.00980665 N per count.
bool force_kalibration::computeKerroin()
{
    QString problem;
    if (punnus2 == punnus1)
        problem = tr("Punnusten massat ovat samat, joten kerrointa ei voi laskea.\n"
                     "Anna kaksi eri massaa ja mittaa uudelleen.");
    else if (arvo2 == arvo1)
        problem = tr("Anturin arvot ovat molemmilla punnuksilla samat, joten kerrointa ei voi laskea.\n"
                     "Tarkista anturin kytkentä ja mittaa uudelleen.");
    if (!problem.isEmpty()) {
        QMessageBox warning(QMessageBox::Warning, tr("Force kalibration"), problem, QMessageBox::Ok);
        warning.exec();
        return false;
    }
    // Newtons per raw count. The signed difference keeps the sign of the
    // sensor's response; it idles near -817 counts, so readings can straddle 0.
    kerroin = (punnus2 - punnus1) * StandardGravity / (arvo2 - arvo1);
    return true;
}
