#ifndef TESTFILTER_H
#define TESTFILTER_H

#include <QDate>
#include <QString>

// Which tests a list shows. Empty text and invalid dates do not filter.
struct TestFilter
{
    QString text; // found in the specimen id, material, operator or notes, any case
    QDate from;   // started on or after this day (UTC)
    QDate to;     // started on or before this day (UTC)
};

#endif
