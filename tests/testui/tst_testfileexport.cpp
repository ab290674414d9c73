/*
 * Checks that the export format follows from the file name, that a failed write is reported, and
 * that a new export fully replaces an earlier file. The failure case goes through write() and
 * waits for its finished signal; the replacement case calls writeFile() directly and compares the
 * bytes on disk.
 */
#include "testfileexport.h"

#include "archivetestdata.h"
#include "modalanswerer.h"
#include "scopedworkdir.h"

#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

class TestTestFileExport : public QObject
{
    Q_OBJECT

private slots:
    void formatByName_data();
    void formatByName();
    void failureIsReportedAndNamesTheFile();
    void replacesAnEarlierFile();
};

// The end of the file name decides, in small or capital letters; a ".csv" in the folder's name
// does not count.
void TestTestFileExport::formatByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allChannels");
    QTest::newRow("csv") << "/tmp/a.csv" << true;
    QTest::newRow("CSV") << "/tmp/a.CSV" << true;
    QTest::newRow("txt") << "/tmp/a.txt" << false;
    QTest::newRow("csv in the folder only") << "/tmp/x.csv/a" << false;
}

void TestTestFileExport::formatByName()
{
    QFETCH(QString, name);
    QFETCH(bool, allChannels);
    QCOMPARE(TestFileExport::formatOf(name) == TestFileExport::Format::AllChannels, allChannels);
}

void TestTestFileExport::failureIsReportedAndNamesTheFile()
{
    ScopedWorkDir dir;
    const QString target = dir.filePath("no-such-folder/run.csv");
    TestFileExport exporter;
    QSignalSpy finished(&exporter, &TestFileExport::finished);
    QStringList reported;
    ModalAnswerer answerer;
    // Queued before write(), since a modal message box would hold up the test until its button is
    // pressed.
    answerer.enqueue(ModalAnswerer::recordAndPress(&reported, QMessageBox::Ok));
    exporter.write(target, TestFileExport::Format::AllChannels, "Export test (all channels)",
                   TestInfo(), ArchiveTestData::rows(5));
    // wait() is true only for a signal that arrives while it runs, so write() must return before
    // finished is emitted.
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().at(1).toBool(), false);
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.first().startsWith("Export test (all channels): The data could not be written to \""
                                         + target + "\": "),
             qPrintable(reported.first()));
}

void TestTestFileExport::replacesAnEarlierFile()
{
    ScopedWorkDir dir;
    const QString target = dir.filePath("run.csv");
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // These are 98 bytes against the 68 of the new export: without truncation, 30 old bytes would
    // follow its last row.
    earlier.write("an older export that is longer than the new one\r\n"
                  "an older export that is longer than the new one\r\n");
    earlier.close();
    QString error;
    QVERIFY(TestFileExport::writeFile(target, TestFileExport::Format::AllChannels, TestInfo(),
                                      ArchiveTestData::rows(2), &error));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first row has no external force, which leaves an empty field after its last semicolon.
    QCOMPARE(file.readAll(), QByteArray("Time[s];Force[N];Stretch[mm];ExtForce[N]\r\n"
                                        "0;10;0;\r\n"
                                        "0.02;11;0.01;-1\r\n"));
}

QTEST_MAIN(TestTestFileExport)
#include "tst_testfileexport.moc"
