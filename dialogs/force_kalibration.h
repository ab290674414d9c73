#ifndef FORCE_KALIBRATION_H
#define FORCE_KALIBRATION_H

#include <QDialog>
#include <QQueue>
#include <QString>

#include "messageboxprompts.h"
#include "passwordmanager.h"

namespace Ui {
class force_kalibration;
}

// Sets the external force sensor's multiplier (raw counts to newtons), typed
// in or measured with two known weights.
class force_kalibration : public QDialog
{
    Q_OBJECT

public:
    explicit force_kalibration(QWidget *parent);
    ~force_kalibration();

    PasswordManager passwordmanager;
    double kerroin;
    double punnus1;
    double punnus2;
    double arvo1;
    double arvo2;

signals:
    void sendweight(int);
    void sendKerroin(QString, double);

public slots:
    void calculatearvo();
    void calibrationdone(bool ok, int punnus);
    void displaykerroin();

private slots:
    void on_pB_Calc_Forcemultiplier_clicked();
    void on_dSB_punnus1_valueChanged(double arg1);
    void on_dSB_punnus2_valueChanged(double arg1);
    void on_pB_first_weight_clicked();
    void on_pB_second_weight_clicked();
    void on_pB_set_force_multiplier_clicked();
    void on_pB_calc_multiplier_clicked();
    void updateGradient();

private:
    bool computeKerroin();
    void reportFailedSample(int punnus);

    MessageBoxPrompts m_prompts; // the password gate's
    Ui::force_kalibration *ui;
    bool firstweightpressed;
    bool weight1ready;
    bool weight2ready;
    // Masses of the samples asked for and not yet answered, oldest first: a
    // mass counts only together with the reading taken for it.
    QQueue<double> m_pendingMass1;
    QQueue<double> m_pendingMass2;
};

#endif
