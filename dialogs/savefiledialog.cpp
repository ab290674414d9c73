#include "savefiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// For this run of the program; a hidden working folder is no place to look for exports.
QString g_lastFolder;

// Takes the default suffix from the filter selected when the name is accepted,
// so the overwrite question is asked for the name that will be written.
class SuffixingFileDialog : public QFileDialog
{
public:
    SuffixingFileDialog(const QString &caption, const QString &filter)
        : QFileDialog(nullptr, caption, QString(), filter)
    {
        setAcceptMode(QFileDialog::AcceptSave);
    }

    void accept() override
    {
        setDefaultSuffix(SaveFileDialog::filterSuffix(selectedNameFilter()));
        QFileDialog::accept();
    }
};

}

QString SaveFileDialog::getSaveFileName(const QString &caption, const QString &filter,
                                        const QString &suggestedName)
{
    SuffixingFileDialog dialog(caption, filter);
    dialog.setDirectory(folder());
    if (!suggestedName.isEmpty())
        dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // A native dialog may not apply the default suffix itself.
    const QString chosen = withFilterSuffix(dialog.selectedFiles().value(0), dialog.selectedNameFilter());
    if (!chosen.isEmpty())
        g_lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString SaveFileDialog::folder()
{
    // A dialog told a folder that is not there opens in the working folder.
    if (!g_lastFolder.isEmpty() && QFileInfo(g_lastFolder).isDir())
        return g_lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString SaveFileDialog::suggestedName(const QString &name, const QDate &date)
{
    static const QRegularExpression unfit(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]"));
    QString id = name.trimmed();
    id.replace(unfit, QStringLiteral("_"));
    return (id.isEmpty() ? QStringLiteral("test") : id) + QLatin1Char(' ')
           + date.toString(Qt::ISODate);
}

QString SaveFileDialog::withFilterSuffix(const QString &fileName, const QString &nameFilter)
{
    const QString suffix = filterSuffix(nameFilter);
    if (fileName.isEmpty() || suffix.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

QString SaveFileDialog::filterSuffix(const QString &nameFilter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return pattern.match(nameFilter).captured(1);
}
