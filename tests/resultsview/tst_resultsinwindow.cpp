#include "mainwindow.h"

#include "ads.h"
#include "benchconstants.h"
#include "benchsimfixture.h"
#include "archiveconfig.h"
#include "dataexport.h"
#include "resultsettings.h"
#include "scopedworkdir.h"
#include "settings.h"
#include "testarchive.h"
#include "testrecorder.h"
#include "windowtestbench.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
}

// The results entries in the real window, against the bench simulator.
class tst_ResultsInWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testMenuEndsWithTheResults();
    void stopsAtTheBreak_data();
    void stopsAtTheBreak();
    void storedResultsFollowTheSpecimen();

private:
    void start(bool stopAtBreak);
    void pin(const char *symbol, int raw) { m_fixture->simulator().pinRaw(symbol, int16_t(raw)); }
    QPushButton *startButton() const { return m_window->findChild<QPushButton *>("pB_startGraph"); }

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<BenchSimFixture> m_fixture;
    std::unique_ptr<MainWindow> m_window;
};

void tst_ResultsInWindow::init()
{
    m_dir.reset(new ScopedWorkDir);
    QVERIFY(WindowTestBench::writePlainCalibration(*m_dir));
    m_fixture = WindowTestBench::startStillBench(0, 0, 0);
    QVERIFY(m_fixture->isReady());
}

void tst_ResultsInWindow::cleanup()
{
    WindowTestBench::closeWindow(m_window);
    m_fixture.reset();
    m_dir.reset();
}

void tst_ResultsInWindow::start(bool stopAtBreak)
{
    ResultSettings settings;
    settings.stopAtBreak = stopAtBreak;
    QVERIFY(settings.save());
    m_window.reset(new MainWindow);
}

void tst_ResultsInWindow::testMenuEndsWithTheResults()
{
    start(false);
    auto *menu = m_window->findChild<QMenu *>("menuTest");
    QVERIFY(menu);
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    QVERIFY(texts.size() >= 4);
    QCOMPARE(texts.mid(texts.size() - 4),
             (QStringList{"Results...", "Mark results on the plot", "Export report...", "Print report..."}));
}

void tst_ResultsInWindow::stopsAtTheBreak_data()
{
    QTest::addColumn<bool>("stopAtBreak");
    QTest::newRow("stop at the break") << true;
    QTest::newRow("no automatic stop") << false;
}

void tst_ResultsInWindow::stopsAtTheBreak()
{
    QFETCH(bool, stopAtBreak);
    start(stopAtBreak);
    pin(Bench::ForceSymbol, 2000);
    pin(Bench::StretchSymbol, 500);
    startButton()->click();
    QTRY_VERIFY(m_window->force.size() >= 20 && m_window->force.last() == 2000);

    // The force falls below 10 % of its maximum: the specimen broke.
    pin(Bench::ForceSymbol, 50);
    const int before = m_window->force.size();
    if (stopAtBreak) {
        // As "Stop Graph" does.
        QTRY_COMPARE(startButton()->text(), QStringLiteral("Start Graph"));
        QVERIFY(!m_window->graph_running);
        QVERIFY(m_window->force.last() == 50);
        QVERIFY(!m_window->timer->isActive()); // no more rows come
    } else {
        QTRY_VERIFY(m_window->force.size() >= before + 20);
        QVERIFY(m_window->graph_running);
        QCOMPARE(startButton()->text(), QStringLiteral("Stop Graph"));
        startButton()->click();
    }
}

void tst_ResultsInWindow::storedResultsFollowTheSpecimen()
{
    start(false);
    Specimen rod;
    rod.id = QStringLiteral("R-1");
    rod.d0 = 4;
    rod.gaugeLength = 50;
    m_window->recorder()->setSpecimen(rod);
    pin(Bench::ForceSymbol, 2000);
    pin(Bench::StretchSymbol, 500);
    startButton()->click();
    QTRY_VERIFY(m_window->force.size() >= 20 && m_window->recorder()->currentTestId() > 0);
    const qint64 id = m_window->recorder()->currentTestId();
    startButton()->click();

    // What the archive holds for the test, as stored results.
    auto stored = [this, id]() {
        TestArchive archive(QStringLiteral("results check"));
        QByteArray json;
        if (!archive.open(ArchiveConfig::local(m_dir->path())) || !archive.loadResults(id, &json))
            return QJsonObject();
        return QJsonDocument::fromJson(json).object();
    };
    QTRY_COMPARE(stored().value("Fm_N").toDouble(), 2000.0);
    const double rm = 2000 / rod.crossSection();
    QVERIFY(std::abs(stored().value("Rm_MPa").toDouble() - rm) < 1e-6 * rm);

    // Computed again when the specimen changes, and kept again.
    rod.d0 = 5;
    m_window->recorder()->setSpecimen(rod);
    const double thicker = 2000 / rod.crossSection();
    QTRY_VERIFY(std::abs(stored().value("Rm_MPa").toDouble() - thicker) < 1e-6 * thicker);
}

QTEST_MAIN(tst_ResultsInWindow)
#include "tst_resultsinwindow.moc"
