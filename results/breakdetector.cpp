#include "breakdetector.h"

#include <cmath>

BreakDetector::BreakDetector(double dropPercent, double minimumForceN)
    : m_dropFraction(dropPercent / 100.0), m_minimumForce(minimumForceN), m_max(-HUGE_VAL),
      m_broken(false)
{
}

bool BreakDetector::add(double forceN)
{
    if (m_broken || !std::isfinite(forceN))
        return false;
    if (forceN > m_max) {
        m_max = forceN;
        return false;
    }
    if (armed() && forceN < m_dropFraction * m_max) {
        m_broken = true;
        return true;
    }
    return false;
}

void BreakDetector::reset()
{
    m_max = -HUGE_VAL;
    m_broken = false;
}
