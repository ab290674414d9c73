#ifndef LINEARFIT_H
#define LINEARFIT_H

// Least-squares line y = intercept + slope · x over the points [first, last]
// of two arrays.
struct LinearFit
{
    double slope = 0;
    double intercept = 0;
    int points = 0;
    bool valid = false; // at least two points with distinct x

    static LinearFit over(const double *x, const double *y, int first, int last);
};

#endif
