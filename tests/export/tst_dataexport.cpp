/*
 * Checks the text files written from recorded series, and the file dialog that picks their names.
 * Most tests write into a scratch folder with writeSeries, read the file back as raw bytes and
 * compare whole lines, so separators, number format and line ends all count. Tests that open a
 * dialog or message box queue the answers first, because the call under test blocks until its
 * windows are closed. The folder last used is shared by the whole process, so the test of the
 * first dialog has to run before the others.
 */
#include "dataexport.h"
#include "messageboxprompts.h"
#include "modalanswerer.h"
#include "savefiledialog.h"
#include "scopedworkdir.h"

#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QMessageBox>
#include <QtTest>

#include <csignal>
#include <cmath>
#include <sys/resource.h>
#include <sys/stat.h>
#include <limits>

namespace {

// Opened without the Text flag, which would turn CR LF into LF and hide the line ends under test.
// A file that cannot be opened gives the same empty result as an empty one, so a test that cares
// has to check for existence itself.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A final line end leaves an empty piece behind the last LF, which is dropped: "a\r\nb\r\n" splits
// into "a\r", "b\r" and "", and comes back as "a" and "b". Empty content gives an empty list. The
// last byte of a line goes without a look at what it is.
QList<QByteArray> linesOf(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        line.chop(1); // the CR, checked separately
    return lines;
}

// An environment variable set for one test, then as it was.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char *m_name;
    // Needed besides the old value, since qgetenv returns an empty array both for an unset and for
    // an empty variable.
    bool m_had;
    QByteArray m_old;
};

// Two samples per series. The first samples and the maximum are all different, so a data line
// tells which series went into which column: 1;3;7;5;0;2 is force, external force, tension,
// stretch, time and maximum.
struct Recording
{
    QVector<double> force{1, 2};
    QVector<double> force_ext{3, 4};
    QVector<double> stretch{5, 6};
    QVector<double> time{0, 0.02};
    QVector<double> tension{7, 8};
    double maxforce = 2;
};

}

// Qt Test runs these slots in the order declared, so a new test that accepts a file dialog belongs
// after the first one.
class TestDataExport : public QObject
{
    Q_OBJECT

private slots:
    // First: the folder of a dialog is remembered for the rest of the run.
    void firstDialogOpensInTheDocumentsFolder();
    void suggestedName_data();
    void suggestedName();
    void filterSuffix_data();
    void filterSuffix();
    void titleLine_data();
    void titleLine();
    void numberFormat_data();
    void numberFormat();
    void exampleFileLineByLine();
    void everyLineEndsInCrLf();
    void maxForceOnFirstDataLineOnly();
    void shortExternalSeriesLeavesEmptyFields();
    void tensionWithoutAreaIsEmptyField();
    void emptyForceCreatesEmptyFile();
    void twoExportsThroughDialogAppend();
    void cancelledDialogIsSilent();
    void unopenableFileIsReported();
    void fullDiskIsReported();
    void writeBeyondFileSizeLimitIsReported();
};

void TestDataExport::firstDialogOpensInTheDocumentsFolder()
{
    // A home of its own, first without a documents folder.
    QTemporaryDir home;
    // Both variables are needed: the documents folder is derived from HOME, but a user-dirs file
    // in the configuration folder could point it elsewhere. The guards are destroyed before the
    // temporary home, so the old values are back by the time it is deleted.
    const ScopedEnvironment homeVariable("HOME", QFile::encodeName(home.path()));
    const ScopedEnvironment configVariable("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString opened, offered;
    ModalAnswerer answerer;
    // Notes where the dialog opened and which name it offers. This must happen before the answer,
    // which changes the name. The line edit is found by the object name it has in Qt's own file
    // dialog; a native one has no such child.
    auto look = [&](QWidget *w) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
            opened = dialog->directory().absolutePath();
            offered = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
        }
    };
    // Queues the answer, then opens the dialog and returns its result. An empty accepted path
    // stands for Cancel.
    auto ask = [&](const QString &suggested, const QString &accepted) {
        answerer.enqueue([&, accepted](QWidget *w) {
            look(w);
            if (accepted.isEmpty())
                ModalAnswerer::reject()(w);
            else
                ModalAnswerer::acceptFile(accepted)(w);
        });
        return SaveFileDialog::getSaveFileName("Export Data", "*.txt", suggested);
    };
    // The documents folder does not exist yet, so the dialog falls back to the home folder.
    QVERIFY(ask("S-0 2026-12-26", QString()).isEmpty());
    QCOMPARE(opened, QFileInfo(home.path()).absoluteFilePath());

    QVERIFY(QDir().mkpath(documents));
    QTemporaryDir dir;
    QCOMPARE(ask("S-1 2026-12-26", dir.filePath("first.txt")), dir.filePath("first.txt"));
    QCOMPARE(opened, QFileInfo(documents).absoluteFilePath());
    QCOMPARE(offered, QString("S-1 2026-12-26"));
    // The folder of the file accepted just before now wins over the documents folder, while the
    // name offered is the new suggestion and not first.txt.
    QVERIFY(ask("S-2 2026-12-26", QString()).isEmpty());
    QCOMPARE(opened, QFileInfo(dir.path()).absoluteFilePath());
    QCOMPARE(offered, QString("S-2 2026-12-26"));
    // A cancelled question leaves the folder as it was; a folder removed
    // since gives way to the documents folder.
    QCOMPARE(SaveFileDialog::folder(), QFileInfo(dir.path()).absoluteFilePath());
    QVERIFY(dir.remove());
    QVERIFY(ask("S-3 2026-12-26", QString()).isEmpty());
    QCOMPARE(opened, QFileInfo(documents).absoluteFilePath());
}

