/*
 * Answers a curve request from URL parameters to JSON. parse() settles axes, range and width.
 * run() then works out which rows can reach the range, by the row period for time and through the
 * stretch index otherwise, takes the cached curve for exactly these settings, and feeds it the
 * rows it lacks. RowFeed turns stored blocks into x and y values for the reducer. The JSON text is
 * made anew only when the test's row count or state has changed.
 */
#include "curvequery.h"

#include "curvecache.h"
#include "rowblock.h"
#include "stretchindex.h"
#include "testarchive.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

const char *axisName(CurveQuery::Axis axis)
{
    switch (axis) {
    case CurveQuery::Axis::Time: return "time";
    case CurveQuery::Axis::Stretch: return "stretch";
    case CurveQuery::Axis::Strain: return "strain";
    case CurveQuery::Axis::Force: return "force";
    case CurveQuery::Axis::Stress: return "stress";
    }
    return "";
}

// The C locale keeps the decimal point independent of the server's settings. Infinity and NaN are
// refused, as no column width follows from them.
bool finiteNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(*value);
}

// [[x,y],...] written here: Qt's JSON writer would cost more than reducing
// the rows. Each number the shortest text that reads back as the same double.
QByteArray pointsJson(const QVector<CurveReducer::Point> &points)
{
    // The shortest form of a double takes at most 24 characters, so number has room to spare and
    // two fit the 48 reserved per point. The reducer lets only finite values through, which keeps
    // the text valid JSON.
    QByteArray out;
    out.reserve(points.size() * 48 + 2);
    char number[32];
    const auto append = [&](double v) {
        const std::to_chars_result written = std::to_chars(number, number + sizeof number, v);
        out.append(number, int(written.ptr - number));
    };
    out += '[';
    for (int i = 0; i < points.size(); ++i) {
        out += i ? ",[" : "[";
        append(points.at(i).x);
        out += ',';
        append(points.at(i).y);
        out += ']';
    }
    out += ']';
    return out;
}

// Decodes a block at a time and hands each row of [firstRow, lastRow) to the reducer.
struct RowFeed
{
    RowFeed(CurveQuery::Axis x, CurveQuery::Axis y) : x(x), y(y) {}

    CurveQuery::Axis x;
    CurveQuery::Axis y;
    double origin = 0;    // stretch where strain is 0
    double gauge = 1;     // L0, mm
    double section = 1;   // S0, mm²
    double rowSeconds = TestRows::SlotSeconds;
    // Of the block in hand, kept for the next.
    std::vector<double> xs;
    std::vector<double> ys;

    // False when the block is damaged.
    bool feed(const ArchiveStore::Block &block, int firstRow, int lastRow, CurveReducer *reducer)
    {
        if (!RowBlock::holds(block.data, block.rowCount))
            return false;
        // Row numbers of the test become positions in the block: for a block of 500 rows starting
        // at 1000 and the range [1200, 1300), from is 200 and to is 300.
        const int from = std::max(firstRow - block.firstRow, 0);
        const int to = std::min(lastRow - block.firstRow, block.rowCount);
        if (from >= to)
            return true;
        const int n = to - from;
        xs.resize(size_t(n));
        ys.resize(size_t(n));
        double *xv = xs.data();
        double *yv = ys.data();
        // Only the columns of the axes, then one loop per axis, each
        // computing as the results do.
        RowBlock::decodeColumn(block.data, block.rowCount, RowBlock::Column::Force, from, n, yv);
        // A value no sensor reads is missing, as the archive's reads make it.
        for (int i = 0; i < n; ++i)
            yv[i] = RowBlock::sensibleOrMissing(yv[i]);
        if (y == CurveQuery::Axis::Stress) {
            for (int i = 0; i < n; ++i)
                yv[i] /= section;
        }
        if (x == CurveQuery::Axis::Time) {
            // Time comes from the row's number in the whole test rather than from a running sum,
            // so rounding errors do not build up.
            const int row = block.firstRow + from;
            for (int i = 0; i < n; ++i)
                xv[i] = (row + i) * rowSeconds;
        } else {
            RowBlock::decodeColumn(block.data, block.rowCount, RowBlock::Column::Stretch, from, n, xv);
            if (x == CurveQuery::Axis::Stretch) {
                for (int i = 0; i < n; ++i)
                    xv[i] = RowBlock::sensibleOrMissing(xv[i]);
            } else {
                // Strain in percent: with origin 2 mm and gauge length 50 mm, a stretch of 7 mm
                // gives 10.
                for (int i = 0; i < n; ++i)
                    xv[i] = (RowBlock::sensibleOrMissing(xv[i]) - origin) / gauge * 100.0;
            }
        }
        reducer->add(xv, yv, n);
        return true;
    }
};

}

