#ifndef LCDREADOUT_H
#define LCDREADOUT_H

#include <QString>

class QLCDNumber;

// Numbers on the LCD read-outs. QLCDNumber's own formatting gives up when a
// value needs more cells than it has and keeps showing the previous value, so
// a read-out could show a stale number as if it were live. These fit the
// value into the read-out's cells instead: fixed decimals, fewer of them when
// the cells run short, "OL" (overload) when not even the whole number fits,
// and dashes for a missing value (NaN).
namespace LcdReadout {

// Decimals of the read-outs, finer than the sensors' resolution (a count is
// about 0.1 N and 0.009 mm): -40000.00 N fits nine cells.
constexpr int NewtonDecimals = 2;
constexpr int MillimetreDecimals = 3;
constexpr int MegapascalDecimals = 2;

// The text for a read-out of `cells` digit cells; a decimal point takes a
// cell of its own unless `smallPoint` is set.
QString text(double value, int decimals, int cells, bool smallPoint);

// Shows `value` with up to `decimals` decimals on `lcd`.
void show(QLCDNumber *lcd, double value, int decimals);

}

#endif
