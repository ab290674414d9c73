#ifndef RESULTRULE_H
#define RESULTRULE_H

#include "acceptancelimit.h"
#include "testresults.h"

// How a method treats one result: whether the report shows it, the step it
// is rounded to there, and its acceptance limits.
struct ResultRule
{
    bool shown = true;
    double roundingStep = 1; // in the result's unit; 0 keeps the value as it is
    AcceptanceLimit limit;

    // The usual rounding of the quantity: strengths to 1 MPa, E to 0.1 GPa,
    // elongations to 0.5 %, forces to 1 N; the break row is not shown.
    static ResultRule standard(TestResults::Quantity q);
    // To the nearest multiple of the step, halves away from zero.
    double rounded(double value) const;
    // The decimals the step needs ("0.5" → 1, "1" → 0).
    int decimals() const;

    bool operator==(const ResultRule &other) const;
};

#endif
