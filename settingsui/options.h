#ifndef OPTIONS_H
#define OPTIONS_H

#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class Options;
}

// The option manager: shows and changes one stored value at a time, and says
// what the chosen key holds.
class QLabel;

class Options : public QDialog
{
    Q_OBJECT

public:
    explicit Options(QWidget *parent = 0);
    ~Options();

    QStringList optionlist;

signals:
    void getvalueforoptionsignal(QString);
    void sendmuutos(QString, double);

private slots:
    void getvalueforoption(QString kohde);
    void write_value_for_option(double arvo);
    void on_pB_tallenna_muutos_clicked();
    void updateGradient();

public slots:
    void write_optionlist(QStringList lista);

private:
    Ui::Options *ui;
    QLabel *m_keyTitle;
};

#endif
