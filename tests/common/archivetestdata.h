#ifndef ARCHIVETESTDATA_H
#define ARCHIVETESTDATA_H

#include "archiveconfig.h"
#include "testrecord.h"

#include <QString>

// Tests put straight into an archive file, without the window.
namespace ArchiveTestData {

// Rows whose values tell them apart: force 10 + i (every fifth missing),
// stretch i / 100, external force -i on odd rows and missing on even ones.
TestRows rows(int count);

// Writes one test through the archive's writer on the calling thread and
// returns its id (0 on failure). Unfinished, it stays in state recording,
// as a crash leaves it.
qint64 write(const ArchiveConfig &config, const TestInfo &info, const TestRows &rows,
             bool finish);

// Empty when the series agree value for value (missing matching missing),
// else the first difference.
QString difference(const TestRows &got, const TestRows &want);

}

#endif
