#ifndef SPECIMENDIALOG_H
#define SPECIMENDIALOG_H

#include "methodseriesstore.h"
#include "specimen.h"
#include "testmethod.h"

#include <QDialog>
#include <QVector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace Ui {
class SpecimenDialog;
}

// Edits the specimen of the current test: the method and series it runs
// under, who tests what for whom and from which lot, its shape with the
// dimensions that give its cross-section, the gauge length and the test
// temperature.
class SpecimenDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SpecimenDialog(QWidget *parent = nullptr);
    ~SpecimenDialog();

    void setSpecimen(const Specimen &specimen);
    // Dimensions of the other shapes come back as not given (NaN).
    Specimen specimen() const;
    // With accounts the operator is who is logged in, not typed.
    void fixOperator(const QString &name);

    // The methods and series to choose from and the ones chosen now (0: none).
    void setChoices(const QVector<TestMethod> &methods, qint64 methodId,
                    const QVector<MethodSeriesStore::SeriesInfo> &series, qint64 seriesId);
    // The chosen method; id 0 for none (the bench's "results.ini").
    TestMethod method() const;
    // The chosen series; 0 for none or for a new one (see newSeriesName()).
    qint64 seriesId() const;
    // The name of a series to start, empty unless "New series…" is chosen.
    QString newSeriesName() const;

public slots:
    void accept() override;

private slots:
    void showShape(int index);
    void showCrossSection();
    void seriesChosen();
    void methodChosen();
    void proposeId();

private:
    void alignLabelColumns();
    static void setLength(QDoubleSpinBox *box, double millimetres);
    static double length(const QDoubleSpinBox *box);

    void addFields();
    // The chosen series' name and the number its next specimen gets; an
    // empty name without a series.
    QString chosenSeries(int *number) const;
    // Within a series the id is the series' name and the specimen's number
    // ("Heat 4711-03"), unless the operator typed one. keepOtherLots: an id
    // carried over that does not start with the series' name stays.
    void proposeSeriesId(bool keepOtherLots);

    Ui::SpecimenDialog *m_ui;
    QComboBox *m_method;
    QComboBox *m_series;
    QLineEdit *m_newSeries;
    QLabel *m_number;
    QLineEdit *m_order;
    QLineEdit *m_heat;
    QLineEdit *m_position;
    QDoubleSpinBox *m_temperature;
    QVector<TestMethod> m_methods;
    QVector<MethodSeriesStore::SeriesInfo> m_seriesList;
    bool m_idTyped = false;
};

#endif
