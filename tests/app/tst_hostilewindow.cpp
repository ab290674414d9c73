// The window against damaged files of its working folder: it says what is
// wrong and records nothing it could not keep.

#include "mainwindow.h"

#include "modalanswerer.h"
#include "windowsuite.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

class tst_HostileWindow : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unusableConstantRefusesStartGraph_data();
    void unusableConstantRefusesStartGraph();
};

void tst_HostileWindow::init()
{
    QVERIFY(setUpBench(100, 200, 0));
}

void tst_HostileWindow::cleanup()
{
    tearDown();
}

void tst_HostileWindow::unusableConstantRefusesStartGraph_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
    QTest::newRow("not a number") << "internal_kerroin" << "nan" << true;
    QTest::newRow("infinite") << "external_kerroin" << "inf" << true;
    QTest::newRow("beyond any bench") << "kulmakerroin" << "1e308" << true;
    QTest::newRow("negative infinite zero point") << "stretch_sensor_zeropoint" << "-inf" << true;
    QTest::newRow("a usable value") << "internal_kerroin" << "-2.5" << false;
}

void tst_HostileWindow::unusableConstantRefusesStartGraph()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    QSettings(m_dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat).setValue(key, value);
    openWindow();

    ModalAnswerer answerer;
    QStringList boxes;
    if (refused)
        answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    QPushButton *start = m_window->findChild<QPushButton *>("pB_startGraph");
    const QString idle = start->text();
    start->click();
    QCOMPARE(m_window->graph_running, !refused);
    if (!refused)
        return;
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral("Start Graph: ")) && boxes.first().contains(key)
                 && boxes.first().contains(QStringLiteral("settings.ini")),
             qPrintable(boxes.first()));
    QCOMPARE(start->text(), idle);
}

QTEST_MAIN(tst_HostileWindow)
#include "tst_hostilewindow.moc"
