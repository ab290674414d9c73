/*
 * Makes known rows, puts them into an archive with ArchiveWriter, gets them back with TestArchive
 * and names the first value that differs. A round trip goes through rows, write, then list or
 * read, and ends in difference. list and read each open the archive anew, so they see only what
 * the writer left in the work directory.
 */
#include "archivetestdata.h"

#include "archivewriter.h"
#include "testarchive.h"

#include <QSignalSpy>

#include <algorithm>
#include <cmath>

namespace {

// NaN marks a missing value and never equals itself, so a pair of NaNs is matched by hand. Other
// values must be exactly equal, with no tolerance.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

QString differenceIn(const char *name, const QVector<double> &got, const QVector<double> &want)
{
    // The sizes must agree before the loop indexes both series with the same i.
    if (got.size() != want.size())
        return QStringLiteral("%1: %2 values, want %3").arg(QLatin1String(name)).arg(got.size()).arg(want.size());
    for (int i = 0; i < want.size(); ++i) {
        if (!same(got.at(i), want.at(i)))
            return QStringLiteral("%1[%2]: %3, want %4")
                .arg(QLatin1String(name))
                .arg(i)
                .arg(got.at(i))
                .arg(want.at(i));
    }
    return QString();
}

}

TestRows ArchiveTestData::rows(int count)
{
    const double missing = std::numeric_limits<double>::quiet_NaN();
    TestRows rows;
    for (int i = 0; i < count; ++i) {
        // Six rows give force 10, 11, 12, 13, NaN, 15.
        rows.force.append(i % 5 == 4 ? missing : 10.0 + i);
        rows.stretch.append(i / 100.0);
        rows.forceExt.append(i % 2 ? -double(i) : missing);
    }
    return rows;
}

qint64 ArchiveTestData::write(const ArchiveConfig &config, const TestInfo &info,
                              const TestRows &rows, bool finish)
{
    ArchiveWriter writer(config);
    // The spy must be connected before startTest, because the id is taken from the first
    // testStarted signal.
    QSignalSpy started(&writer, &ArchiveWriter::testStarted);
    writer.open();
    writer.startTest(info);
    writer.appendRows(0, rows);
    // The end lies after the start even for no rows: 120 rows give 120 / 50 + 1 = 3 seconds.
    if (finish)
        writer.finishTest(info.started.addSecs(rows.size() / 50 + 1));
    else
        writer.commitNow(); // and destroyed without close, as after a crash
    return started.isEmpty() ? 0 : started.first().at(0).toLongLong();
}

QVector<TestInfo> ArchiveTestData::list(const QString &workDir)
{
    TestArchive archive(QStringLiteral("test-data-check"));
    if (!archive.openLocal(ArchiveConfig::local(workDir)))
        return {};
    QVector<TestInfo> tests = archive.listTests();
    std::sort(tests.begin(), tests.end(),
              [](const TestInfo &a, const TestInfo &b) { return a.id < b.id; });
    return tests;
}

TestRows ArchiveTestData::read(const QString &workDir, qint64 id, TestInfo *info)
{
    TestArchive archive(QStringLiteral("test-data-check"));
    TestRows rows;
    // A failed load returns fresh rows, so nothing it may have filled in gets out.
    if (!archive.openLocal(ArchiveConfig::local(workDir)) || !archive.loadTest(id, info, &rows))
        return TestRows();
    return rows;
}

QString ArchiveTestData::difference(const TestRows &got, const TestRows &want)
{
    QString d = differenceIn("force", got.force, want.force);
    if (d.isEmpty())
        d = differenceIn("stretch", got.stretch, want.stretch);
    if (d.isEmpty())
        d = differenceIn("forceExt", got.forceExt, want.forceExt);
    return d;
}
