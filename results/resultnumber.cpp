/*
 * Turns numbers into text for people; both formatters go through the one locale built here, so the
 * decimal sign and the missing grouping stay alike.
 */
#include "resultnumber.h"

#include <cmath>

namespace ResultNumber {

QLocale locale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

QString text(double value, int decimals)
{
    return std::isfinite(value) ? locale().toString(value, 'f', decimals) : QStringLiteral("–");
}

QString shortest(double value)
{
    return std::isfinite(value) ? locale().toString(value, 'g', QLocale::FloatingPointShortest)
                                : QStringLiteral("–");
}

}
