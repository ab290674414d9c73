/*
 * Turns raw bench samples into the rows of the recording and keeps the link, the recorder and the
 * live results in step. takeRows() fetches the waiting samples, and appendRow() converts each one,
 * adds it to the columns and hands it to the recorder; then the live results and the listeners are
 * told once for the batch. The calibration is kept here and passed on to the link and the recorder
 * when it changes. The specimen is held by the recorder, and its changes come back through
 * takeSpecimen().
 */
#include "benchsession.h"

#include "ads.h"
#include "amsframe.h"
#include "liveresults.h"
#include "sample.h"
#include "settingkeys.h"
#include "settings.h"
#include "testrecord.h"
#include "testrecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The helpers have no parent because the destructor deletes them in a set order. m_recording takes
// its row time from m_link, so m_link has to be declared before it.
BenchSession::BenchSession(const QString &workDir, const QString &programVersion, QObject *parent)
    : QObject(parent),
      m_store(new settings(nullptr)),
      m_link(new ads(nullptr)),
      m_recorder(new TestRecorder(workDir, nullptr)),
      m_live(new LiveResults(nullptr)),
      m_recording(m_link->rowSeconds())
{
    // The constants themselves say which keys exist; their values come from the settings.
    for (const auto &entry : m_calibration.entries())
        m_calibration.set(entry.first, m_store->ReadSettings(entry.first));
    m_link->setCalibration(m_calibration);
    m_recorder->setProgramVersion(programVersion);
    m_recorder->setRowSeconds(m_link->rowSeconds());
    m_recorder->setCalibration(m_calibration);
    connect(m_recorder, &TestRecorder::specimenChanged, this, &BenchSession::takeSpecimen);
    // The connection reports only later changes, so the specimen the recorder already has is taken
    // by hand. noteBench() is called below for the same reason.
    takeSpecimen(m_recorder->specimen());
    connect(m_link, &ads::linkStateChanged, this, &BenchSession::noteBench);
    noteBench();
    // An operator clamping a specimen watches the force before recording.
    connect(m_link, &ads::idleRead, this, &BenchSession::takeIdleReading);
    m_link->setIdlePolling(true);

    // These functions read the columns at each call and copy nothing but the snapshot and the
    // calibration. A row must lie between 0 and rows() - 1.
    LiveSeries series;
    series.rows = [this] { return m_recording.rows(); };
    series.force = [this](int row) { return m_recording.force.at(row); };
    series.stretch = [this](int row) { return m_recording.stretch.at(row); };
    series.forceExt = [this](int row) { return m_recording.force_ext.at(row); };
    series.tension = [this](int row) { return m_recording.tension.at(row); };
    series.time = [this](int row) { return m_recording.time.at(row); };
    series.snapshot = [this] { return m_recording.snapshot(); };
    series.calibration = [this] { return m_calibration; };
    m_live->follow(series);
    m_live->setSpecimen(specimen());
    // The results see the specimen as the method evaluates it (a proportional L0).
    connect(this, &BenchSession::specimenChanged, m_live, [this](const Specimen &specimen) {
        m_live->setSpecimen(m_method.evaluated(specimen));
    });
    connect(this, &BenchSession::recordingChanged, m_live, &LiveResults::setRecording);
    connect(m_recorder, &TestRecorder::testStarted, m_live, &LiveResults::setTestId);
    connect(m_live, &LiveResults::storeResults, m_recorder, &TestRecorder::storeResults);
}

BenchSession::~BenchSession()
{
    // The results read the columns; the recorder waits for the writer to
    // store the test; the link stops its reader.
    delete m_live;
    delete m_recorder;
    delete m_link;
    delete m_store;
}

