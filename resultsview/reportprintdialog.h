#ifndef REPORTPRINTDIALOG_H
#define REPORTPRINTDIALOG_H

struct ReportContent;

// "Print report...": asks for the printer, prints the report on it and says
// a failure in a box.
namespace ReportPrintDialog {
void print(const ReportContent &content);
}

#endif