// An id of blanks only counts as missing and gives "test". Each forbidden character becomes one
// underscore, so the two at the end of "A/B:C*?" give two. The date is passed in, which keeps the
// result independent of the day of the run.
void TestDataExport::suggestedName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("specimen id") << "S-0042" << "S-0042 2026-12-26";
    QTest::newRow("no id") << "  " << "test 2026-12-26";
    QTest::newRow("characters a file name cannot hold") << "A/B:C*?" << "A_B_C__ 2026-12-26";
}

void TestDataExport::suggestedName()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QCOMPARE(SaveFileDialog::suggestedName(id, QDate(2026, 12, 26)), name);
}

// Only a name without a suffix gets one, and only the last part of the path is looked at: the dot
// in v1.2 does not count. With several patterns the first one decides, so "Images (*.png *.jpg)"
// gives .png. An empty name has to stay empty, or a cancelled dialog would turn into a file called
// ".txt".
void TestDataExport::filterSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("none typed") << "/data/run" << "*.txt" << "/data/run.txt";
    QTest::newRow("own suffix kept") << "/data/run.txt" << "*.txt" << "/data/run.txt";
    QTest::newRow("other suffix kept") << "/data/run.csv" << "*.txt" << "/data/run.csv";
    QTest::newRow("dot in a folder name") << "/data/v1.2/run" << "*.txt" << "/data/v1.2/run.txt";
    QTest::newRow("second filter") << "graph" << "*.jpeg" << "graph.jpeg";
    QTest::newRow("described filter") << "graph" << "Images (*.png *.jpg)" << "graph.png";
    QTest::newRow("cancelled") << "" << "*.txt" << "";
    QTest::newRow("filter without suffix") << "notes" << "*" << "notes";
}

void TestDataExport::filterSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, fileName);
    QCOMPARE(SaveFileDialog::withFilterSuffix(typed, filter), fileName);
}

