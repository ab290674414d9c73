#ifndef METHODFORM_H
#define METHODFORM_H

#include "testmethod.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

// Every field of a method, on tabs: what it is, its specimen, how the
// results are found, which of them are reported, rounded and judged, and
// the report's header. A number left at "not given" (or a limit left
// empty) is not set.
class MethodForm : public QWidget
{
    Q_OBJECT

public:
    // The columns of the results table.
    enum RuleColumn { ResultColumn, ShownColumn, RoundingColumn, MinimumColumn, MaximumColumn };

    explicit MethodForm(QWidget *parent = nullptr);

    // A new method's name can be typed; a saved one's is its identity.
    void setMethod(const TestMethod &method, bool nameEditable);
    // The method as edited, on the id, version and lock of the one shown;
    // false with the reason when a field does not hold a value.
    bool method(TestMethod *method, QString *error) const;
    void setReadOnly(bool readOnly);

    QTableWidget *rules() const { return m_rules; }
    // The row of the results table that holds the quantity; -1 when it has none.
    int ruleRow(TestResults::Quantity quantity) const;

private slots:
    void showShape();
    void showGaugeRule();
    void showElasticBounds();

private:
    QWidget *methodPage();
    QWidget *specimenPage();
    QWidget *evaluationPage();
    QWidget *reportPage();
    void fillRules(const TestMethod &method);
    QDoubleSpinBox *number(const char *name, double maximum, int decimals, const QString &suffix);

    TestMethod m_shown;
    QLineEdit *m_name;
    QLineEdit *m_standard;
    QLineEdit *m_label;
    QSpinBox *m_requiredCount;
    QDoubleSpinBox *m_elasticSpeed;
    QDoubleSpinBox *m_plasticSpeed;
    QComboBox *m_shape;
    QDoubleSpinBox *m_d0;
    QDoubleSpinBox *m_a0;
    QDoubleSpinBox *m_b0;
    QDoubleSpinBox *m_outerDiameter;
    QDoubleSpinBox *m_wall;
    QComboBox *m_gaugeRule;
    QDoubleSpinBox *m_gaugeLength;
    QDoubleSpinBox *m_parallelLength;
    QCheckBox *m_measuredRequired;
    QDoubleSpinBox *m_proofOffset;
    QCheckBox *m_elasticAutomatic;
    QDoubleSpinBox *m_elasticLower;
    QDoubleSpinBox *m_elasticUpper;
    QDoubleSpinBox *m_breakDrop;
    QDoubleSpinBox *m_breakMinimumForce;
    QCheckBox *m_stopAtBreak;
    QTableWidget *m_rules;
    QLineEdit *m_reportLab;
    QLineEdit *m_reportTitle;
    QPlainTextEdit *m_reportNotes;
    QVector<TestResults::Quantity> m_ruleQuantities;
    bool m_readOnly = false;
};

#endif
