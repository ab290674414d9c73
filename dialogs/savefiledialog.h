#ifndef SAVEFILEDIALOG_H
#define SAVEFILEDIALOG_H

#include <QString>

// The save-file question of the exports. A name typed without a suffix gets
// the selected filter's ("*.txt" gives ".txt"), so the file is written under
// the name the operator will look for, and the overwrite question is asked
// for that name.
class SaveFileDialog
{
public:
    // Empty when cancelled.
    static QString getSaveFileName(const QString &caption, const QString &filter);
    static QString withFilterSuffix(const QString &fileName, const QString &nameFilter);
    // "png" for "*.png" (the first pattern of a filter such as "Images (*.png *.jpg)").
    static QString filterSuffix(const QString &nameFilter);
};

#endif
