#ifndef RESULTSDIALOG_H
#define RESULTSDIALOG_H

#include "resultsettings.h"
#include "specimen.h"
#include "testresults.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The results of the test with their units, and the settings they are
// computed with. Not modal: it stays open beside the plot while the test runs.
class ResultsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ResultsDialog(QWidget *parent = nullptr);

    // `state`: what the numbers are ("Recording: ...", "Finished test").
    void showResults(const TestResults &results, const QString &state, const Specimen &specimen);
    void setSettings(const ResultSettings &settings);
    ResultSettings settings() const;
    // Off for an archived test: its method decided its results, not results.ini.
    void setSettingsShown(bool shown);

    QTableWidget *table() const { return m_table; }

signals:
    void settingsSaved(const ResultSettings &settings);
    void exportReportRequested();
    void printReportRequested();

private slots:
    void saveSettings();

private:
    QLabel *m_state;
    QLabel *m_specimen;
    QTableWidget *m_table;
    QWidget *m_settingsBox;
    QDoubleSpinBox *m_breakDrop;
    QDoubleSpinBox *m_breakMinimum;
    QDoubleSpinBox *m_offset;
    QCheckBox *m_elasticSet;
    QDoubleSpinBox *m_elasticLower;
    QDoubleSpinBox *m_elasticUpper;
    QCheckBox *m_stopAtBreak;
    QLineEdit *m_labName;
    QLineEdit *m_benchName;
    QString m_filePath;
};

#endif
