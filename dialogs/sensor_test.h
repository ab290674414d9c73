#ifndef SENSOR_TEST_H
#define SENSOR_TEST_H

#include <QDialog>
#include <QString>

class QTimer;

namespace Ui {
class sensor_test;
}

// Live raw and converted sensor values; also starts, stops and saves a
// recording of the main window.
class sensor_test : public QDialog
{
    Q_OBJECT

public:
    explicit sensor_test(QWidget *parent);
    ~sensor_test();

    double force_ext_newton;
    double newton_per_raw;
    // Copies of the stored constants, written by the window; the converted
    // read-outs come from the link, which converts with the constants in force.
    double external_kerroin;
    double internal_kerroin;
    double kulmakerroin;
    double kohdistus_arvo;
    QTimer *datatimer;

signals:
    void exec_data_get();
    void sendinternalforcekerroin(QString, double);
    void extsensorconnected(bool);
    void logaadataa();
    void loggingonoff(bool);

public slots:
    void receiveSensordata(int fo, int foext, int stre);
    // The forces as the live measurement has them; they come before the raw values.
    void receiveNewtons(double internalN, double externalN);
    void receiveStretchMm(double mm);

private slots:
    void updateGradient();
    void on_ext_sensor_toggled(bool checked);
    void on_loggingonoff_toggled(bool checked);
    void on_logsavebutton_clicked();

private:
    Ui::sensor_test *ui;
};

#endif
