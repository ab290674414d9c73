/*
 * Flushes, checks, then commits, stopping at the first failure; error is set only then and must
 * not be null.
 */
#include "savedfile.h"

#include <QSaveFile>

bool SavedFile::commit(QSaveFile *file, QString *error)
{
    if (file->flush() && file->error() == QFileDevice::NoError && file->commit())
        return true;
    *error = file->errorString();
    file->cancelWriting();
    return false;
}
