#ifndef SAVEFILEDIALOG_H
#define SAVEFILEDIALOG_H

#include <QDate>
#include <QString>

// The save-file question of the exports. A name typed without a suffix gets
// the selected filter's ("*.txt" gives ".txt"), so the file is written under
// the name the operator will look for, and the overwrite question is asked
// for that name. It opens in the folder of the last file chosen, at first
// the user's documents folder (the home folder where there is none), with
// the suggested name filled in.
class SaveFileDialog
{
public:
    // Empty when cancelled.
    static QString getSaveFileName(const QString &caption, const QString &filter,
                                   const QString &suggestedName = QString());
    // "S-0042 2026-12-26" from a specimen's id (or a series' name) and a date;
    // "test 2026-12-26" without one; characters a file name cannot hold become "_".
    static QString suggestedName(const QString &name, const QDate &date);
    // Where the next dialog opens.
    static QString folder();
    static QString withFilterSuffix(const QString &fileName, const QString &nameFilter);
    // "png" for "*.png" (the first pattern of a filter such as "Images (*.png *.jpg)").
    static QString filterSuffix(const QString &nameFilter);
};

#endif
