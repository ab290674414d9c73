/*
 * Picks the default rounding for a result and applies it. rounded() gives the value and decimals()
 * the digits to print it with, both from roundingStep, where a step that is not positive switches
 * rounding off.
 */
#include "resultrule.h"

#include <cmath>

ResultRule ResultRule::standard(TestResults::Quantity q)
{
    using Q = TestResults::Quantity;
    ResultRule rule;
    switch (q) {
    case Q::E:
        rule.roundingStep = 0.1;
        break;
    case Q::Ag:
    case Q::Agt:
    case Q::At:
    case Q::A:
        rule.roundingStep = 0.5;
        break;
    case Q::BreakRow:
        rule.shown = false;
        break;
    case Q::Fm:
    case Q::Rm:
    case Q::ReH:
    case Q::ReL:
    case Q::Rp:
    case Q::BreakForce:
        break;
    }
    return rule;
}

double ResultRule::rounded(double value) const
{
    if (!std::isfinite(value) || !(roundingStep > 0))
        return value;
    // Steps such as 0.1 are not exact in binary; the quotient is nudged so a
    // value printed as 12.25 with a step of 0.5 is not taken as 12.2499....
    const double steps = value / roundingStep;
    // 12.25 / 0.5 is 24.5 steps, nudged just above that, so round() gives 25 and the result is
    // 12.5.
    const double nudged = steps + std::copysign(1e-9 * std::max(1.0, std::fabs(steps)), steps);
    return std::round(nudged) * roundingStep;
}

int ResultRule::decimals() const
{
    if (!(roundingStep > 0))
        return 3;
    int decimals = 0;
    double step = roundingStep;
    // 0.25 becomes 2.5, then 25, so 2 decimals; the cap of 6 ends the loop for a step such as 1/3.
    while (decimals < 6 && std::fabs(step - std::round(step)) > 1e-9) {
        step *= 10;
        ++decimals;
    }
    return decimals;
}

bool ResultRule::operator==(const ResultRule &other) const
{
    return shown == other.shown && roundingStep == other.roundingStep && limit == other.limit;
}
