/*
 * Turns the window's rows and events into calls queued to the archive writer. The first row starts
 * a test under a uuid made here; rows then gather in m_pending until the batch timer, a
 * calibration change or the end of the test flushes them. The calls run in the order they were
 * queued, so rows must be flushed before an event that belongs after them. The writer's number for
 * the test comes back later and is matched by uuid. Joining a series goes another way, through
 * ArchiveTask, and is not ordered with the writer's queue.
 */
#include "testrecorder.h"

#include "archiveservice.h"
#include "archivetask.h"
#include "archivewriter.h"
#include "methodseriesstore.h"

#include <QDateTime>
#include <QTimer>
#include <QUuid>

// The call runs later, in the thread the writer lives in, so it must capture its data by value:
// members such as m_pending may have changed by then.
template <typename Call> void TestRecorder::toWriter(Call call)
{
    // Queued calls to one object run in the order they were made.
    QMetaObject::invokeMethod(
        m_writer, [writer = m_writer, call] { call(writer); }, Qt::QueuedConnection);
}

TestRecorder::TestRecorder(const QString &workDir, QObject *parent)
    : QObject(parent), m_config(configIn(workDir, &m_configProblem)),
      m_service(new ArchiveService(m_config, this)),
      m_writer(m_service->writer()), m_batchTimer(new QTimer(this))
{
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(BatchIntervalMs);
    connect(m_batchTimer, &QTimer::timeout, this, &TestRecorder::flushRows);
    connect(m_writer, &ArchiveWriter::testStarted, this, &TestRecorder::writerStartedTest);
    connect(m_writer, &ArchiveWriter::testFinished, this, &TestRecorder::writerFinishedTest);
    connect(m_service, &ArchiveService::whereKept, this, &TestRecorder::showWhereKept);
    // The signal tells only of changes from here on, so the text that holds now is fetched once.
    showWhereKept(m_service->whereKeptText());
}

ArchiveConfig TestRecorder::configIn(const QString &workDir, QString *problem)
{
    ArchiveConfig config;
    if (ArchiveConfig::load(workDir, &config, problem))
        return config;
    return ArchiveConfig::local(workDir);
}

TestRecorder::~TestRecorder()
{
    // Queues the last rows and the end of the test while the writer still exists. Left to
    // QObject's child clean-up, the service would go only after this object's own members were
    // destroyed.
    finishTest();
    // The service's destructor lets the writer store everything queued so far.
    delete m_service;
}

void TestRecorder::setBench(const QString &netId)
{
    m_bench = netId;
}

void TestRecorder::setProgramVersion(const QString &version)
{
    m_programVersion = version;
}

void TestRecorder::setCalibration(const CalibrationConstants &constants)
{
    m_calibration = constants;
}

void TestRecorder::changeCalibration(const QString &key, double value)
{
    if (!m_calibration.set(key, value))
        return; // not one of the seven constants
    // Between tests the new constant is only kept in m_calibration, which startTest() copies into
    // the next test.
    if (!m_recording)
        return;
    // The change applies from the next row on; rows before it go first.
    flushRows();
    CalibrationChange change;
    // Rows count from 0, so the count is the index of the next row: after 120 rows (0 to 119) the
    // change is noted at row 120.
    change.row = m_rowCount;
    change.at = QDateTime::currentDateTimeUtc();
    change.key = key;
    change.value = value;
    toWriter([change](ArchiveWriter *writer) { writer->noteCalibrationChange(change); });
}

void TestRecorder::setSpecimen(const Specimen &specimen)
{
    m_specimenGiven = true;
    m_specimen = specimen;
    if (m_recording)
        toWriter([specimen](ArchiveWriter *writer) { writer->setSpecimen(specimen); });
    emit specimenChanged(m_specimen);
}

void TestRecorder::setDiameter(double millimetres)
{
    Specimen round = m_specimen;
    round.shape = Specimen::Shape::Round;
    round.d0 = millimetres;
    setSpecimen(round);
}

void TestRecorder::carryOverFrom(const Specimen &last)
{
    // setSpecimen() below sets the flag too, so a second call changes nothing.
    if (m_specimenGiven)
        return;
    Specimen next = last;
    next.id = Specimen::nextId(last.id);
    setSpecimen(next);
}

void TestRecorder::appendRow(double force, double stretch, double forceExt)
{
    // Starting here rather than at a command is what keeps a recording without rows out of the
    // archive.
    if (!m_recording)
        startTest();
    m_pending.force.append(force);
    m_pending.stretch.append(stretch);
    m_pending.forceExt.append(forceExt);
    ++m_rowCount;
    // A running timer is left alone. Restarting it on each row would put the flush off for as long
    // as rows come faster than the interval; this way the batch's oldest row sets the time.
    if (!m_batchTimer->isActive())
        m_batchTimer->start();
}

void TestRecorder::finishTest()
{
    if (!m_recording)
        return;
    // Must be queued before the writer's finishTest(), or the last batch would follow the end of
    // its own test.
    flushRows();
    const QDateTime ended = QDateTime::currentDateTimeUtc();
    toWriter([ended](ArchiveWriter *writer) { writer->finishTest(ended); });
    m_recording = false;
    m_rowCount = 0;
    m_pendingFirstRow = 0;
    m_testId = 0;
    m_currentUuid.clear();
    Specimen next = m_specimen;
    next.id = Specimen::nextId(m_specimen.id);
    // Set directly, not through setSpecimen(), so the counted-up id does not mark the specimen as
    // given. The finished test keeps its own id, since m_recording is already false and nothing is
    // sent to the writer.
    m_specimen = next;
    emit specimenChanged(m_specimen);
}