// The return value tells only whether the file took the value. If writing one of the two zero
// points fails, it is still in force for this session and false is returned; another key then
// keeps its old value.
bool BenchSession::storeCalibration(const QString &key, double value)
{
    // The link sets these two itself when it takes them.
    const bool takenByLink = key == QLatin1String(SettingKeys::StretchSensorZeropoint)
                             || key == QLatin1String(SettingKeys::ForceExtSensorZeropoint);
    const bool stored = m_store->storeValue(key, value);
    if (takenByLink || stored) {
        m_calibration.set(key, value);
        m_recorder->changeCalibration(key, value);
    }
    if (stored) {
        for (const char *multiplier : {SettingKeys::InternalKerroin, SettingKeys::ExternalKerroin})
            reloadFromStore(QLatin1String(multiplier));
    }
    // Comes after the multipliers were reloaded, so the link receives them together with the new
    // value.
    m_link->setCalibration(m_calibration);
    emit calibrationChanged(m_calibration);
    return stored;
}

// An empty text means that a test may be recorded.
QString BenchSession::recordingRefusal() const
{
    const QString key = m_calibration.unusableKey();
    if (key.isEmpty())
        return QString();
    double value = 0;
    // unusableKey() gives only the name, so the value for the message is looked up here.
    for (const auto &entry : m_calibration.entries()) {
        if (entry.first == key)
            value = entry.second;
    }
    return tr("The calibration constant %1 in settings.ini is %2, which no conversion can use, "
              "so no test is recorded. Correct it in the option manager.")
        .arg(key, QString::number(value));
}

void BenchSession::reloadFromStore(const QString &key)
{
    // The option manager writes the file alone; a multiplier it changed
    // comes into force here.
    CalibrationConstants reloaded = m_calibration;
    const double value = m_store->ReadSettings(key);
    reloaded.set(key, value);
    // Only one key was set in the copy, so equal lists mean that its value did not change and the
    // recorder need not note anything.
    if (reloaded.entries() == m_calibration.entries())
        return;
    m_calibration = reloaded;
    m_recorder->changeCalibration(key, value);
}

void BenchSession::startReading()
{
    if (m_reading)
        return;
    m_link->startReading();
    m_reading = true;
    emit readingChanged(true);
}

void BenchSession::stopReading()
{
    // The link is told to stop even when no reading is noted here; the signal follows only a real
    // change.
    m_link->stopReading();
    if (!m_reading)
        return;
    m_reading = false;
    emit readingChanged(false);
}

// Recording is a state apart from reading. Repeating the current state emits nothing, so the live
// results are not switched twice.
void BenchSession::setRecording(bool on)
{
    if (on == m_recordingTest)
        return;
    m_recordingTest = on;
    emit recordingChanged(on);
}

void BenchSession::setExternalWanted(bool wanted)
{
    m_link->setExternalWanted(wanted);
}

int BenchSession::takeRows()
{
    // The reader thread queues one sample per 20 ms slot; the rows follow
    // them, so the time column keeps pace with the clock even when a call
    // comes late.
    const QVector<Sample> samples = m_link->takeSamples();
    // The newest values belong to this call alone. If only the second of three samples has a
    // force, that one is the newest; if none has, it stays empty.
    m_newestForce.reset();
    m_newestStretch.reset();
    for (const Sample &sample : samples)
        appendRow(sample);
    if (samples.isEmpty())
        return 0;
    m_live->rowsAppended();
    emit rowsAppended(samples.size());
    return samples.size();
}

void BenchSession::appendRow(const Sample &sample)
{
    // A value not read in its slot is missing: NaN, never an older value.
    const double missing = std::numeric_limits<double>::quiet_NaN();
    RecordingColumns &r = m_recording;
    const double force = sample.force.ok() ? m_link->forceFromRaw(sample.force.raw) : missing;
    // A comparison with NaN is false, so a missing force leaves the maximum alone.
    if (force > r.maxforce)
        r.maxforce = force;
    r.force.append(force);
    // The row is given the area known when it arrives; 0 stands for an unknown one.
    r.tension.appendRow(m_crossSection);

    const double stretch = sample.stretch.ok() ? m_link->stretchFromRaw(sample.stretch.raw) : missing;
    r.stretch.append(stretch);

    // Each column gets exactly one entry per sample, missing or not, so that one index means the
    // same slot in them all.
    r.time.appendRow();
    r.sample_time = r.time.next();

    const double forceExt =
        sample.forceExt.ok() ? m_link->forceExtFromRaw(sample.forceExt.raw) : missing;
    r.force_ext.append(forceExt);
    m_recorder->appendRow(force, stretch, forceExt);

    if (sample.force.ok())
        m_newestForce = force;
    if (sample.stretch.ok())
        m_newestStretch = stretch;
}

