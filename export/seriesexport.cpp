/*
 * Turns parallel series into semicolon-separated text and passes it to a device. The force series
 * sets the number of lines, and the same flags choose the title's columns and each line's fields,
 * so the two sequences of tests must stay in the same order. Text gathers in one byte array that
 * is written when it reaches the chunk size and after the last row.
 */
#include "seriesexport.h"

#include <charconv>
#include <cmath>

namespace {

// Lines are collected and written in chunks of about this many bytes.
constexpr int WriteChunkBytes = 1 << 16;

void appendField(QByteArray &line, const QVector<double> &series, int i)
{
    // The separator comes before the range check, so a series that is too short still takes up its
    // column and later fields do not shift.
    line.append(';');
    if (i < series.size())
        SeriesExport::appendNumber(line, series.at(i));
}

}

void SeriesExport::appendNumber(QByteArray &line, double value)
{
    if (std::isnan(value))
        return;
    // A negative zero is written as the zero it is.
    if (value == 0)
        value = 0;
    // Six significant digits need at most 13 characters, as in "-1.23457e-308", so the buffer
    // cannot run out. No terminator is written; the length comes from result.ptr.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    line.append(buffer, int(result.ptr - buffer));
}

bool SeriesExport::writeAll(QIODevice *out, const QByteArray &data, QString *error)
{
    // A short write is retried, so that the failing call gives its reason
    // (a full disk, a size limit).
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 written = out->write(data.constData() + done, data.size() - done);
        // Zero counts as a failure too, since retrying without progress could loop forever.
        if (written <= 0) {
            *error = out->errorString();
            return false;
        }
        done += written;
    }
    return true;
}

bool SeriesExport::write(QIODevice *out, const QVector<double> &force,
                         const QVector<double> &force_ext, const QVector<double> &stretch,
                         const QVector<double> &time, const QVector<double> &tension,
                         double maxforce, const Columns &columns, QString *error)
{
    if (force.isEmpty())
        return true;

    const bool withStretch = !columns.timeonx || columns.stretchincluded;
    QByteArray chunk;
    chunk.reserve(WriteChunkBytes + 256);

    chunk.append("Force[N]");
    if (columns.extsensor)
        chunk.append(";ExtForce[N]");
    if (columns.jannitys)
        chunk.append(";Tension[MPa]");
    if (withStretch)
        chunk.append(";Stretch[mm]");
    if (columns.timeonx)
        chunk.append(";Time[s]");
    chunk.append(";MaxForce[N]\r\n");

    for (int i = 0; i < force.size(); ++i) {
        appendNumber(chunk, force.at(i));
        if (columns.extsensor)
            appendField(chunk, force_ext, i);
        if (columns.jannitys)
            appendField(chunk, tension, i);
        if (withStretch)
            appendField(chunk, stretch, i);
        if (columns.timeonx)
            appendField(chunk, time, i);
        // The maximum belongs to the whole recording, so only the first data line has it. With
        // time as the only extra column, lines read "1.5;0;9" and then "2;0.1".
        if (i == 0) {
            chunk.append(';');
            appendNumber(chunk, maxforce);
        }
        chunk.append("\r\n");
        if (chunk.size() >= WriteChunkBytes || i == force.size() - 1) {
            if (!writeAll(out, chunk, error))
                return false;
            chunk.clear();
        }
    }
    return true;
}