void TestRecorder::storeResults(qint64 testId, const QByteArray &json)
{
    toWriter([testId, json](ArchiveWriter *writer) { writer->storeResults(testId, json); });
}

void TestRecorder::startTest()
{
    TestInfo info;
    info.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Kept after the test ends, so recordedHere() still knows tests finished earlier in this run.
    m_ownUuids.insert(info.uuid);
    m_currentUuid = info.uuid;
    info.started = QDateTime::currentDateTimeUtc();
    info.bench = m_bench;
    info.programVersion = m_programVersion;
    info.rowSeconds = m_rowSeconds;
    info.calibration = m_calibration;
    info.specimen = m_specimen;
    info.state = TestInfo::State::Recording;
    info.methodId = m_methodId;
    // A version without a method means nothing, so it is stored as 0.
    info.methodVersion = m_methodId > 0 ? m_methodVersion : 0;
    toWriter([info](ArchiveWriter *writer) { writer->startTest(info); });
    if (m_seriesId > 0)
        joinSeries(m_seriesId, info.uuid);
    m_recording = true;
    m_rowCount = 0;
    m_pendingFirstRow = 0;
    m_testId = 0;
}

void TestRecorder::setMethod(qint64 methodId, int version)
{
    m_methodId = methodId;
    m_methodVersion = version;
}

void TestRecorder::setSeries(qint64 seriesId)
{
    m_seriesId = seriesId;
}

void TestRecorder::joinSeries(qint64 seriesId, const QString &uuid)
{
    // By uuid, in the archive the series lives in: with a server the test
    // joins there before its upload arrives.
    // The number, or the store's reason (a released series takes no test).
    using Joined = QPair<int, QString>;
    // With this as receiver, the answer is dropped once the recorder is gone. The uuid is captured
    // because another test may be running when the answer comes.
    ArchiveTask::run<Joined>(
        m_config, ArchiveTask::Where::Configured, this,
        [seriesId, uuid](TestArchive &archive, Joined *joined) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            if (!store.addTest(seriesId, uuid, &joined->first))
                joined->second = store.lastError();
            // True even when the store refuses: the refusal travels in joined->second. Returning
            // false would make ArchiveTask::run() report the archive's error text instead of the
            // store's reason.
            return true;
        },
        [this, seriesId, uuid](const ArchiveResult<Joined> &result) {
            if (result.ok && result.value.second.isEmpty())
                emit joinedSeries(seriesId, uuid, result.value.first);
            else
                showFailure(tr("The test cannot join its series: %1")
                                .arg(result.ok ? result.value.second : result.error));
        });
}

void TestRecorder::flushRows()
{
    // A flush may come before the timer is due; stopping it gives the next batch's first row a
    // full interval of its own.
    m_batchTimer->stop();
    if (m_pending.size() == 0)
        return;
    const int firstRow = m_pendingFirstRow;
    const TestRows rows = m_pending;
    toWriter([firstRow, rows](ArchiveWriter *writer) { writer->appendRows(firstRow, rows); });
    // Tells the writer where the next batch belongs: batches of 10 and 12 rows go out with first
    // rows 0 and 10, and the one after them with 22.
    m_pendingFirstRow += rows.size();
    m_pending = TestRows();
}

void TestRecorder::writerStartedTest(qint64 testId, const QString &uuid)
{
    // The number arrives through the queue, so a short test may be over, or the next one running,
    // by then. Taking it regardless would give the running test the id of an earlier one.
    if (!m_recording || uuid != m_currentUuid)
        return; // a test that has been finished here already
    m_testId = testId;
    emit testStarted(testId);
}

void TestRecorder::writerFinishedTest(qint64 testId)
{
    emit testFinished(testId);
}

QString TestRecorder::whereKeptDetail() const
{
    return m_service->failureDetail();
}

QString TestRecorder::lossReason() const
{
    return m_service->lossReason();
}

QString TestRecorder::unwrittenReason() const
{
    return m_service->writeProblem();
}

int TestRecorder::rowsUnwritten() const
{
    return m_service->rowsUnwritten();
}

void TestRecorder::showFailure(const QString &message)
{
    // Shares the text of whereKept(), so the failure shows until the service next reports where
    // tests are kept.
    showWhereKept(tr("Archive: %1").arg(message));
}

void TestRecorder::showWhereKept(const QString &text)
{
    // A server named wrongly must not pass unnoticed behind the local file.
    m_whereKept = m_configProblem.isEmpty()
        ? text
        : tr("%1 (%2 ignored: %3)").arg(text, QString::fromLatin1(ArchiveConfig::IniFileName),
                                        m_configProblem);
    emit whereKeptChanged(m_whereKept);
}

void TestRecorder::appendAudit(const AuditEntry &entry)
{
    toWriter([entry](ArchiveWriter *writer) { writer->appendAudit(entry); });
}
