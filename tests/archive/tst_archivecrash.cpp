#include "archiveconfig.h"
#include "scopedworkdir.h"
#include "testarchive.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cmath>

// Kills a recording with SIGKILL and checks what the archive kept.
class TestArchiveCrash : public QObject
{
    Q_OBJECT

private slots:
    void rowsOlderThanASecondSurviveKill();
};

void TestArchiveCrash::rowsOlderThanASecondSurviveKill()
{
    ScopedWorkDir dir;
    QProcess recorder;
    recorder.setProgram(QStringLiteral(ARCHIVE_RECORDER));
    recorder.setArguments({dir.path()});
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    // When each row was reported handed over, by this process's clock.
    QVector<qint64> reportedAt;
    QElapsedTimer clock;
    clock.start();
    connect(&recorder, &QProcess::readyReadStandardOutput, [&] {
        while (recorder.canReadLine()) {
            const int row = recorder.readLine().trimmed().toInt();
            if (row == reportedAt.size())
                reportedAt << clock.elapsed();
        }
    });
    recorder.start();
    QVERIFY(recorder.waitForStarted());
    // Three seconds of rows, then the kill, at a moment that is not a commit boundary.
    QTRY_VERIFY_WITH_TIMEOUT(reportedAt.size() >= 163, 20000);
    const qint64 killedAt = clock.elapsed();
    ::kill(recorder.processId(), SIGKILL);
    QVERIFY(recorder.waitForFinished(5000));
    QCOMPARE(recorder.exitStatus(), QProcess::CrashExit);

    int mustHave = 0; // rows handed over at least a second before the kill
    while (mustHave < reportedAt.size() && reportedAt[mustHave] <= killedAt - 1000)
        ++mustHave;
    QVERIFY(mustHave >= 100);

    TestArchive archive(QStringLiteral("recovery"));
    QVERIFY2(archive.openLocal(ArchiveConfig::local(dir.path())), qPrintable(archive.errorString()));
    const QVector<TestInfo> unclosed = archive.unclosedTests();
    QCOMPARE(unclosed.size(), 1);
    QCOMPARE(unclosed.first().specimen.id, QStringLiteral("KILL-1"));
    TestInfo info;
    TestRows rows;
    QVERIFY(archive.loadTest(unclosed.first().id, &info, &rows));
    QVERIFY2(rows.size() >= mustHave,
             qPrintable(QStringLiteral("%1 rows kept, %2 were older than a second")
                            .arg(rows.size())
                            .arg(mustHave)));
    // Nothing kept that was not handed over, and every kept row intact.
    QVERIFY(rows.size() <= reportedAt.size() + 1);
    for (int k = 0; k < rows.size(); ++k) {
        QCOMPARE(rows.force[k], 100.0 + k);
        QCOMPARE(rows.stretch[k], k * 0.01);
        if (k % 2)
            QVERIFY(std::isnan(rows.forceExt[k]));
        else
            QCOMPARE(rows.forceExt[k], -double(k));
    }
    QCOMPARE(info.maxForce, 100.0 + rows.size() - 1);

    // Recovered, it is no longer offered.
    QVERIFY(archive.markRecovered(info.id));
    QVERIFY(archive.unclosedTests().isEmpty());
    QVERIFY(archive.loadInfo(info.id, &info));
    QCOMPARE(info.state, TestInfo::State::Recovered);
}

QTEST_MAIN(TestArchiveCrash)
#include "tst_archivecrash.moc"