// Members are set as the checks go along, so after a false return some may already hold new values
// and the query is not fit to run.
bool CurveQuery::parse(const QHash<QString, QString> &query, QString *error)
{
    const QString x = query.value(QStringLiteral("x"));
    const QString y = query.value(QStringLiteral("y"));
    if (x.isEmpty() || x == QLatin1String("stretch"))
        m_x = Axis::Stretch;
    else if (x == QLatin1String("time"))
        m_x = Axis::Time;
    else if (x == QLatin1String("strain"))
        m_x = Axis::Strain;
    else
        return *error = QStringLiteral("x is time, stretch or strain."), false;
    if (y.isEmpty() || y == QLatin1String("force"))
        m_y = Axis::Force;
    else if (y == QLatin1String("stress"))
        m_y = Axis::Stress;
    else
        return *error = QStringLiteral("y is force or stress."), false;
    const QString from = query.value(QStringLiteral("from"));
    const QString to = query.value(QStringLiteral("to"));
    m_hasFrom = !from.isEmpty();
    m_hasTo = !to.isEmpty();
    if ((m_hasFrom && !finiteNumber(from, &m_from)) || (m_hasTo && !finiteNumber(to, &m_to)))
        return *error = QStringLiteral("from and to are numbers."), false;
    // Equal bounds are refused too, as they leave no width to divide into columns.
    if (m_hasFrom && m_hasTo && !(m_from < m_to))
        return *error = QStringLiteral("from lies below to."), false;
    // Without px the member keeps its value, DefaultColumns on a new query.
    const QString px = query.value(QStringLiteral("px"));
    if (!px.isEmpty()) {
        bool ok = false;
        m_columns = px.toInt(&ok);
        if (!ok || m_columns < 1 || m_columns > MaxColumns)
            return *error = QStringLiteral("px is a width from 1 to %1.").arg(MaxColumns), false;
    }
    return true;
}