// The columns keep one order whichever are switched on: force, external force, tension, stretch,
// time, maximum. With timeonx false the stretch is the x column and appears once, whether
// stretchincluded is set or not; both settings occur in the rows. With timeonx true it appears
// only if stretchincluded asks for it.
void TestDataExport::titleLine_data()
{
    QTest::addColumn<bool>("timeonx");
    QTest::addColumn<bool>("stretchincluded");
    QTest::addColumn<bool>("extsensor");
    QTest::addColumn<bool>("jannitys");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("firstData");

    // Values: force 1, ext 3, stretch 5, time 0, tension 7, max 2.
    QTest::newRow("stretch x") << false << false << false << false
                               << QByteArray("Force[N];Stretch[mm];MaxForce[N]")
                               << QByteArray("1;5;2");
    QTest::newRow("stretch x, ext") << false << true << true << false
                                    << QByteArray("Force[N];ExtForce[N];Stretch[mm];MaxForce[N]")
                                    << QByteArray("1;3;5;2");
    QTest::newRow("stretch x, tension") << false << false << false << true
                                        << QByteArray("Force[N];Tension[MPa];Stretch[mm];MaxForce[N]")
                                        << QByteArray("1;7;5;2");
    QTest::newRow("stretch x, ext, tension")
        << false << true << true << true
        << QByteArray("Force[N];ExtForce[N];Tension[MPa];Stretch[mm];MaxForce[N]")
        << QByteArray("1;3;7;5;2");
    QTest::newRow("time x") << true << false << false << false
                            << QByteArray("Force[N];Time[s];MaxForce[N]") << QByteArray("1;0;2");
    QTest::newRow("time x, ext") << true << false << true << false
                                 << QByteArray("Force[N];ExtForce[N];Time[s];MaxForce[N]")
                                 << QByteArray("1;3;0;2");
    QTest::newRow("time x, tension") << true << false << false << true
                                     << QByteArray("Force[N];Tension[MPa];Time[s];MaxForce[N]")
                                     << QByteArray("1;7;0;2");
    QTest::newRow("time x, ext, tension")
        << true << false << true << true
        << QByteArray("Force[N];ExtForce[N];Tension[MPa];Time[s];MaxForce[N]")
        << QByteArray("1;3;7;0;2");
    QTest::newRow("time x, stretch") << true << true << false << false
                                     << QByteArray("Force[N];Stretch[mm];Time[s];MaxForce[N]")
                                     << QByteArray("1;5;0;2");
    QTest::newRow("time x, stretch, ext")
        << true << true << true << false
        << QByteArray("Force[N];ExtForce[N];Stretch[mm];Time[s];MaxForce[N]")
        << QByteArray("1;3;5;0;2");
    QTest::newRow("time x, stretch, tension")
        << true << true << false << true
        << QByteArray("Force[N];Tension[MPa];Stretch[mm];Time[s];MaxForce[N]")
        << QByteArray("1;7;5;0;2");
    QTest::newRow("time x, stretch, ext, tension")
        << true << true << true << true
        << QByteArray("Force[N];ExtForce[N];Tension[MPa];Stretch[mm];Time[s];MaxForce[N]")
        << QByteArray("1;3;7;5;0;2");
}

void TestDataExport::titleLine()
{
    QFETCH(bool, timeonx);
    QFETCH(bool, stretchincluded);
    QFETCH(bool, extsensor);
    QFETCH(bool, jannitys);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, firstData);

    ScopedWorkDir dir;
    const Recording r;
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    // The flags go in as extsensor, timeonx, stretchincluded, jannitys, which is not the column
    // order of the table. All are bool, so the compiler would not notice a swap.
    QVERIFY(exporter.writeSeries(dir.filePath("out.txt"), r.force, r.force_ext, r.stretch, r.time,
                                 r.tension, r.maxforce, extsensor, timeonx, stretchincluded,
                                 jannitys));
    const QList<QByteArray> lines = linesOf(readAll(dir.filePath("out.txt")));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), title);
    QCOMPARE(lines.at(1), firstData);
    // The other data lines carry one field less: no maximum.
    QCOMPARE(lines.at(2).count(';'), lines.at(1).count(';') - 1);
}

// Six significant digits, with an exponent once the power of ten is below -4 or reaches 6. So
// 0.0001 and 999999 stay fixed, while 0.00001 and 1234567 become 1e-05 and 1.23457e+06. Trailing
// zeros and a bare point are dropped.
void TestDataExport::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("0.02") << 0.02 << QByteArray("0.02");
    QTest::newRow("12.3456789") << 12.3456789 << QByteArray("12.3457");
    QTest::newRow("0") << 0.0 << QByteArray("0");
    QTest::newRow("-3.5") << -3.5 << QByteArray("-3.5");
    QTest::newRow("1234567") << 1234567.0 << QByteArray("1.23457e+06");
    QTest::newRow("0.00001") << 0.00001 << QByteArray("1e-05");
    QTest::newRow("0.0001 stays fixed") << 0.0001 << QByteArray("0.0001");
    QTest::newRow("999999 stays fixed") << 999999.0 << QByteArray("999999");
    QTest::newRow("trailing point dropped") << 100.0 << QByteArray("100");
}

void TestDataExport::numberFormat()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);

    // A comma-decimal locale must not leak into the file.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    ScopedWorkDir dir;
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    // The value serves as force, stretch and maximum at once, so the single data line must hold
    // the same text three times.
    const QVector<double> one{value};
    QVERIFY(exporter.writeSeries(dir.filePath("n.txt"), one, {}, one, one, one, value, false,
                                 false, false, false));
    QLocale::setDefault(previous);
    const QList<QByteArray> lines = linesOf(readAll(dir.filePath("n.txt")));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1), text + ';' + text + ';' + text);
}

