/*
 * Appends one recording to a text file through a single QFile member, under a name that either the
 * operator or the caller gives. Both ways open the file first and then share one writing step,
 * which closes it again whatever the outcome. With prompts set, a failure to open or write is
 * shown as a critical message; a cancelled question ends silently.
 */
#include "dataexport.h"
#include "operatorprompts.h"
#include "seriesexport.h"

dataexport::dataexport(QObject *parent)
    : QObject(parent),
      m_prompts(nullptr)
{
}

void dataexport::setPrompts(OperatorPrompts *prompts)
{
    m_prompts = prompts;
}

void dataexport::ExporttoFile2(QVector<double> force, QVector<double> force_ext,
                               QVector<double> stretch, QVector<double> time,
                               QVector<double> tension, double maxforce, bool extsensor,
                               bool timeonx, bool stretchincluded, bool jannitys)
{
    if (!openexportfile())
        return;
    // Only this path emits the signal; writeSeries() tells its caller through the return value
    // alone. An empty force series also counts as written, so the signal then names a file to
    // which nothing was added. The name is still available after the file is closed.
    if (writeOpenFile(force, force_ext, stretch, time, tension, maxforce, extsensor, timeonx,
                      stretchincluded, jannitys))
        emit exported(m_file.fileName());
}

bool dataexport::openexportfile()
{
    if (!m_prompts)
        return false;
    const QString fileName = m_prompts->saveFileName(tr("Export Data"), tr("*.txt"), m_suggestedName);
    if (fileName.isEmpty())
        return false; // cancelled: nothing to report
    return openForAppend(fileName);
}

bool dataexport::openForAppend(const QString &fileName)
{
    // A QFile must not be given a new name while it is open; closing one that is not open does
    // nothing.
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
    SeriesExport::Columns columns;
    columns.extsensor = extsensor;
    columns.timeonx = timeonx;
    columns.stretchincluded = stretchincluded;
    columns.jannitys = jannitys;
    QString reason;
    // The file is complete on disk when this returns.
    bool written = SeriesExport::write(&m_file, force, force_ext, stretch, time, tension,
                                       maxforce, columns, &reason);
    // Data may still sit in QFile's buffer after write() succeeds, so a full disk can show up only
    // here. The reason is taken before close(), which clears the device's error string.
    if (written && !m_file.flush()) {
        reason = m_file.errorString();
        written = false;
    }
    m_file.close();
    if (!written)
        reportFailure(reason);
    return written;
}

void dataexport::reportFailure(const QString &reason)
{
    // Both values go into one arg() call, so a name such as "run%2.txt" is inserted as it is and
    // its "%2" is not replaced by the reason.
    if (m_prompts)
        m_prompts->critical(tr("Export Data"), tr("The data could not be written to \"%1\": %2")
                                                   .arg(m_file.fileName(), reason));
}
