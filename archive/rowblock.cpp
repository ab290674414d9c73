#include "rowblock.h"

#include <QtEndian>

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

bool RowBlock::decode(const QByteArray &data, int count, TestRows *rows, int at)
{
    if (count <= 0 || (data.size() != 16 * count && data.size() != 24 * count))
        return false;
    if (at < 0 || at + count > rows->force.size() || at + count > rows->stretch.size()
        || at + count > rows->forceExt.size())
        return false;
    const char *in = data.constData();
    double *force = rows->force.data() + at;
    double *stretch = rows->stretch.data() + at;
    for (int i = 0; i < count; ++i)
        force[i] = get(in + 8 * i);
    in += 8 * count;
    for (int i = 0; i < count; ++i)
        stretch[i] = get(in + 8 * i);
    if (data.size() == 24 * count) {
        in += 8 * count;
        double *ext = rows->forceExt.data() + at;
        for (int i = 0; i < count; ++i)
            ext[i] = get(in + 8 * i);
    }
    return true;
}
