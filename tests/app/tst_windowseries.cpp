#include "mainwindow.h"

#include "archivetestdata.h"
#include "audittrail.h"
#include "benchsession.h"
#include "methodseriesstore.h"
#include "modalanswerer.h"
#include "seriesplot.h"
#include "serieswindow.h"
#include "systemuser.h"
#include "testarchive.h"
#include "testrecorder.h"
#include "windowsuite.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

// The lab's path through the real window and the simulator: the Specimen
// dialog starts a series, two specimens are recorded into it, and the
// Series window shows them, marks one invalid and counts it out.
class TestWindowSeries : public WindowSuite
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void specimenRecordSeries();

private:
    void recordAndClear(int rows);
    std::unique_ptr<ModalAnswerer> m_answerer;
};

void TestWindowSeries::init()
{
    QVERIFY(setUpBench(250, 1164, 77));
    m_answerer.reset(new ModalAnswerer);
}

void TestWindowSeries::cleanup()
{
    closeWindow();
    m_answerer.reset();
    tearDown();
}

void TestWindowSeries::recordAndClear(int rows)
{
    QPushButton *button = m_window->findChild<QPushButton *>("pB_startGraph");
    const int target = m_window->force.size() + rows;
    button->click();
    QTRY_VERIFY(m_window->force.size() >= target && !std::isnan(m_window->force.last()));
    button->click();
    QSignalSpy finished(m_window->recorder(), &TestRecorder::testFinished);
    m_answerer->enqueue(ModalAnswerer::pressButton(QMessageBox::Yes));
    m_window->findChild<QPushButton *>("pB_clearData")->click();
    QVERIFY(finished.wait());
}