void TestDataExport::exampleFileLineByLine()
{
    ScopedWorkDir dir;
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    QVERIFY(exporter.writeSeries(dir.filePath("example.txt"), {0.5, 12.25, 24.5}, {},
                                 {0, 0.02, 0.04}, {0, 0.02, 0.04}, {1, 2, 3}, 24.5, false, false,
                                 false, false));
    // Compared as one block of bytes, which also covers the title and the line ends. The tension
    // values passed in must not show up, as their flag is off.
    QCOMPARE(readAll(dir.filePath("example.txt")),
             QByteArray("Force[N];Stretch[mm];MaxForce[N]\r\n"
                        "0.5;0;24.5\r\n"
                        "12.25;0.02\r\n"
                        "24.5;0.04\r\n"));
}

void TestDataExport::everyLineEndsInCrLf()
{
    ScopedWorkDir dir;
    const Recording r;
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    QVERIFY(exporter.writeSeries(dir.filePath("crlf.txt"), r.force, r.force_ext, r.stretch,
                                 r.time, r.tension, r.maxforce, true, true, true, true));
    const QByteArray content = readAll(dir.filePath("crlf.txt"));
    // The title and two samples make three lines. Three LF, three CR and three pairs together mean
    // that no CR or LF stands alone.
    QCOMPARE(content.count('\n'), 3);
    QCOMPARE(content.count("\r\n"), 3);
    QCOMPARE(content.count('\r'), 3);
    QVERIFY(content.endsWith("\r\n"));
}

void TestDataExport::maxForceOnFirstDataLineOnly()
{
    // The maximum stays in newtons even when the tension column is written.
    ScopedWorkDir dir;
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    // The peak of 2000 is the second sample, yet the maximum belongs on the first data line; its
    // place does not follow the peak.
    QVERIFY(exporter.writeSeries(dir.filePath("max.txt"), {1000, 2000, 1500}, {}, {0, 1, 2},
                                 {0, 0.02, 0.04}, {12.7324, 25.4648, 19.0986}, 2000, false, false,
                                 false, true));
    const QList<QByteArray> lines = linesOf(readAll(dir.filePath("max.txt")));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1), QByteArray("1000;12.7324;0;2000"));
    QCOMPARE(lines.at(2), QByteArray("2000;25.4648;1"));
    QCOMPARE(lines.at(3), QByteArray("1500;19.0986;2"));
}

void TestDataExport::shortExternalSeriesLeavesEmptyFields()
{
    ScopedWorkDir dir;
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    // The force series decides the number of lines, here three. The external series holds one
    // value, so later lines get an empty field, which keeps the time in the third column.
    QVERIFY(exporter.writeSeries(dir.filePath("ext.txt"), {1, 2, 3}, {9}, {4, 5, 6},
                                 {0, 0.02, 0.04}, {7, 8, 9}, 3, true, true, false, false));
    const QList<QByteArray> lines = linesOf(readAll(dir.filePath("ext.txt")));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1), QByteArray("1;9;0;3"));
    QCOMPARE(lines.at(2), QByteArray("2;;0.02"));
    QCOMPARE(lines.at(3), QByteArray("3;;0.04"));
}

void TestDataExport::tensionWithoutAreaIsEmptyField()
{
    ScopedWorkDir dir;
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    // NaN marks a tension that could not be computed. It is left out sample by sample: the second
    // line still gets its 2.5.
    const double none = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(exporter.writeSeries(dir.filePath("t.txt"), {100, 200}, {}, {1, 2}, {0, 0.02},
                                 {none, 2.5}, 200, false, false, false, true));
    const QList<QByteArray> lines = linesOf(readAll(dir.filePath("t.txt")));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1), QByteArray("100;;1;200"));
    QCOMPARE(lines.at(2), QByteArray("200;2.5;2"));
}

// No samples means no title line either, but the export still succeeds and creates the file.
void TestDataExport::emptyForceCreatesEmptyFile()
{
    ScopedWorkDir dir;
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    QVERIFY(exporter.writeSeries(dir.filePath("empty.txt"), {}, {}, {}, {}, {}, 0, false, false,
                                 false, false));
    QVERIFY(QFile::exists(dir.filePath("empty.txt")));
    QCOMPARE(QFileInfo(dir.filePath("empty.txt")).size(), qint64(0));
}

