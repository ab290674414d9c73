/*
 * Tests the start of the program on two levels. The display check is called in this process with
 * made-up environments and arguments, while the built binary is run as a child process whose exit
 * code and output are compared. Both are fed from tables, one row for each case. The child gets an
 * environment stripped of display variables, so that the desktop the tests run on cannot change
 * the result. The last test applies the application identity here and reads it back from
 * QCoreApplication.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include "applicationidentity.h"
#include "displaycheck.h"

namespace {

// The environment of a session without any display.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a test run may have it set to offscreen, which counts as usable,
    // and the "no display" row would then not end with exit code 1.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

}

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void displayProblem_data();
    void displayProblem();
    void program_data();
    void program();
    void identity();
};

void CommandLineTest::displayProblem_data()
{
    QTest::addColumn<QStringList>("variables"); // NAME=value
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("usable");
    QTest::newRow("nothing") << QStringList() << QStringList() << false;
    QTest::newRow("X display") << QStringList{"DISPLAY=:0"} << QStringList() << true;
    QTest::newRow("Wayland display") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << QStringList() << true;
    QTest::newRow("offscreen, as the tests run") << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList() << true;
    QTest::newRow("xcb chosen, no X display") << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=w"}
                                              << QStringList() << false;
    // One usable entry of the list is enough: wayland has no display here, but xcb has :1.
    QTest::newRow("list, second usable") << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"}
                                         << QStringList() << true;
    QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << QStringList() << false;
    QTest::newRow("-platform offscreen") << QStringList() << QStringList{"tensimo", "-platform", "offscreen"} << true;
    // The option wins over the variable: offscreen from the environment alone would be usable.
    QTest::newRow("-platform xcb, no display") << QStringList{"QT_QPA_PLATFORM=offscreen"}
                                               << QStringList{"tensimo", "-platform", "xcb"} << false;
}

void CommandLineTest::displayProblem()
{
    QFETCH(QStringList, variables);
    QFETCH(QStringList, arguments);
    QFETCH(bool, usable);
    QProcessEnvironment environment;
    // Everything after the first '=' is the value, so "DISPLAY=" inserts DISPLAY with an empty
    // value instead of leaving it out.
    for (const QString &variable : variables)
        environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    const QString problem = DisplayCheck::problem(environment, arguments);
    QCOMPARE(problem.isEmpty(), usable);
    if (!usable)
        QVERIFY2(problem.contains("xvfb-run"), qPrintable(problem));
}

void CommandLineTest::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display"); // DISPLAY, or empty for none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // on standard output
    QTest::addColumn<QString>("error");   // on standard error
    QTest::newRow("--version") << QStringList{"--version"} << "" << 0 << "tensimo 0.0.6\n" << "";
    QTest::newRow("-v") << QStringList{"-v"} << "" << 0 << "tensimo 0.0.6\n" << "";
    QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << "--version" << "";
    // Its name, not the path it was started by.
    QTest::newRow("--help usage") << QStringList{"--help"} << "" << 0 << "Usage: tensimo [options]" << "";
    QTest::newRow("no display") << QStringList() << "" << 1 << "" << "there is no display";
    // A display that is named but not there (no X server on this number).
    QTest::newRow("unreachable display") << QStringList() << ":64731" << 1 << "" << "cannot be reached";
}

void CommandLineTest::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QProcessEnvironment environment = withoutDisplay();
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    QProcess tensimo;
    tensimo.setProcessEnvironment(environment);
    tensimo.start(QStringLiteral(TENSIMO_BINARY), arguments);
    // This is also false when the binary could not be started at all.
    QVERIFY(tensimo.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(tensimo.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(tensimo.readAllStandardError());
    QCOMPARE(tensimo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tensimo.exitCode(), exitCode);
    // An expected text that ends its line is the whole output; any other is only a part to be
    // found in it, as in the long help text.
    if (output.endsWith('\n'))
        QCOMPARE(out, output);
    else
        QVERIFY2(out.contains(output), qPrintable(out));
    // An empty expectation is contained in any text, so rows without an error text demand nothing
    // here.
    QVERIFY2(err.contains(error), qPrintable(err));
    // "Reinstalling" is from Qt's own message about a platform plugin that fails to start; the
    // program has to speak before Qt does.
    QVERIFY2(!err.contains("Reinstalling"), qPrintable(err));
}

void CommandLineTest::identity()
{
    ApplicationIdentity::apply("tensimo");
    QCOMPARE(QCoreApplication::applicationName(), QString("tensimo"));
    QCOMPARE(QCoreApplication::applicationVersion(), QString("0.0.6"));
    QCOMPARE(QCoreApplication::organizationName(), QString("Tensimo"));
}

// Without a GUI application this test itself needs no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
