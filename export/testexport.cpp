/*
 * Writes an archived test as text in two forms: force against stretch through the shared series
 * writer, or four fixed columns built here. Both use the same number format and the same retrying
 * write.
 */
#include "testexport.h"

#include "seriesexport.h"

#include <cmath>

namespace {
constexpr int WriteChunkBytes = 1 << 16;
}

bool TestExport::hasExternalForce(const TestRows &rows)
{
    // The first value that is not NaN settles it; an empty or all-NaN series leaves the external
    // column out.
    for (const double v : rows.forceExt) {
        if (!std::isnan(v))
            return true;
    }
    return false;
}

bool TestExport::writeTensimo(QIODevice *out, const TestInfo &info, const TestRows &rows,
                              QString *error)
{
    SeriesExport::Columns columns;
    columns.extsensor = hasExternalForce(rows);
    // Time and tension are not written with stretch on x; they are not needed.
    return SeriesExport::write(out, rows.force, rows.forceExt, rows.stretch, {}, {},
                               info.maxForce, columns, error);
}

bool TestExport::writeAllChannels(QIODevice *out, const TestRows &rows, QString *error)
{
    QByteArray chunk("Time[s];Force[N];Stretch[mm];ExtForce[N]\r\n");
    chunk.reserve(WriteChunkBytes + 256);
    for (int i = 0; i < rows.size(); ++i) {
        SeriesExport::appendNumber(chunk, rows.timeOf(i));
        chunk.append(';');
        // Force is read without a range check, so rows.size() must not exceed its length; the two
        // series below may be shorter.
        SeriesExport::appendNumber(chunk, rows.force.at(i));
        chunk.append(';');
        if (i < rows.stretch.size())
            SeriesExport::appendNumber(chunk, rows.stretch.at(i));
        chunk.append(';');
        if (i < rows.forceExt.size())
            SeriesExport::appendNumber(chunk, rows.forceExt.at(i));
        chunk.append("\r\n");
        if (chunk.size() >= WriteChunkBytes) {
            if (!SeriesExport::writeAll(out, chunk, error))
                return false;
            chunk.clear();
        }
    }
    // Sends the title and rows still held, so a test without rows gives a title line alone. An
    // empty chunk writes nothing and succeeds.
    return SeriesExport::writeAll(out, chunk, error);
}
