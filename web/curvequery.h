#ifndef CURVEQUERY_H
#define CURVEQUERY_H

#include "curvereducer.h"

#include <QString>
#include <QHash>

class CurveCache;
class StretchIndex;
class TestArchive;

// /api/tests/ID/curve: a test's curve over a range of x, reduced to the
// extremes of each pixel column, read from the stored blocks that can hold
// points of the range only.
class CurveQuery
{
public:
    enum class Axis { Time, Stretch, Strain, Force, Stress };

    // From the URL's parameters; false with a reason when one is not valid.
    bool parse(const QHash<QString, QString> &query, QString *error);
    // 200 with the curve as JSON; 404 when there is no such test, 422 when
    // the specimen cannot give the axis asked for, 500 when the archive fails
    // (with a reason when the archive has none).
    int run(TestArchive &archive, StretchIndex &index, CurveCache &cache, qint64 testId, QByteArray *json,
            QString *error);

    static constexpr int MaxColumns = 8000;
    static constexpr int DefaultColumns = 1200;

private:
    Axis m_x = Axis::Stretch;
    Axis m_y = Axis::Force;
    bool m_hasFrom = false;
    bool m_hasTo = false;
    double m_from = 0;
    double m_to = 0;
    int m_columns = DefaultColumns;
};

#endif
