/*
 * Hands the writing to a QtConcurrent worker and brings back one string, where empty means
 * success. write() does not wait for it; when the watcher signals the end, an error is reported
 * first and finished() goes out after its box has closed. The worker uses only copies and static
 * functions, never the TestFileExport itself.
 */
#include "testfileexport.h"

#include "savedfile.h"
#include "savefiledialog.h"
#include "testexport.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QSaveFile>
#include <QtConcurrent>

namespace {
const char CsvSuffix[] = "csv";
}

TestFileExport::TestFileExport(QObject *parent)
    : QObject(parent)
{
}

QString TestFileExport::askFileName(const QString &caption, bool bothFormats,
                                   const QString &suggestedName)
{
    const QString allChannels = tr("All channels (*.csv)");
    return SaveFileDialog::getSaveFileName(
        caption, bothFormats ? tr("Tensimo data (*.txt)") + QStringLiteral(";;") + allChannels
                             : allChannels,
        suggestedName);
}

TestFileExport::Format TestFileExport::formatOf(const QString &fileName)
{
    // The suffix is what follows the last dot, without the dot: "a.CSV" gives all channels,
    // "a.csv.txt" and a bare "a" the data export format.
    return QFileInfo(fileName).suffix().compare(QLatin1String(CsvSuffix), Qt::CaseInsensitive) == 0
        ? Format::AllChannels
        : Format::Tensimo;
}

void TestFileExport::write(const QString &fileName, Format format, const QString &caption,
                           const TestInfo &info, const TestRows &rows)
{
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, fileName, caption] {
        const QString error = watcher->result();
        watcher->deleteLater();
        if (!error.isEmpty())
            report(fileName, caption, error);
        emit finished(fileName, error.isEmpty());
    });
    // Started after the connection, so that a quick worker's end is not missed. The lambda holds
    // copies because write() may return before they are used.
    watcher->setFuture(QtConcurrent::run([fileName, format, info, rows] {
        QString error;
        // A false without a reason would otherwise read as success in the watcher.
        if (!writeFile(fileName, format, info, rows, &error) && error.isEmpty())
            error = tr("unknown error");
        return error;
    }));
}

bool TestFileExport::writeFile(const QString &fileName, Format format, const TestInfo &info,
                               const TestRows &rows, QString *error)
{
    // A failed export leaves an earlier file of that name as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const bool written = format == Format::AllChannels
        ? TestExport::writeAllChannels(&file, rows, error)
        : TestExport::writeTensimo(&file, info, rows, error);
    if (!written) {
        file.cancelWriting();
        return false;
    }
    // Only the commit puts the new content under the target name.
    return SavedFile::commit(&file, error);
}

void TestFileExport::report(const QString &fileName, const QString &caption, const QString &error)
{
    QMessageBox box(QMessageBox::Critical, caption,
                    tr("The data could not be written to \"%1\": %2").arg(fileName, error));
    box.exec();
}
