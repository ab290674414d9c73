/*
 * Starts the maximum at minus infinity, so the first finite reading always replaces it.
 */
#include "breakdetector.h"

#include <cmath>

BreakDetector::BreakDetector(double dropPercent, double minimumForceN)
    : m_dropFraction(dropPercent / 100.0), m_minimumForce(minimumForceN), m_max(-HUGE_VAL),
      m_broken(false)
{
}

void BreakDetector::reset()
{
    m_max = -HUGE_VAL;
    m_broken = false;
}
