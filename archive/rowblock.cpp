/*
 * Lays rows out column by column in one byte block and reads them back. The block has no header:
 * its length and the row count from the caller together tell whether two or three columns are
 * there, so the count must be kept with the block. Both decoding functions only assert holds(), so
 * the caller checks it first.
 */
#include "rowblock.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void put(char *out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, out);
}

double get(const char *in)
{
    const quint64 bits = qFromLittleEndian<quint64>(in);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}

QByteArray RowBlock::encode(const TestRows &rows, int from, int count)
{
    // One external force that is not NaN adds the whole third column: 100 rows take 1600 bytes
    // without it and 2400 with it.
    bool withExt = false;
    for (int i = from; i < from + count && i < rows.forceExt.size(); ++i) {
        if (!std::isnan(rows.forceExt.at(i))) {
            withExt = true;
            break;
        }
    }
    const int columns = withExt ? 3 : 2;
    QByteArray data(columns * count * 8, Qt::Uninitialized);
    char *out = data.data();
    const double missing = std::nan("");
    for (int i = 0; i < count; ++i)
        put(out + 8 * i, rows.force.at(from + i));
    out += 8 * count;
    for (int i = 0; i < count; ++i)
        put(out + 8 * i, from + i < rows.stretch.size() ? rows.stretch.at(from + i) : missing);
    if (withExt) {
        out += 8 * count;
        for (int i = 0; i < count; ++i)
            put(out + 8 * i,
                from + i < rows.forceExt.size() ? rows.forceExt.at(from + i) : missing);
    }
    return data;
}

bool RowBlock::holds(const QByteArray &data, int count)
{
    // Widened to 64 bits so that 24 * rows cannot overflow for a large count.
    const qint64 rows = count;
    return count > 0 && (data.size() == 16 * rows || data.size() == 24 * rows);
}

void RowBlock::decode(const QByteArray &data, int count, TestRows *rows, int at)
{
    Q_ASSERT(holds(data, count) && at >= 0 && at + count <= rows->size());
    decodeColumn(data, count, Column::Force, 0, count, rows->force.data() + at);
    decodeColumn(data, count, Column::Stretch, 0, count, rows->stretch.data() + at);
    // A two-column block leaves rows->forceExt as the caller had it.
    if (data.size() == 24 * count)
        decodeColumn(data, count, Column::ExternalForce, 0, count, rows->forceExt.data() + at);
}

void RowBlock::decodeColumn(const QByteArray &data, int count, Column column, int from, int n, double *out)
{
    Q_ASSERT(holds(data, count) && from >= 0 && n >= 0 && from + n <= count);
    const int index = int(column);
    // A column starting at or past the end is not stored. With 10 rows in 160 bytes, the external
    // forces would start at 2 * 8 * 10 = 160, so NaN is given.
    if (qint64(index) * 8 * count >= data.size()) {
        std::fill_n(out, n, std::nan(""));
        return;
    }
    const char *in = data.constData() + 8 * (qint64(index) * count + from);
    for (int i = 0; i < n; ++i)
        out[i] = get(in + 8 * i);
}

int RowBlock::dropAbsurd(TestRows *rows)
{
    int dropped = 0;
    for (QVector<double> *column : {&rows->force, &rows->stretch, &rows->forceExt}) {
        for (double &value : *column) {
            // Values already missing are not counted.
            if (!std::isnan(value) && std::isnan(sensibleOrMissing(value))) {
                value = std::nan("");
                ++dropped;
            }
        }
    }
    return dropped;
}
