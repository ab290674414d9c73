#ifndef BREAKDETECTOR_H
#define BREAKDETECTOR_H

#include <cmath>

// Watches the force row by row for the fracture: the force falls below a
// share of its maximum once that maximum has passed a minimum force. The same
// rule serves the results of a stored test and the automatic stop of a
// recording, so both agree on where the break is.
class BreakDetector
{
public:
    BreakDetector(double dropPercent, double minimumForceN);

    // One valid force reading in N; true for the reading that shows the break
    // (and only for that one). Inline: the results call it for millions of rows.
    bool add(double forceN)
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
    bool broken() const { return m_broken; }
    // The highest force seen so far, N.
    double maxForce() const { return m_max; }
    bool armed() const { return m_max >= m_minimumForce; }
    void reset();

private:
    double m_dropFraction;
    double m_minimumForce;
    double m_max;
    bool m_broken;
};

#endif
