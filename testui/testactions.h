#ifndef TESTACTIONS_H
#define TESTACTIONS_H

#include "testrecord.h"

#include <QObject>
#include <QPointer>
#include <QString>

class BenchUser;
class TestFileExport;
class TestPlotWindow;
class TestRecorder;
class TestsDialog;

// The commands of the "Test" menu and the offer to recover a recording that
// was not closed, around the window's TestRecorder.
class TestActions : public QObject
{
    Q_OBJECT

public:
    explicit TestActions(TestRecorder *recorder, QObject *parent = nullptr);
    // Closes the windows opened from here, so that none outlives the main window.
    ~TestActions() override;

    // The tests dialog once it has been opened; it stays until the window goes.
    TestsDialog *testsDialog() const;
    // Who signs the tests opened from here.
    void setUser(const BenchUser *user) { m_user = user; }

public slots:
    // Shows (or raises) the tests dialog with a fresh list.
    void showTests();
    // Looks for tests left recording in the bench's file and offers each one;
    // either answer marks it recovered. Runs the look-up off the GUI thread.
    void offerRecovery();
    // Gives the recorder the specimen of the bench's newest test from an
    // earlier run, so the values carry over across a restart.
    void carryOverLastSpecimen();
    // Writes the rows as every channel in csv, asking for the file and
    // offering the suggested name.
    void exportAllChannels(const TestRows &rows, const QString &suggestedName);

signals:
    // The operator chose to open a recovered test: into the window's series.
    // While the window records already, it opens in a plot window of its own.
    void recoveredTestOpened(const TestInfo &info, const TestRows &rows);
    // Every test left recording has been offered and marked.
    void recoveryDone();
    void allChannelsExported(const QString &fileName, bool ok);

private:
    void offerNext();
    void markRecovered(qint64 id);

    TestRecorder *m_recorder;
    const BenchUser *m_user = nullptr;
    TestFileExport *m_export;
    QPointer<TestsDialog> m_testsDialog;
    QPointer<TestPlotWindow> m_recoveredPlot;
    QVector<TestInfo> m_unclosed;
    int m_marksPending = 0;
    bool m_offering = false;
};

#endif
