/*
 * Each test works on a fresh archive in a temporary directory, which init() fills with three audit
 * entries. A dialog opened on that directory is driven through its own widgets, found by object
 * name: show() waits for the first reading, sets the filters, clicks and waits for the filtered
 * reading. One test then compares the table with the expected actions; the other exports through a
 * file dialog answered by a queued callback and checks the bytes written.
 */
#include "archiveconfig.h"
#include "auditdialog.h"
#include "audittrail.h"
#include "modalanswerer.h"
#include "savefiledialog.h"
#include "testarchive.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// The audit trail as a reviewer sees it: the entries of a real archive,
// narrowed by the filters, and exported as csv.
class TestAuditDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void filtersNarrowTheEntries_data();
    void filtersNarrowTheEntries();
    void exportWritesTheEntriesShown();

private:
    // The dialog once it has read the trail with these filters.
    void show(AuditDialog &dialog, const QString &objectType, const QString &objectId,
              const QString &who);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAuditDialog::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    TestArchive archive(QStringLiteral("audit fixture"));
    QVERIFY(archive.openLocal(ArchiveConfig::local(m_dir->path())));
    AuditTrail trail(archive.database());
    const struct
    {
        // The order counts, since the tests expect the actions as appended. The first reason holds
        // a comma, quotes and a line break, the third a comma: the cases in which the csv export
        // has to quote a field.
        const char *who, *type, *id, *action, *oldValue, *newValue, *reason;
    } entries[] = {
        {"anna", AuditEntry::Calibration, "internal_kerroin", "changed", "0.5", "0.52",
         "new load cell, certificate \"K-17\"\nchecked twice"},
        {"ben", AuditEntry::Test, "uuid-1", "released", "", "", ""},
        {"anna", AuditEntry::Test, "uuid-2", "marked invalid", "", "slipped", "broke, outside"},
    };
    for (const auto &e : entries) {
        AuditEntry entry;
        entry.who = e.who;
        entry.objectType = e.type;
        entry.objectId = e.id;
        entry.action = e.action;
        entry.oldValue = e.oldValue;
        entry.newValue = e.newValue;
        entry.reason = e.reason;
        QVERIFY2(trail.append(&entry), qPrintable(trail.lastError()));
    }
}

void TestAuditDialog::show(AuditDialog &dialog, const QString &objectType, const QString &objectId,
                           const QString &who)
{
    // wait() succeeds only for a signal emitted while it waits, so the spy is made before control
    // goes back to the event loop.
    QSignalSpy loaded(&dialog, &AuditDialog::loaded);
    QVERIFY(loaded.wait()); // the first reading, unfiltered
    auto *object = dialog.findChild<QComboBox *>("auditObject");
    object->setCurrentIndex(object->findData(objectType));
    dialog.findChild<QLineEdit *>("auditObjectId")->setText(objectId);
    dialog.findChild<QLineEdit *>("auditUser")->setText(who);
    dialog.findChild<QPushButton *>("auditShow")->click();
    // This needs a new signal, so the first reading cannot pass for the filtered one.
    QVERIFY(loaded.wait());
}

void TestAuditDialog::filtersNarrowTheEntries_data()
{
    QTest::addColumn<QString>("objectType");
    QTest::addColumn<QString>("objectId");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QStringList>("actions");
    // An empty string leaves that filter open. No entry of init() has the type "account", so the
    // last row expects an empty table.
    QTest::newRow("all") << "" << "" << "" << QStringList{"changed", "released", "marked invalid"};
    QTest::newRow("tests") << "test" << "" << "" << QStringList{"released", "marked invalid"};
    QTest::newRow("one test") << "test" << "uuid-2" << "" << QStringList{"marked invalid"};
    QTest::newRow("one user") << "" << "" << "anna" << QStringList{"changed", "marked invalid"};
    QTest::newRow("none") << "account" << "" << "" << QStringList{};
}

void TestAuditDialog::filtersNarrowTheEntries()
{
    QFETCH(QString, objectType);
    QFETCH(QString, objectId);
    QFETCH(QString, who);
    QFETCH(QStringList, actions);
    AuditDialog dialog(ArchiveConfig::local(m_dir->path()));
    show(dialog, objectType, objectId, who);
    auto *table = dialog.findChild<QTableWidget *>("auditTable");
    QStringList shown;
    // Column 5 holds the action. Reading the rows from the top checks their order as well as the
    // selection.
    for (int row = 0; row < table->rowCount(); ++row)
        shown << table->item(row, 5)->text();
    QCOMPARE(shown, actions);
    QCOMPARE(dialog.entries().size(), actions.size());
}

void TestAuditDialog::exportWritesTheEntriesShown()
{
    AuditDialog dialog(ArchiveConfig::local(m_dir->path()));
    show(dialog, "", "", "anna");
    const QString path = m_dir->filePath("exports/trail.csv");
    QVERIFY(QDir(m_dir->path()).mkpath("exports"));
    ModalAnswerer answerer;
    QString offered, folder;
    // Queued before the click, because the click opens the modal dialog and comes back once that
    // is closed. The offered name and folder are noted before acceptFile() answers with the test's
    // own path.
    answerer.enqueue([&](QWidget *w) {
        if (auto *fileDialog = qobject_cast<QFileDialog *>(w)) {
            offered = fileDialog->findChild<QLineEdit *>("fileNameEdit")->text();
            folder = fileDialog->directory().absolutePath();
        }
        ModalAnswerer::acceptFile(path)(w);
    });
    // Read before the export, so that accepting a file in another folder cannot change the
    // expected value.
    const QString folderBefore = QFileInfo(SaveFileDialog::folder()).absoluteFilePath();
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->text() == "Export csv...")
            button->click();
    QCOMPARE(offered, "audit trail " + QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(folder, folderBefore);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Records end in CR LF, so splitting at LF leaves a CR at the end of each. The break inside
    // the first reason is a bare LF and leaves none.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("seq,at,who,object_type,object_id,action,old_value,new_value,reason\r"));
    // Two entries; the first reason holds a quote, a comma and a line break, so it is quoted.
    QCOMPARE(lines.size(), 5); // header, the first entry over two lines, the second, and the end
    // The line begins with a sequence number and a time, so just the part after them is compared.
    // Inside a quoted field a quote is doubled.
    QVERIFY2(lines.at(1).contains(",anna,calibration,internal_kerroin,changed,0.5,0.52,"
                                  "\"new load cell, certificate \"\"K-17\"\""),
             lines.at(1).constData());
    QCOMPARE(lines.at(2), QByteArray("checked twice\"\r"));
    QVERIFY2(lines.at(3).endsWith(",anna,test,uuid-2,marked invalid,,slipped,\"broke, outside\"\r"),
             lines.at(3).constData());
    QVERIFY(lines.at(4).isEmpty());
}

QTEST_MAIN(TestAuditDialog)
#include "tst_auditdialog.moc"
