#include "dataexport.h"

#include <QByteArray>
#include <QFileDialog>
#include <QMessageBox>

#include <charconv>
#include <cmath>

namespace {

// Lines are collected and written in chunks of about this many bytes.
constexpr int WriteChunkBytes = 1 << 16;

// "%g" with 6 significant digits, independent of the process locale. NaN
// (a tension taken before any diameter was accepted) stays an empty field.
void appendNumber(QByteArray &line, double value)
{
    if (std::isnan(value))
        return;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 6);
    line.append(buffer, int(result.ptr - buffer));
}

// A series shorter than force (force_ext, read only on some ticks) leaves
// an empty field, so the columns stay aligned.
void appendField(QByteArray &line, const QVector<double> &series, int i)
{
    line.append(';');
    if (i < series.size())
        appendNumber(line, series.at(i));
}

}

dataexport::dataexport(QObject *parent)
    : QObject(parent)
{
}

void dataexport::ExporttoFile2(QVector<double> force, QVector<double> force_ext,
                               QVector<double> stretch, QVector<double> time,
                               QVector<double> tension, double maxforce, bool extsensor,
                               bool timeonx, bool stretchincluded, bool jannitys)
{
    if (!openexportfile())
        return;
    writeOpenFile(force, force_ext, stretch, time, tension, maxforce, extsensor, timeonx,
                  stretchincluded, jannitys);
}

bool dataexport::openexportfile()
{
    const QString fileName = QFileDialog::getSaveFileName(
        nullptr, tr("Export Data"), QString(), tr("*.txt"));
    if (fileName.isEmpty())
        return false; // cancelled: nothing to report
    return openForAppend(fileName);
}

bool dataexport::openForAppend(const QString &fileName)
{
    m_file.close();
    m_file.setFileName(fileName);
    // Binary on purpose: the file format ends lines in CR LF everywhere.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return true;
    reportFailure(m_file.errorString());
    return false;
}

bool dataexport::writeSeries(const QString &fileName, const QVector<double> &force,
                             const QVector<double> &force_ext, const QVector<double> &stretch,
                             const QVector<double> &time, const QVector<double> &tension,
                             double maxforce, bool extsensor, bool timeonx,
                             bool stretchincluded, bool jannitys)
{
    return openForAppend(fileName)
        && writeOpenFile(force, force_ext, stretch, time, tension, maxforce, extsensor,
                         timeonx, stretchincluded, jannitys);
}

bool dataexport::writeOpenFile(const QVector<double> &force, const QVector<double> &force_ext,
                               const QVector<double> &stretch, const QVector<double> &time,
                               const QVector<double> &tension, double maxforce,
                               bool extsensor, bool timeonx, bool stretchincluded,
                               bool jannitys)
{
    if (force.isEmpty()) {
        m_file.close();
        return true;
    }

    const bool withStretch = !timeonx || stretchincluded;
    QByteArray chunk;
    chunk.reserve(WriteChunkBytes + 256);

    chunk.append("Force[N]");
    if (extsensor)
        chunk.append(";ExtForce[N]");
    if (jannitys)
        chunk.append(";Tension[MPa]");
    if (withStretch)
        chunk.append(";Stretch[mm]");
    if (timeonx)
        chunk.append(";Time[s]");
    chunk.append(";MaxForce[N]\r\n");

    for (int i = 0; i < force.size(); ++i) {
        appendNumber(chunk, force.at(i));
        if (extsensor)
            appendField(chunk, force_ext, i);
        if (jannitys)
            appendField(chunk, tension, i);
        if (withStretch)
            appendField(chunk, stretch, i);
        if (timeonx)
            appendField(chunk, time, i);
        if (i == 0) {
            chunk.append(';');
            appendNumber(chunk, maxforce);
        }
        chunk.append("\r\n");
        if (chunk.size() >= WriteChunkBytes || i == force.size() - 1) {
            if (!writeChunk(chunk)) {
                m_file.close();
                return false;
            }
            chunk.clear();
        }
    }
    // The file is complete on disk when this returns.
    if (!m_file.flush()) {
        reportFailure(m_file.errorString());
        m_file.close();
        return false;
    }
    m_file.close();
    return true;
}

bool dataexport::writeChunk(const QByteArray &chunk)
{
    // A short write is retried, so that the failing call reports its reason
    // (a full disk, a size limit).
    qint64 done = 0;
    while (done < chunk.size()) {
        const qint64 written = m_file.write(chunk.constData() + done, chunk.size() - done);
        if (written <= 0) {
            reportFailure(m_file.errorString());
            return false;
        }
        done += written;
    }
    return true;
}

void dataexport::reportFailure(const QString &reason)
{
    QMessageBox box(QMessageBox::Critical, tr("Export Data"),
                    tr("The data could not be written to \"%1\": %2")
                        .arg(m_file.fileName(), reason));
    box.exec();
}