void BenchSession::takeIdleReading(const Sample &reading)
{
    // Polled before the recording started: the rows have the read-outs now.
    if (m_reading || (!reading.force.ok() && !reading.stretch.ok()))
        return;
    // The two values are taken separately: when only one was read, the other keeps its last value.
    if (reading.force.ok())
        m_idleForce = m_link->forceFromRaw(reading.force.raw);
    if (reading.stretch.ok())
        m_idleStretch = m_link->stretchFromRaw(reading.stretch.raw);
    emit idleReadingChanged();
}

void BenchSession::clearRecording()
{
    // The test is closed in the recorder before its rows are emptied here.
    m_recorder->finishTest();
    m_recording.clear();
    // At once: the next test's id may come before its first rows.
    m_live->rowsAppended();
    emit recordingCleared();
}

// Replaces the recording with the rows of a stored test; nothing is handed to the recorder.
// Returns the last force that is not missing, or nothing without one: 100, NaN, 300, 250, NaN
// returns 250 and raises the maximum to at least 300.
std::optional<double> BenchSession::showStoredRows(const TestRows &rows)
{
    RecordingColumns &r = m_recording;
    r.clear();
    // The stored test has its own row length, so the time column is replaced before rows are added
    // to it.
    r.time = TickTimeColumn(rows.rowSeconds);
    r.force.append(rows.force);
    r.stretch.append(rows.stretch);
    r.force_ext.append(rows.forceExt);
    r.time.appendRows(rows.size());
    // Uses the cross-section in force now, so the stored test's specimen has to be set before this
    // call if the tensions are to be its own.
    r.tension.appendRows(m_crossSection, rows.size());
    r.sample_time = r.time.next();
    std::optional<double> newest;
    for (double force : rows.force) {
        if (std::isnan(force))
            continue;
        newest = force;
        r.maxforce = std::max(r.maxforce, force);
    }
    // Listeners first drop what they show and then take all the rows as one batch.
    emit recordingCleared();
    emit rowsAppended(rows.size());
    return newest;
}

Specimen BenchSession::specimen() const
{
    return m_recorder->specimen();
}

void BenchSession::setSpecimen(const Specimen &specimen)
{
    m_recorder->setSpecimen(specimen);
}

void BenchSession::setDiameter(double millimetres)
{
    m_recorder->setDiameter(millimetres);
}

void BenchSession::takeSpecimen(const Specimen &specimen)
{
    const double area = specimen.crossSection();
    // NaN, zero and negative areas all become 0. As 0 equals itself and NaN does not, an area that
    // stays unknown is not reported as changed each time.
    const double known = area > 0 ? area : 0;
    const bool changed = known != m_crossSection;
    m_crossSection = known;
    emit specimenChanged(specimen);
    if (changed)
        emit crossSectionChanged(m_crossSection);
}

// The bench is named by its net id only while address_status is 0; otherwise the recorder gets an
// empty name.
void BenchSession::noteBench()
{
    m_recorder->setBench(m_link->address_status == 0
                             ? QString::fromStdString(Ams::formatNetId(m_link->ams_address.netId))
                             : QString());
}

void BenchSession::setMethod(const TestMethod &method)
{
    // Stored first, since evaluated() below works with it. Only the live results get the evaluated
    // specimen; the recorder keeps the one entered.
    m_method = method;
    m_recorder->setMethod(method.id, method.version);
    m_live->setSpecimen(m_method.evaluated(specimen()));
    emit methodChanged(m_method);
}

void BenchSession::setSeriesId(qint64 id)
{
    m_seriesId = id;
    // The recorder has the series before the listeners hear of it.
    m_recorder->setSeries(id);
    emit seriesChanged(m_seriesId);
}

// The session only keeps the user and announces the change; the recorder is not told here.
void BenchSession::setUser(const Account &user)
{
    m_user = user;
    emit userChanged(m_user);
}
