/*
 * Hands out shared curves by key and bounds the columns kept in total. m_mutex guards the map, the
 * clock and the column sum; a curve's contents have their own mutex, which the caller locks after
 * curve() returns.
 */
#include "curvecache.h"

#include <QMutexLocker>

#include <algorithm>
#include <tuple>

namespace {

// A field missing here would let curves that differ in it share one entry. Doubles must match
// exactly.
auto fields(const CurveCache::Key &k)
{
    return std::tie(k.testId, k.x, k.y, k.columns, k.from, k.to, k.rowSeconds, k.origin, k.gauge, k.section);
}

}

bool CurveCache::Key::operator==(const Key &other) const
{
    return fields(*this) == fields(other);
}

uint qHash(const CurveCache::Key &key, uint seed)
{
    uint h = qHash(key.testId, seed);
    for (int v : {key.x, key.y, key.columns})
        h = qHash(v, h);
    for (double v : {key.from, key.to, key.rowSeconds, key.origin, key.gauge, key.section})
        h = qHash(v, h);
    return h;
}

std::shared_ptr<CurveCache::Curve> CurveCache::curve(const Key &key)
{
    QMutexLocker lock(&m_mutex);
    Kept &kept = m_curves[key];
    kept.used = ++m_clock;
    if (kept.curve)
        return kept.curve;
    kept.curve = std::make_shared<Curve>(key);
    m_columns += key.columns;
    const std::shared_ptr<Curve> made = kept.curve;
    // A request still holding one that goes finishes with it unharmed.
    while (m_columns > m_maxColumns && m_curves.size() > 1) {
        // The curve just made has the highest clock value, so it is not the one to go. A limit of
        // 240000 holds 200 curves of 1200 columns.
        const auto oldest = std::min_element(m_curves.begin(), m_curves.end(),
                                             [](const Kept &a, const Kept &b) { return a.used < b.used; });
        m_columns -= oldest.key().columns;
        m_curves.erase(oldest);
    }
    return made;
}
