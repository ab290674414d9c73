/*
 * Runs the archive writer and, with a server, the uploader on a thread each, and turns their
 * signals into one text saying where the test is kept. The writer opens the local file first, and
 * its success starts the uploader. Commits and confirmations then fill two maps of row counts per
 * test, whose difference is what still waits for the server. The slots run in this object's own
 * thread, so the state they share needs no lock. Most of them end in showState(), which emits
 * whereKept only when the text has changed.
 */
#include "archiveservice.h"

#include "archiveuploader.h"
#include "archivewriter.h"

#include <QThread>
#include <QTimer>

ArchiveService::ArchiveService(const ArchiveConfig &config, QObject *parent)
    : QObject(parent), m_config(config)
{
    m_writerThread = new QThread(this);
    m_writerThread->setObjectName(QStringLiteral("archive writer"));
    // Created without a parent, since Qt does not move an object that has one to another thread.
    // The destructor therefore deletes it by hand.
    m_writer = new ArchiveWriter(config);
    m_writer->moveToThread(m_writerThread);
    connect(m_writerThread, &QThread::started, m_writer, &ArchiveWriter::open);
    connect(m_writer, &ArchiveWriter::opened, this, &ArchiveService::writerOpened);
    connect(m_writer, &ArchiveWriter::failed, this, &ArchiveService::noteFailure);
    connect(m_writer, &ArchiveWriter::stateChanged, this, &ArchiveService::writerState);

    if (config.usesServer()) {
        m_uploadThread = new QThread(this);
        m_uploadThread->setObjectName(QStringLiteral("archive upload"));
        m_uploader = new ArchiveUploader(config);
        m_uploader->moveToThread(m_uploadThread);
        // The upload reads the spool once the writer has created it.
        connect(m_writer, &ArchiveWriter::opened, m_uploader,
                [uploader = m_uploader](bool ok) {
                    // With m_uploader as context the lambda runs in the upload thread, and so does
                    // start(). If the local file did not open, the upload stays idle.
                    if (ok)
                        uploader->start();
                });
        connect(m_writer, &ArchiveWriter::localChanged, m_uploader,
                &ArchiveUploader::localChanged);
        connect(m_writer, &ArchiveWriter::committed, this, &ArchiveService::localCommitted);
        connect(m_uploader, &ArchiveUploader::attemptStarted, this, &ArchiveService::uploadStarted);
        connect(m_uploader, &ArchiveUploader::confirmed, this, &ArchiveService::serverConfirmed);
        connect(m_uploader, &ArchiveUploader::attempted, this, &ArchiveService::uploadAttempted);
        connect(m_uploader, &ArchiveUploader::failed, this, &ArchiveService::noteFailure);
        m_stallTimer = new QTimer(this);
        m_stallTimer->setSingleShot(true);
        m_stallTimer->setInterval(StallMs);
        connect(m_stallTimer, &QTimer::timeout, this, &ArchiveService::uploadStalled);
        m_uploadThread->start();
    }
    // Started last: open() runs as soon as the thread does, and all receivers of its signals must
    // be connected by then.
    m_writerThread->start();
}