int CurveQuery::run(TestArchive &archive, StretchIndex &index, CurveCache &cache, qint64 testId, QByteArray *json,
                    QString *error)
{
    TestInfo info;
    RowFeed feed(m_x, m_y);
    int firstRow = 0;
    int lastRow = 0;
    double from = m_from;
    double to = m_to;

    if (m_x == Axis::Time) {
        // The rows of the range follow from the test's row period.
        if (!archive.loadSummary(testId, &info))
            return archive.notFound() ? 404 : 500;
        const double slot = info.rowSeconds;
        feed.rowSeconds = slot;
        // Clamped as doubles first, since converting one beyond int's range is undefined. lastRow
        // is exclusive: with rows 0.5 s apart, 1.2 to 3.1 s gives rows 2 to 7, and the reducer
        // drops row 7 at 3.5 s.
        firstRow = m_hasFrom ? int(std::clamp(std::floor(m_from / slot), 0.0, double(INT_MAX))) : 0;
        lastRow = m_hasTo ? int(std::clamp(std::ceil(m_to / slot) + 1, 0.0, double(INT_MAX))) : INT_MAX;
        lastRow = std::min(lastRow, info.rows);
        if (!m_hasFrom)
            from = 0;
        // 101 rows 0.02 s apart end at 2 s. This end moves as the test grows, and with it the
        // cache key.
        if (!m_hasTo)
            to = std::max(info.rows - 1, 0) * slot;
    } else {
        // What is not indexed yet is read now and indexed; the index then
        // names the rows that can reach the range.
        StretchIndex::Entry entry = index.entry(testId);
        if (!archive.loadSummary(testId, &info))
            return archive.notFound() ? 404 : 500;
        if (entry.end < info.rows) {
            // Learnt up to a damaged block; the feed below finds it again and says so.
            if (!archive.visitBlocks(testId, entry.end, INT_MAX, &info, [&](const ArchiveStore::Block &block) {
                    // feed.xs is only lent here; feed() sizes and fills it afresh for each block.
                    return entry.learn(block, info.rows, &feed.xs);
                }))
                return archive.notFound() ? 404 : 500;
            entry = index.keep(testId, entry);
        }
        // An unknown origin becomes 0 because NaN does not equal itself: as part of the cache key
        // it would never find its curve again.
        feed.origin = std::isnan(entry.origin) ? 0 : entry.origin;
        if (m_x == Axis::Strain) {
            feed.gauge = info.specimen.gaugeLength;
            if (!(feed.gauge > 0)) {
                *error = QStringLiteral("The specimen has no gauge length L0.");
                return 422;
            }
        }
        // The index knows stretch only, so the range is converted both ways. With origin 2 and
        // gauge length 50, a strain of 10 % is a stretch of 7, and back.
        const auto toX = [&](double stretch) {
            return m_x == Axis::Strain ? (stretch - feed.origin) / feed.gauge * 100.0 : stretch;
        };
        const auto toStretch = [&](double x) {
            return m_x == Axis::Strain ? x / 100.0 * feed.gauge + feed.origin : x;
        };
        // An open end takes the test's own extent from the index. With no spans both ends are 0
        // and the range is widened further down.
        if (!m_hasFrom)
            from = entry.spans.isEmpty() ? 0 : toX(entry.low());
        if (!m_hasTo)
            to = entry.spans.isEmpty() ? 0 : toX(entry.high());
        // The unindexed tail (a block still growing) always counts.
        int first = info.rows;
        int last = 0;
        // first and last start as an empty range. If no span meets the request and there is no
        // tail, they stay so and no block is read.
        entry.rowsMeeting(toStretch(from), toStretch(to), &first, &last);
        if (entry.end < info.rows) {
            // With 1000 rows, 900 of them indexed and matches in rows 200 to 299, rows 200 to 999
            // are read. The reducer sorts out those between that lie outside.
            first = std::min(first, entry.end);
            last = info.rows;
        }
        firstRow = first;
        lastRow = std::min(last, info.rows);
    }

    if (m_y == Axis::Stress) {
        feed.section = info.specimen.crossSection();
        // Written as a negation so that NaN is refused along with zero and negative values.
        if (!(feed.section > 0)) {
            *error = QStringLiteral("The specimen has no cross-section S0.");
            return 422;
        }
    }
    // A from beyond the test's end comes here as well: from 500 with data up to 2 gives 500 to 501
    // and no points.
    if (!(to > from))
        to = from + 1; // one point (or none): a range of some width still

    // Values the axes do not need keep RowFeed's defaults, so a force curve does not depend on the
    // cross-section. A changed L0 or S0 that is needed leads to another curve.
    const CurveCache::Key key{testId, int(m_x), int(m_y), m_columns, from, to,
                              feed.rowSeconds, feed.origin, feed.gauge, feed.section};
    const std::shared_ptr<CurveCache::Curve> curve = cache.curve(key);
    // Held until the answer is copied. Declared after the shared_ptr, so the mutex is unlocked
    // before the last reference to an evicted curve can go.
    QMutexLocker lock(&curve->mutex);
    // A new curve has no uuid and is cleared too, which does no harm. One holding more rows than
    // this request's summary counts starts over, so that points and row count agree.
    if (curve->uuid != info.uuid || curve->rowsRead > info.rows)
        curve->clear(key);
    curve->uuid = info.uuid;
    // Rows read before for this curve are in it already.
    const int start = std::max(firstRow, curve->rowsRead);
    // With 1000 rows already in the curve and lastRow at 1200, only rows 1000 to 1199 are read.
    if (start < lastRow) {
        // Kept apart from info, whose row count and state go into the answer and must stay those
        // the range was worked out from.
        TestInfo again;
        bool damaged = false;
        const bool read = archive.visitBlocks(testId, start, lastRow, &again, [&](const ArchiveStore::Block &block) {
            damaged = !feed.feed(block, start, lastRow, &curve->reducer);
            return !damaged;
        });
        // Rows fed before a failure are in no answer.
        if (!read || damaged)
            curve->clear(key);
        if (!read)
            return 500;
        if (damaged) {
            *error = QStringLiteral("A row block of test %1 is damaged.").arg(testId);
            return 500;
        }
    }
    // lastRow can be 0 when the index names no rows; that must not take rowsRead back.
    curve->rowsRead = std::max(curve->rowsRead, lastRow);

    const QString state = TestInfo::stateName(info.state);
    // The state is compared as well, because a test can change state without gaining a row.
    // answerRows starts at -1, so even a test without rows gets its answer made.
    if (curve->answerRows != info.rows || curve->answerState != state) {
        const QJsonObject answer{{QStringLiteral("test_id"), testId},
                                 {QStringLiteral("x"), QLatin1String(axisName(m_x))},
                                 {QStringLiteral("y"), QLatin1String(axisName(m_y))},
                                 {QStringLiteral("from"), from},
                                 {QStringLiteral("to"), to},
                                 {QStringLiteral("px"), m_columns},
                                 {QStringLiteral("rows"), info.rows},
                                 {QStringLiteral("state"), state}};
        curve->answer = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        // Takes off the closing brace so that the points can be added as the last member.
        curve->answer.chop(1);
        curve->answer += ",\"points\":" + pointsJson(curve->reducer.points()) + '}';
        curve->answerRows = info.rows;
        curve->answerState = state;
    }
    *json = curve->answer;
    return 200;
}
