#ifndef SPECIMENDIALOG_H
#define SPECIMENDIALOG_H

#include "specimen.h"

#include <QDialog>

class QDoubleSpinBox;

namespace Ui {
class SpecimenDialog;
}

// Edits the specimen of the current test: who tests what, its shape with
// the dimensions that give its cross-section, and the gauge length.
class SpecimenDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SpecimenDialog(QWidget *parent = nullptr);
    ~SpecimenDialog();

    void setSpecimen(const Specimen &specimen);
    // Dimensions of the other shapes come back as not given (NaN).
    Specimen specimen() const;

private slots:
    void showShape(int index);
    void showCrossSection();

private:
    void alignLabelColumns();
    static void setLength(QDoubleSpinBox *box, double millimetres);
    static double length(const QDoubleSpinBox *box);

    Ui::SpecimenDialog *m_ui;
};

#endif
