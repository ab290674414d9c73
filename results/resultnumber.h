#ifndef RESULTNUMBER_H
#define RESULTNUMBER_H

#include <QLocale>
#include <QString>

// Numbers of the results as people read them: in the default locale, which
// the program sets to its language, so a Finnish report shows "0,5" beside
// Finnish words; no group separators, "–" for no number.
namespace ResultNumber {
QLocale locale();
QString text(double value, int decimals);
// As few digits as the value needs: "0,2", "12,5", "100".
QString shortest(double value);
}

#endif