ArchiveService::~ArchiveService()
{
    // Runs close() in the writer's own thread, after the calls already queued there, and waits for
    // it. The destructor must therefore not run in the writer or upload thread, where this would
    // deadlock. The method is found by its name at run time, so renaming it means changing the
    // string as well.
    QMetaObject::invokeMethod(m_writer, "close", Qt::BlockingQueuedConnection);
    m_writerThread->quit();
    m_writerThread->wait();
    // Only after wait() is it certain that no event still runs in the object.
    delete m_writer;
    if (m_uploader) {
        // One last send of what the writer closed; a server that does not
        // answer costs at most twice its connect time-out here (the try and
        // the look whether it is there at all).
        QMetaObject::invokeMethod(m_uploader, "syncNow", Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(m_uploader, "stop", Qt::BlockingQueuedConnection);
        m_uploadThread->quit();
        m_uploadThread->wait();
        delete m_uploader;
    }
}

// A failure to open outranks a write problem; empty means neither is present. Upload trouble does
// not count, as the rows are then still in the local file.
QString ArchiveService::lossReason() const
{
    return m_openFailure.isEmpty() ? m_writeProblem : m_openFailure;
}

void ArchiveService::noteFailure(const QString &message)
{
    // Kept until showState() finds the writer and the upload both well again.
    m_detail = message;
    emit failed(message);
}

void ArchiveService::writerOpened(bool ok)
{
    if (ok)
        m_openFailure.clear();
    else if (m_writeProblem.isEmpty())
        m_openFailure = tr("The archive \"%1\" cannot be opened").arg(m_config.localFile);
    else
        m_openFailure = m_writeProblem; // the writer's reason, said just before
    showState();
}

void ArchiveService::writerState(const QString &problem, int rowsWaiting)
{
    m_writeProblem = problem;
    m_rowsUnwritten = rowsWaiting;
    showState();
}

void ArchiveService::localCommitted(qint64 testId, int rows)
{
    // The count only grows. Commits and the uploader's reports come from two threads, so an older
    // 450 may arrive after a 500 and must not lower it.
    m_localRows[testId] = qMax(m_localRows.value(testId), rows);
    showState();
}

void ArchiveService::uploadStarted()
{
    m_attemptSince = QDateTime::currentDateTime();
    m_stallTimer->start();
}

void ArchiveService::serverConfirmed(qint64 testId, int rows)
{
    m_serverRows[testId] = qMax(m_serverRows.value(testId), rows);
    // The server answers: at the start, after a failure or after a stall it
    // is catching up.
    if (m_stalled || !m_uploadReported || m_outcome != UploadState::Outcome::Sent)
        m_catchingUp = true;
    m_stalled = false;
    // Each confirmation restarts the wait, so a long upload counts as stalled only when StallMs
    // pass without one.
    m_attemptSince = QDateTime::currentDateTime();
    m_stallTimer->start();
    showState();
}

void ArchiveService::uploadAttempted(const UploadState &state)
{
    // The attempt is over, whatever its outcome, so neither a stall nor catching up applies any
    // more; from here the outcome decides the text.
    m_stallTimer->stop();
    m_stalled = false;
    m_catchingUp = false;
    m_uploadReported = true;
    m_outcome = state.outcome;
    m_uploadReason = state.reason;
    for (auto it = state.localRows.cbegin(); it != state.localRows.cend(); ++it)
        m_localRows[it.key()] = qMax(m_localRows.value(it.key()), it.value());
    for (auto it = state.serverRows.cbegin(); it != state.serverRows.cend(); ++it)
        m_serverRows[it.key()] = qMax(m_serverRows.value(it.key()), it.value());
    showState();
}

void ArchiveService::uploadStalled()
{
    // Stays set until a confirmation or the end of the attempt; the start of a new attempt does
    // not clear it.
    m_stalled = true;
    showState();
}

qint64 ArchiveService::rowsWaitingForServer() const
{
    qint64 waiting = 0;
    // Counted per test: with 500 and 300 rows here and 500 and 120 on the server, 180 wait. The
    // floor of 0 keeps a test whose confirmation came before its local count from hiding another
    // test's waiting rows.
    for (auto it = m_localRows.cbegin(); it != m_localRows.cend(); ++it)
        waiting += qMax(0, it.value() - m_serverRows.value(it.key()));
    return waiting;
}

QString ArchiveService::serverText() const
{
    const QString server = m_config.serverLabel();
    const QString local = m_config.localLabel();
    const qint64 waiting = rowsWaitingForServer();
    // If the last attempt ended as unreachable and the next one stalls before any confirmation,
    // the text stays "not reachable". Once rows were confirmed again, a stall is reported as such.
    const bool failedBefore = m_uploadReported && m_outcome != UploadState::Outcome::Sent;
    // A failure said is more than a wait; a wait after it is the next try.
    if (m_stalled && (m_catchingUp || !failedBefore))
        return tr("Server %1 has not answered since %2: test kept in %3 (%4 rows waiting)")
            .arg(server, m_attemptSince.toString(QStringLiteral("HH:mm:ss")), local)
            .arg(waiting);
    if (m_catchingUp)
        return tr("Sending to server %1: test kept in %2 (%3 rows waiting)")
            .arg(server, local)
            .arg(waiting);
    if (!m_uploadReported)
        return tr("Connecting to server %1: test kept in %2").arg(server, local);
    switch (m_outcome) {
    case UploadState::Outcome::Sent:
        break;
    case UploadState::Outcome::Unreachable:
        return tr("Server %1 not reachable: test kept in %2 (%3 rows waiting)")
            .arg(server, local)
            .arg(waiting);
    case UploadState::Outcome::LoginRefused:
        return tr("Server %1: %2: test kept in %3 (%4 rows waiting)")
            .arg(server, m_uploadReason, local)
            .arg(waiting);
    case UploadState::Outcome::Refused:
        return tr("Server %1 cannot take the tests (%2): test kept in %3 (%4 rows waiting)")
            .arg(server, m_uploadReason, local)
            .arg(waiting);
    }
    return tr("Test kept on server %1").arg(server);
}

// The gravest state wins: an archive that did not open, then a write problem, then the upload's
// state.
void ArchiveService::showState()
{
    QString text;
    if (!m_openFailure.isEmpty())
        text = tr("Test not kept: %1").arg(m_openFailure);
    else if (!m_writeProblem.isEmpty())
        text = m_rowsUnwritten > 0
            ? tr("%1 (%2 rows waiting)").arg(m_writeProblem).arg(m_rowsUnwritten)
            : m_writeProblem;
    else if (!m_config.usesServer())
        text = tr("Test kept in %1").arg(m_config.localLabel());
    else
        text = serverText();
    // Before the first report nothing is known to have failed, so that counts as well, unless the
    // attempt has stalled or is catching up.
    const bool uploadWell = !m_config.usesServer()
        || (!m_stalled && !m_catchingUp
            && (!m_uploadReported || m_outcome == UploadState::Outcome::Sent));
    if (m_openFailure.isEmpty() && m_writeProblem.isEmpty() && uploadWell)
        m_detail.clear();
    // This runs after every commit, so an unchanged text is not sent again. m_detail may have been
    // cleared above without a signal.
    if (text == m_whereKept)
        return;
    m_whereKept = text;
    emit whereKept(text);
}
