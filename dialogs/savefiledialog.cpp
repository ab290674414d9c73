#include "savefiledialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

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

QString SaveFileDialog::getSaveFileName(const QString &caption, const QString &filter)
{
    SuffixingFileDialog dialog(caption, filter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // A native dialog may not apply the default suffix itself.
    return withFilterSuffix(dialog.selectedFiles().value(0), dialog.selectedNameFilter());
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
