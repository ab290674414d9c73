#include "archiveservice.h"

#include "archiveuploader.h"
#include "archivewriter.h"

#include <QThread>

ArchiveService::ArchiveService(const ArchiveConfig &config, QObject *parent)
    : QObject(parent), m_config(config)
{
    m_writerThread = new QThread(this);
    m_writerThread->setObjectName(QStringLiteral("archive writer"));
    m_writer = new ArchiveWriter(config);
    m_writer->moveToThread(m_writerThread);
    connect(m_writerThread, &QThread::started, m_writer, &ArchiveWriter::open);
    connect(m_writer, &ArchiveWriter::opened, this, &ArchiveService::writerOpened);
    connect(m_writer, &ArchiveWriter::failed, this, &ArchiveService::failed);
    connect(m_writer, &ArchiveWriter::failed, this, [this](const QString &message) { m_lossReason = message; });

    if (config.usesServer()) {
        m_uploadThread = new QThread(this);
        m_uploadThread->setObjectName(QStringLiteral("archive upload"));
        m_uploader = new ArchiveUploader(config);
        m_uploader->moveToThread(m_uploadThread);
        // The upload reads the spool once the writer has created it.
        connect(m_writer, &ArchiveWriter::opened, m_uploader,
                [uploader = m_uploader](bool ok) {
                    if (ok)
                        uploader->start();
                });
        connect(m_writer, &ArchiveWriter::localChanged, m_uploader,
                &ArchiveUploader::localChanged);
        connect(m_uploader, &ArchiveUploader::serverState, this, &ArchiveService::serverState);
        connect(m_uploader, &ArchiveUploader::failed, this, &ArchiveService::failed);
        m_uploadThread->start();
    }
    m_writerThread->start();
}

ArchiveService::~ArchiveService()
{
    QMetaObject::invokeMethod(m_writer, "close", Qt::BlockingQueuedConnection);
    m_writerThread->quit();
    m_writerThread->wait();
    delete m_writer;
    if (m_uploader) {
        // One last send of what the writer closed; a server that does not
        // answer costs at most its connect time-out here.
        QMetaObject::invokeMethod(m_uploader, "syncNow", Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(m_uploader, "stop", Qt::BlockingQueuedConnection);
        m_uploadThread->quit();
        m_uploadThread->wait();
        delete m_uploader;
    }
}

void ArchiveService::writerOpened(bool ok)
{
    if (!ok) {
        if (m_lossReason.isEmpty())
            m_lossReason = tr("The archive \"%1\" cannot be opened").arg(m_config.localFile);
        // The writer's reason, said before, is what the label keeps showing.
        setWhereKept(tr("Test not kept: the archive cannot be opened: %1").arg(m_lossReason));
        return;
    }
    m_lossReason.clear();
    if (!m_config.usesServer())
        setWhereKept(tr("Test kept in %1").arg(m_config.localLabel()));
}

void ArchiveService::serverState(bool reachable, qint64 rowsWaiting)
{
    if (!reachable)
        setWhereKept(tr("Server %1 not reachable: test kept in %2 (%3 rows waiting)")
                         .arg(m_config.serverLabel(), m_config.localLabel())
                         .arg(rowsWaiting));
    else if (rowsWaiting > 0)
        setWhereKept(tr("Test kept on server %1 (%2 rows waiting locally)")
                         .arg(m_config.serverLabel())
                         .arg(rowsWaiting));
    else
        setWhereKept(tr("Test kept on server %1").arg(m_config.serverLabel()));
}

void ArchiveService::setWhereKept(const QString &text)
{
    if (text == m_whereKept)
        return;
    m_whereKept = text;
    emit whereKept(text);
}
