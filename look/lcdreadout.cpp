/*
 * Formats a number as text that is measured against the read-out's cells before it is displayed;
 * show() takes the cell count and point style from the widget.
 */
#include "lcdreadout.h"

#include <QLCDNumber>

#include <cmath>

namespace LcdReadout {

namespace {

const char Overload[] = "OL";

int cellsNeeded(const QString &text, bool smallPoint)
{
    return smallPoint ? text.size() - text.count(QLatin1Char('.')) : text.size();
}

}

QString text(double value, int decimals, int cells, bool smallPoint)
{
    if (std::isnan(value))
        return QString(qMin(cells, 4), QLatin1Char('-'));
    if (std::isfinite(value)) {
        // Rounds anew from the value at each step: 1234.567 with two decimals in six cells gives
        // "1234.57", seven cells, then "1234.6", which fits.
        for (int places = decimals; places >= 0; --places) {
            QString fixed = QString::number(value, 'f', places);
            // A value that rounds to zero shows no sign.
            if (fixed.startsWith(QLatin1Char('-')) && QString::number(-value, 'f', places).toDouble() == 0)
                fixed.remove(0, 1);
            if (cellsNeeded(fixed, smallPoint) <= cells)
                return fixed;
        }
    }
    return value < 0 ? QLatin1Char('-') + QLatin1String(Overload) : QLatin1String(Overload);
}

void show(QLCDNumber *lcd, double value, int decimals)
{
    lcd->display(text(value, decimals, lcd->digitCount(), lcd->smallDecimalPoint()));
}

}