void TestDataExport::twoExportsThroughDialogAppend()
{
    ScopedWorkDir dir;
    const QString path = dir.filePath("twice.txt");
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    ModalAnswerer answerer;

    answerer.enqueue(ModalAnswerer::acceptFile(path));
    exporter.ExporttoFile2({1}, {}, {2}, {0}, {3}, 1, false, false, false, false);
    QCOMPARE(answerer.answered(), 1);

    // The file dialog asks before choosing an existing file; appending keeps both.
    QStringList questions;
    // The file exists now, so the dialog asks a question of its own. Both answers are queued in
    // the order the windows appear. answered() keeps counting from the first export: 1 + 2 = 3.
    answerer.enqueue(ModalAnswerer::acceptFile(path));
    answerer.enqueue(ModalAnswerer::recordAndPress(&questions, QMessageBox::Yes));
    exporter.ExporttoFile2({4, 5}, {}, {6, 7}, {0, 0.02}, {8, 9}, 5, false, false, false, false);
    QCOMPARE(answerer.answered(), 3);
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().contains("already exists"), qPrintable(questions.first()));

    // Yes to the question does not replace the file: the first export stays and the second follows
    // with its own title line.
    QCOMPARE(readAll(path), QByteArray("Force[N];Stretch[mm];MaxForce[N]\r\n"
                                       "1;2;1\r\n"
                                       "Force[N];Stretch[mm];MaxForce[N]\r\n"
                                       "4;6;5\r\n"
                                       "5;7\r\n"));
}

void TestDataExport::cancelledDialogIsSilent()
{
    ScopedWorkDir dir;
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::reject());
    QStringList boxes;
    // Must stay unused. It is there to record a message box if one appeared after the cancel; the
    // count of 1 below shows that none did.
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    exporter.ExporttoFile2({1}, {}, {2}, {0}, {3}, 1, false, false, false, false);
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(boxes.isEmpty());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestDataExport::unopenableFileIsReported()
{
    ScopedWorkDir dir;
    const QString path = dir.filePath("missing-folder/out.txt");
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    ModalAnswerer answerer;
    QStringList boxes;
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    // The folder is missing, so opening already fails. The single message has to name the path and
    // the reason given by the system.
    QVERIFY(!exporter.writeSeries(path, {1}, {}, {2}, {0}, {3}, 1, false, false, false, false));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith("Export Data: "), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(path), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains("No such file or directory"), qPrintable(boxes.first()));
}

void TestDataExport::fullDiskIsReported()
{
    struct stat info;
    // The device accepts being opened and fails on writing, unlike the missing folder above. A
    // regular file of that name would simply be filled, hence the check for a character device.
    if (::stat("/dev/full", &info) != 0 || !S_ISCHR(info.st_mode))
        QSKIP("/dev/full is not the full-disk device here");
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    ModalAnswerer answerer;
    QStringList boxes;
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    // So few bytes may fit into a write buffer, in which case the error comes only when it is
    // flushed. The export must report that too.
    QVERIFY(!exporter.writeSeries("/dev/full", {1, 2, 3}, {}, {4, 5, 6}, {0, 0.02, 0.04},
                                  {7, 8, 9}, 3, false, false, false, false));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains("/dev/full"), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains("No space left on device"), qPrintable(boxes.first()));
}

void TestDataExport::writeBeyondFileSizeLimitIsReported()
{
    // A file size limit makes the write fail part-way, like a disk that fills up.
    ScopedWorkDir dir;
    const QString path = dir.filePath("limited.txt");
    struct rlimit previous;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit limited = previous;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    limited.rlim_cur = 4096;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with "File too large" instead, so this has to come before the limit is set.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    // Each line is "12.345;12.345" with CR LF, 15 bytes, so 20000 of them make about 300000 bytes,
    // far beyond the 4096 allowed.
    const QVector<double> many(20000, 12.345);
    dataexport exporter(nullptr);
    MessageBoxPrompts prompts;
    exporter.setPrompts(&prompts);
    ModalAnswerer answerer;
    QStringList boxes;
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    // Kept in a variable and checked later: a failing QVERIFY returns at once and would leave the
    // limit on for the rest of the process.
    const bool written = exporter.writeSeries(path, many, {}, many, many, many, 12.345, false,
                                              false, false, false);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Restored after the limit, so that the signal is never deadly while the small limit holds.
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith("Export Data: "), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains(path), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().contains("File too large"), qPrintable(boxes.first()));
}

// The dialogs and message boxes need the QApplication that this main creates.
QTEST_MAIN(TestDataExport)
#include "tst_dataexport.moc"