void TestWindowSeries::specimenRecordSeries()
{
    openWindow();
    m_window->show();
    BenchSession *session = m_window->session();
    // "results.ini" (none here: its defaults) became the bench's method.
    QTRY_VERIFY(session->method().id > 0);
    const qint64 defaultMethod = session->method().id;

    m_answerer->enqueue([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("lE_material")->setText("S355");
        dialog->findChild<QLineEdit *>("lE_heat")->setText("4711");
        dialog->findChild<QLineEdit *>("lE_order")->setText("2026-113");
        dialog->findChild<QLineEdit *>("lE_samplingPosition")->setText("head");
        dialog->findChild<QDoubleSpinBox *>("dSB_temperature")->setValue(23);
        dialog->findChild<QDoubleSpinBox *>("dSB_d0")->setValue(10);
        dialog->findChild<QDoubleSpinBox *>("dSB_gaugeLength")->setValue(50);
        auto *series = dialog->findChild<QComboBox *>("cB_series");
        series->setCurrentIndex(series->count() - 1); // "New series…"
        dialog->findChild<QLineEdit *>("lE_newSeries")->setText("Heat 4711 / order 2026-113");
        ModalAnswerer::pressButton(QDialogButtonBox::Ok)(dialog);
    });
    m_window->findChild<QAction *>("actionSpecimen")->trigger();
    QTRY_VERIFY(session->seriesId() > 0);
    QCOMPARE(session->specimen().heat, QString("4711"));
    // Within the series the id is the series' name and the specimen's number.
    QCOMPARE(session->specimen().id, QString("Heat 4711 / order 2026-113-01"));
    recordAndClear(5);

    // The next specimen carries the lot over, numbered on, in the same series.
    QString carriedHeat;
    QString chosenSeries;
    m_answerer->enqueue([&](QWidget *dialog) {
        carriedHeat = dialog->findChild<QLineEdit *>("lE_heat")->text();
        chosenSeries = dialog->findChild<QComboBox *>("cB_series")->currentText();
        ModalAnswerer::pressButton(QDialogButtonBox::Ok)(dialog);
    });
    m_window->findChild<QAction *>("actionSpecimen")->trigger();
    QTRY_COMPARE(carriedHeat, QString("4711"));
    QCOMPARE(chosenSeries, QString("Heat 4711 / order 2026-113"));
    QCOMPARE(session->specimen().id, QString("Heat 4711 / order 2026-113-02"));
    recordAndClear(5);

    // Both tests are in the series, numbered, under the method, with results.
    const qint64 seriesId = session->seriesId();
    QVector<SeriesMember> members;
    QTRY_VERIFY([&] {
        TestArchive archive(QStringLiteral("check"));
        return archive.openLocal(ArchiveConfig::local(m_dir->path()))
               && archive.methodsAndSeries()->members(seriesId, &members) && members.size() == 2
               && members.at(1).hasResults;
    }());
    QCOMPARE(members.at(0).number, 1);
    QCOMPARE(members.at(1).number, 2);
    QCOMPARE(members.at(0).specimen.id, QString("Heat 4711 / order 2026-113-01"));
    QCOMPARE(members.at(1).specimen.temperatureC, 23.0);
    QCOMPARE(members.at(1).specimen.samplingPosition, QString("head"));
    QCOMPARE(members.at(0).methodId, defaultMethod);
    QVERIFY(members.at(0).methodVersion >= 1);

    // The Series window: two specimens, six statistics rows, both curves.
    m_window->findChild<QAction *>("actionSeries")->trigger();
    auto *window = m_window->findChild<SeriesWindow *>("SeriesWindow");
    QVERIFY(window);
    QTRY_VERIFY(window->evaluation() && window->table()->rowCount() == 2 + 6);
    QCOMPARE(window->table()->item(0, 1)->text(), QString("Heat 4711 / order 2026-113-01"));
    QTRY_COMPARE(window->curvesLoaded(), 2);
    QCOMPARE(window->evaluation()->counted(), 2);

    // Marked invalid with its reason, the first leaves the statistics.
    window->table()->selectRow(0);
    m_answerer->enqueue(ModalAnswerer::acceptText("broke outside the gauge length"));
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text() == "Mark invalid...")
            button->click();
    }
    QTRY_VERIFY(window->evaluation() && window->evaluation()->counted() == 1);
    QCOMPARE(window->evaluation()->members().at(0).invalidReason,
             QString("broke outside the gauge length"));
    QVERIFY(window->table()->item(0, 3)->text().contains("broke outside"));
    // The change is in the audit trail (beside the recording's own entries),
    // by the system user while nobody logs in.
    QVector<AuditEntry> entries;
    QTRY_VERIFY([&] {
        TestArchive archive(QStringLiteral("audit"));
        if (!archive.openLocal(ArchiveConfig::local(m_dir->path())))
            return false;
        AuditTrail::Filter filter;
        filter.objectId = members.at(0).uuid;
        entries.clear();
        for (const AuditEntry &e : AuditTrail(archive.database()).list(filter))
            if (e.action.startsWith("marked"))
                entries << e;
        return entries.size() == 1;
    }());
    QCOMPARE(entries.at(0).who, SystemUser::name());
    QCOMPARE(entries.at(0).action, QString("marked invalid"));
    QCOMPARE(entries.at(0).newValue, QString("Heat 4711 / order 2026-113"));
    QCOMPARE(entries.at(0).reason, QString("broke outside the gauge length"));
    // A signature is an account's: none without accounts.
    QVERIFY(!window->findChild<QPushButton *>("seriesSignTest")->isEnabled());

    // Printed through the print dialog, here to its PDF printer: the pages
    // of the report the window writes.
    const auto pressButton = [&](const QString &text) {
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button->text() == text)
                button->click();
        }
    };
    const auto pages = [](const QString &path) {
        QFile file(path);
        const QByteArray pdf = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return pdf.startsWith("%PDF") ? pdf.count("/Type /Page\n") : -1;
    };
    const QString written = m_dir->filePath("series-written.pdf");
    QString offered;
    m_answerer->enqueue([&](QWidget *dialog) {
        if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
            offered = name->text();
        ModalAnswerer::acceptFile(written)(dialog);
    });
    pressButton("Series report...");
    // Named after the series, as the tests' exports are after their specimen.
    QCOMPARE(offered, "Heat 4711 _ order 2026-113 " + QDate::currentDate().toString(Qt::ISODate));
    const QString printed = m_dir->filePath("series-printed.pdf");
    m_answerer->enqueue([printed](QWidget *dialog) {
        auto *printers = dialog->findChild<QComboBox *>("printers");
        printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
        dialog->findChild<QLineEdit *>("filename")->setText(printed);
        ModalAnswerer::pressButton(QDialogButtonBox::Ok)(dialog);
    });
    pressButton("Print report...");
    QVERIFY(pages(written) >= 1);
    QCOMPARE(pages(printed), pages(written));
}

QTEST_MAIN(TestWindowSeries)
#include "tst_windowseries.moc"
