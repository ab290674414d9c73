#ifndef TESTEXPORT_H
#define TESTEXPORT_H

#include "testrecord.h"

#include <QIODevice>
#include <QString>

// Files made from an archived test.
namespace TestExport {

// The program's data export of force against stretch, with the external
// column when the test has any external value; missing values are empty fields.
bool writeTensimo(QIODevice *out, const TestInfo &info, const TestRows &rows, QString *error);

// Every channel whatever the view: "Time[s];Force[N];Stretch[mm];ExtForce[N]",
// then one line per row, missing values as empty fields, CR LF line ends.
bool writeAllChannels(QIODevice *out, const TestRows &rows, QString *error);

bool hasExternalForce(const TestRows &rows);

}

#endif
