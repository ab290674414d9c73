/*
 * Runs one print from start to finish: the dialog sets up the same local printer that the report
 * is then painted on.
 */
#include "reportprintdialog.h"

#include "testreport.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

void ReportPrintDialog::print(const ReportContent &content)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (TestReport(content).print(&printer, &error))
        return;
    // A free function has no tr() of its own, so the translation context is named here.
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("ResultsMenu", "Print report"),
                    QCoreApplication::translate("ResultsMenu", "The report could not be printed: %1").arg(error));
    box.exec();
}
