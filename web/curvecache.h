#ifndef CURVECACHE_H
#define CURVECACHE_H

#include "curvereducer.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

// Reduced curves kept between requests. The rows a test counts never change,
// so a curve asked for again over the same columns reads only the rows
// counted since (a recording polled by many browsers), and one whose test has
// not grown is answered as it was made. Shared by the server's threads.
class CurveCache
{
public:
    // Everything that places a row in a column and gives its value.
    struct Key
    {
        qint64 testId = 0;
        int x = 0;
        int y = 0;
        int columns = 0;
        double from = 0;
        double to = 0;
        double rowSeconds = 0;
        double origin = 0;  // stretch where strain is 0
        double gauge = 0;   // L0
        double section = 0; // S0
        bool operator==(const Key &other) const;
    };

    struct Curve
    {
        explicit Curve(const Key &key) : reducer(key.from, key.to, key.columns) {}
        // Empty again, as when a block read into it was damaged.
        void clear(const Key &key)
        {
            uuid.clear();
            reducer = CurveReducer(key.from, key.to, key.columns);
            rowsRead = 0;
            answer.clear();
            answerRows = -1;
            answerState.clear();
        }
        // Held by the request that brings it up to date; the others wait and
        // then find nothing left to read.
        QMutex mutex;
        QString uuid; // of the test whose rows it holds
        CurveReducer reducer;
        int rowsRead = 0; // each row below this that can reach the range is in
        QByteArray answer; // as last made, for the test's rows and state then
        int answerRows = -1;
        QString answerState;
    };

    // Bounded by the columns of all curves kept together.
    explicit CurveCache(qint64 maxColumns = 240000) : m_maxColumns(maxColumns) {}

    // The curve of the key, a new one when none is kept; the least recently
    // used go when the columns are more than allowed.
    std::shared_ptr<Curve> curve(const Key &key);

private:
    struct Kept
    {
        std::shared_ptr<Curve> curve;
        quint64 used = 0;
    };

    QMutex m_mutex;
    QHash<Key, Kept> m_curves;
    quint64 m_clock = 0;
    qint64 m_columns = 0;
    const qint64 m_maxColumns;
};

uint qHash(const CurveCache::Key &key, uint seed = 0);

#endif
