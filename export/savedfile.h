#ifndef SAVEDFILE_H
#define SAVEDFILE_H

#include <QString>

class QSaveFile;

// Ends a QSaveFile's writing. QSaveFile::commit() alone renames the new file
// into place even when the write of its last buffered bytes failed (a full
// disk), so those are flushed and checked first; on failure the old file
// stays and the new one is dropped.
namespace SavedFile {

bool commit(QSaveFile *file, QString *error);

}

#endif
