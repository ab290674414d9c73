#ifndef TESTSDIALOG_H
#define TESTSDIALOG_H

#include "archiveconfig.h"
#include "testrecord.h"
#include "testresults.h"

#include <QDialog>
#include <QHash>
#include <QVector>

class BenchUser;
class TestFileExport;
class TestFilterProxy;
class TestListModel;
class TestPlotWindow;

namespace Ui {
class TestsDialog;
}

// The archive's tests: a list filtered by text and start date, from which a
// test is opened in a plot window of its own, up to ten are laid over each
// other, or one is exported to a file. Archived tests never enter the
// live recording.
class TestsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TestsDialog(const ArchiveConfig &config, QWidget *parent = nullptr);
    ~TestsDialog();

    // Reads the list again, off the GUI thread; listed() tells when it is there.
    void refresh();
    // Ids of the selected tests, in the list's order.
    QVector<qint64> selectedIds() const;
    // Who signs a test opened from here; null when nobody logs in here.
    void setUser(const BenchUser *user) { m_user = user; }

signals:
    void listed(int tests);
    void plotShown(TestPlotWindow *window);
    void exported(const QString &fileName, bool ok);

private slots:
    void on_pB_open_clicked();
    void on_pB_overlay_clicked();
    void on_pB_export_clicked();
    void on_pB_refresh_clicked();
    void applyFilter();
    void updateButtons();

private:
    struct Listed
    {
        QVector<TestInfo> tests;
        QHash<qint64, TestResults> results; // as stored, by test id
    };
    struct Loaded
    {
        TestInfo info;
        TestRows rows;
    };
    // Loads the tests off the GUI thread, then shows them in one plot window.
    void plot(const QVector<qint64> &ids);
    void setBusy(bool busy, const QString &status);

    Ui::TestsDialog *m_ui;
    ArchiveConfig m_config;
    TestListModel *m_model;
    TestFilterProxy *m_proxy;
    TestFileExport *m_export;
    const BenchUser *m_user = nullptr;
    bool m_busy = false;
};

#endif
