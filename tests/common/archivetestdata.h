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

// The tests of the archive file in workDir, oldest first; empty if it cannot be opened.
QVector<TestInfo> list(const QString &workDir);
// One test of that file with its rows; empty rows and an invalid info if it cannot be read.
TestRows read(const QString &workDir, qint64 id, TestInfo *info);

// Empty when the series agree value for value (missing matching missing),
// else the first difference.
QString difference(const TestRows &got, const TestRows &want);

}

#endif
