/*
 * Converts raw sensor counts to forces and millimetres, words the state of the PLC link, and takes
 * zero points and calibration samples from fresh readings. Requests go to m_reader, whose reports,
 * replies and idle reads come back through queued signals, so a method that asks for a reading
 * returns before the answer is handled. Good values end in the three raw members, and the getReal
 * methods convert whatever was kept there last. The conversions and setZeroPoints() share the
 * calibration constants and must agree on their signs.
 */
#include "ads.h"

#include <QCoreApplication>
#include <QStringList>

#include "benchconstants.h"
#include "linkdialoghost.h"
#include "operatorprompts.h"
#include "plcreader.h"
#include "settingkeys.h"

namespace {

constexpr int CalibrationSampleCount = 10;

QString formatNetId(const AmsNetId &netId)
{
    QStringList parts;
    for (uint8_t byte : netId.b)
        parts << QString::number(byte);
    return parts.join(QLatin1Char('.'));
}

// The unsigned cast keeps a negative result from being printed with a minus sign: 1861 gives 0x745
// and -1 gives 0xFFFFFFFF. Only the digits are put in upper case, not the prefix.
QString formatResult(int32_t result)
{
    return QStringLiteral("0x") + QString::number(uint32_t(result), 16).toUpper();
}

// Results that say the PLC did not answer at all, as opposed to an answer
// that refused the request.
bool isNoAnswer(int32_t result)
{
    // A result of 0 falls to the default, so a single successful read is enough for
    // linkStatusText() to treat the PLC as answering.
    switch (uint32_t(result)) {
    case AdsResult::TargetPortNotFound:
    case AdsResult::TargetNotFound:
    case AdsResult::PortNotConnected:
    case AdsResult::ClientNoConnection:
    case AdsResult::ClientTimeout:
    case AdsResult::ClientPortNotOpen:
    case AdsResult::ClientNoAmsAddress:
        return true;
    default:
        return false;
    }
}

}

ads::ads(QObject *parent)
    : QObject(parent),
      internal_kerroin(0),
      external_kerroin(0),
      kulmakerroin(0),
      kohdistus_arvo(0),
      force_sensor_zeropoint(0),
      force_ext_sensor_zeropoint(0),
      stretch_sensor_zeropoint(0),
      address_status(0),
      ads_port(0),
      ads_error(0),
      ams_address(),
      force_handle(0),
      force_ext_handle(0),
      stretch_handle(0),
      force_raw(0),
      force_ext_raw(0),
      stretch_raw(0),
      m_reader(new PlcReader(this)),
      m_prompts(nullptr),
      m_dialogHost(nullptr),
      m_sensorPollPending(false)
{
    force_name = QString::fromLatin1(Bench::ForceSymbol);
    force_ext_name = QString::fromLatin1(Bench::ForceExtSymbol);
    stretch_name = QString::fromLatin1(Bench::StretchSymbol);
    // Queued, so the slots run from this object's event loop and not in the reader's thread; the
    // members they write need no lock as long as they are used on this thread only.
    connect(m_reader, &PlcReader::reportChanged, this, &ads::takeReport, Qt::QueuedConnection);
    connect(m_reader, &PlcReader::replied, this, &ads::takeReply, Qt::QueuedConnection);
    connect(m_reader, &PlcReader::idleRead, this, &ads::takeIdleRead, Qt::QueuedConnection);
    // The program keeps this object until the process ends; the reader must
    // let go of the client port before the port's static owner is destroyed.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, m_reader, &PlcReader::stop);
    // Started last, when the connections stand, so that the first report finds its receiver.
    initAds();
}

ads::~ads()
{
    // The reader may already have been stopped by aboutToQuit, so stop() has to bear a second
    // call.
    m_reader->stop();
}

// The raw members stay as they are: the next conversion of the same reading simply uses the new
// constants.
void ads::setCalibration(const CalibrationConstants &constants)
{
    internal_kerroin = constants.internal_kerroin;
    external_kerroin = constants.external_kerroin;
    kulmakerroin = constants.kulmakerroin;
    kohdistus_arvo = constants.kohdistus_arvo;
    force_sensor_zeropoint = constants.force_sensor_zeropoint;
    stretch_sensor_zeropoint = constants.stretch_sensor_zeropoint;
    force_ext_sensor_zeropoint = constants.force_ext_sensor_zeropoint;
}

void ads::setPrompts(OperatorPrompts *prompts)
{
    m_prompts = prompts;
}

void ads::setDialogHost(LinkDialogHost *host)
{
    m_dialogHost = host;
}

void ads::initAds()
{
    // The reader's thread opens the port and requests the three handles.
    m_reader->start();
}

void ads::WriteStrings()
{
    force_name = QString::fromLatin1(Bench::ForceSymbol);
    force_ext_name = QString::fromLatin1(Bench::ForceExtSymbol);
    stretch_name = QString::fromLatin1(Bench::StretchSymbol);
}

double ads::rowSeconds() const
{
    // A row period of 20 ms gives 0.02.
    return std::chrono::duration<double>(m_reader->rowPeriod()).count();
}

void ads::startReading()
{
    m_reader->startRecording();
}

void ads::stopReading()
{
    m_reader->stopRecording();
}

void ads::setExternalWanted(bool wanted)
{
    m_reader->setExternalWanted(wanted);
}

void ads::setIdlePolling(bool on)
{
    m_reader->setIdlePolling(on);
}

void ads::takeIdleRead(const Sample &reading)
{
    // Kept before the signal goes out, so a receiver that calls getRealForce() gets this reading
    // and not the one before.
    keepGoodRaws(reading);
    emit idleRead(reading);
}

QVector<Sample> ads::takeSamples()
{
    const QVector<Sample> samples = m_reader->takeSamples();
    // Going through the rows in order leaves the latest good value of each variable. Rows with
    // failed readings are still returned to the caller.
    for (const Sample &sample : samples)
        keepGoodRaws(sample);
    return samples;
}

PlcReader::SlotCounts ads::slotCounts() const
{
    return m_reader->slotCounts();
}

// Each variable is kept on its own: when one read fails, its older value stays while the others
// move on. The raw members can therefore come from different moments.
void ads::keepGoodRaws(const Sample &reading)
{
    if (reading.force.ok())
        force_raw = reading.force.raw;
    if (reading.forceExt.ok())
        force_ext_raw = reading.forceExt.raw;
    if (reading.stretch.ok())
        stretch_raw = reading.stretch.raw;
}

void ads::takeReport(const LinkReport &report)
{
    // Taken before the members below are overwritten, because the text is built from both m_report
    // and the copied address fields.
    const QString before = linkStatusText();
    m_report = report;
    ads_port = report.portNumber;
    address_status = report.addressStatus;
    ams_address = report.address;
    force_handle = report.handles[LinkReport::Force];
    force_ext_handle = report.handles[LinkReport::ForceExt];
    stretch_handle = report.handles[LinkReport::Stretch];
    ads_error = 0;
    // Keeps the first error in the order of the report's variables; later ones show only in
    // linkStatusText().
    for (int32_t result : report.results) {
        if (result != 0) {
            ads_error = result;
            break;
        }
    }
    // Comparing the texts also catches a change of error code or of the failing sensor, while a
    // repeated report with the same outcome stays silent.
    if (linkStatusText() != before)
        emit linkStateChanged();
}

const QString &ads::nameOf(LinkReport::Variable variable) const
{
    switch (variable) {
    case LinkReport::Force:
        return force_name;
    case LinkReport::ForceExt:
        return force_ext_name;
    default:
        return stretch_name;
    }
}

// A late answer counts as down even when its result is 0, since the value was not there in its
// slot. Variables not in use are passed over.
bool ads::isLinkUp() const
{
    if (m_report.addressStatus != 0)
        return false;
    for (int i = 0; i < LinkReport::VariableCount; ++i) {
        if (m_report.inUse[i] && (m_report.results[i] != 0 || m_report.late[i]))
            return false;
    }
    return true;
}

// The cases run from the widest failure to the narrowest: no router, no answer from the PLC,
// answers that come late, single variables refused. Each later text relies on the earlier cases
// being ruled out, so their order matters.
QString ads::linkStatusText() const
{
    if (address_status != 0)
        return tr("PLC not reachable: no answer from the ADS router (ADS error %1); "
                  "the read-outs show the last values read, not live ones")
            .arg(formatResult(address_status));
    const QString target = tr("PLC %1:%2").arg(formatNetId(ams_address.netId)).arg(ams_address.port);
    if (isLinkUp())
        return tr("%1 connected").arg(target);

    // Only the variables read lately count: a sensor that is not being read
    // says nothing about the link.
    QVector<int> used;
    for (int i = 0; i < LinkReport::VariableCount; ++i) {
        if (m_report.inUse[i])
            used << i;
    }
    if (used.isEmpty())
        used = {LinkReport::Force, LinkReport::ForceExt, LinkReport::Stretch};

    // With force at 0 and the external force refused, allNoAnswer is false and anyFailure true, so
    // the text says connected and names the one failing sensor.
    bool allNoAnswer = true;
    bool anyTimeout = false;
    bool anyFailure = false;
    for (int i : used) {
        const int32_t result = m_report.results[i];
        allNoAnswer = allNoAnswer && isNoAnswer(result);
        anyTimeout = anyTimeout || m_report.timedOut[i];
        anyFailure = anyFailure || result != 0;
    }
    if (allNoAnswer && anyTimeout)
        return tr("%1 not reachable: it answers too late (ADS error %2); "
                  "the read-outs show the last values read, not live ones")
            .arg(target, formatResult(int32_t(AdsResult::ClientTimeout)));
    if (allNoAnswer)
        return tr("%1 not reachable (ADS error %2): the read-outs show the last values read, not live ones")
            .arg(target, formatResult(m_report.results[used.first()]));
    // No error code is left here, so lateness is what made isLinkUp() say no.
    if (!anyFailure)
        return tr("%1 answers too late: readings that arrive after their 20 ms slot "
                  "are recorded as missing")
            .arg(target);

    QStringList failing;
    for (int i : used) {
        if (m_report.results[i] != 0)
            failing << tr("%1 (ADS error %2)")
                           .arg(nameOf(LinkReport::Variable(i)), formatResult(m_report.results[i]));
    }
    return tr("%1 connected, but not readable: %2; their read-outs show the last values read, not live ones")
        .arg(target, failing.join(QStringLiteral(", ")));
}

// The force falls as the raw value rises, and raw 0 gives kohdistus_arvo itself. With
// kohdistus_arvo 500, kulmakerroin 0.5 and internal_kerroin 2, a raw value of 100 gives 500 - 100
// = 400.
double ads::forceFromRaw(int16_t raw) const
{
    return kohdistus_arvo - raw * kulmakerroin * internal_kerroin;
}

// The zero point is added here, so it has to be stored with its sign turned, as setZeroPoints()
// does.
double ads::forceExtFromRaw(int16_t raw) const
{
    return (raw + force_ext_sensor_zeropoint) * external_kerroin;
}

// The zero point is subtracted here and so is stored as read, unlike that of the external force.
double ads::stretchFromRaw(int16_t raw) const
{
    return (raw - stretch_sensor_zeropoint) / Bench::StretchCountsPerMm;
}

double ads::stretchMillimetres() const
{
    return stretchFromRaw(stretch_raw);
}

double ads::getRealForce()
{
    return forceFromRaw(force_raw);
}

double ads::getRealStretch()
{
    return stretchMillimetres();
}

double ads::getRealForceExt()
{
    return forceExtFromRaw(force_ext_raw);
}

void ads::sensoralignment()
{
    // Nobody to ask: nothing is changed.
    if (!m_prompts
        || !m_prompts->confirm(tr("Zeropoint setter"),
                               tr("Do you really want to set\nnew zeropoint value to current position?")))
        return;
    // Nothing is set yet at this point; setZeroPoints() does that when the reply arrives, so the
    // position that counts is the one at the time of that read.
    ReadRequest request;
    request.purpose = ReadRequest::Purpose::ZeroPoints;
    request.stretch = true;
    request.forceExt = true;
    m_reader->request(request);
}

// The readings are asked for in one request, and punnus travels with it as the argument so that
// the reply can be matched to its calibration point.
void ads::force_ext_kalib(int punnus)
{
    ReadRequest request;
    request.purpose = ReadRequest::Purpose::CalibrationSample;
    request.argument = punnus;
    request.forceExt = true;
    request.repeat = CalibrationSampleCount;
    m_reader->request(request);
}

void ads::sensor_test_data()
{
    // A poll still under way answers this one too.
    if (m_sensorPollPending)
        return;
    // Set before the request goes out and cleared in takeReply() when the readings come, so a fast
    // caller does not pile up polls behind a slow link.
    m_sensorPollPending = true;
    ReadRequest request;
    request.purpose = ReadRequest::Purpose::SensorTest;
    request.force = true;
    request.forceExt = true;
    request.stretch = true;
    m_reader->request(request);
}

// The reply carries its request, so the purpose picks the handler and no separate record of what
// was asked is needed.
void ads::takeReply(const ReadReply &reply)
{
    if (reply.reads.isEmpty())
        return;
    switch (reply.request.purpose) {
    case ReadRequest::Purpose::ZeroPoints:
        setZeroPoints(reply.reads.first());
        break;
    case ReadRequest::Purpose::CalibrationSample:
        storeCalibrationSample(reply.request.argument, reply.reads);
        break;
    case ReadRequest::Purpose::SensorTest:
        m_sensorPollPending = false;
        showSensorTestData(reply.reads.first());
        break;
    }
}

void ads::setZeroPoints(const Sample &reading)
{
    keepGoodRaws(reading);
    // Each zero point comes from its own live reading; one taken from an old
    // reading would shift every later measurement.
    if (reading.stretch.ok()) {
        stretch_sensor_zeropoint = reading.stretch.raw;
        emit sendstretchzeropoints(QString::fromLatin1(SettingKeys::StretchSensorZeropoint),
                                   stretch_sensor_zeropoint);
    }
    if (reading.forceExt.ok()) {
        // Negated because forceExtFromRaw() adds it: a raw value of 120 stores -120, and the same
        // reading then converts to 0.
        force_ext_sensor_zeropoint = -reading.forceExt.raw;
        emit sendforceextzeropoints(QString::fromLatin1(SettingKeys::ForceExtSensorZeropoint),
                                    force_ext_sensor_zeropoint);
    }
    if (reading.stretch.ok() && reading.forceExt.ok())
        return;

    QString text;
    // When both reads failed, the message gives the stretch reading's error code only.
    if (!reading.stretch.ok() && !reading.forceExt.ok())
        text = tr("The zero points were not set: the PLC could not be read (ADS error %1).")
                   .arg(formatResult(reading.stretch.result));
    else {
        // Exactly one of the two failed here, so this flag settles both the failed and the set
        // name, and which error code is shown.
        const bool stretchFailed = !reading.stretch.ok();
        text = tr("The zero point of %1 was not set: it could not be read (ADS error %2). "
                  "The zero point of %3 was set.")
                   .arg(stretchFailed ? stretch_name : force_ext_name)
                   .arg(formatResult(stretchFailed ? reading.stretch.result : reading.forceExt.result))
                   .arg(stretchFailed ? force_ext_name : stretch_name);
    }
    if (m_prompts)
        m_prompts->warn(tr("Zeropoint setter"), text);
}

void ads::storeCalibrationSample(int punnus, const QVector<Sample> &reads)
{
    // Ten 16-bit values reach at most 327680 in size, which fits an int. The division further down
    // is in double, so a sum of 1005 gives 100.5 and not 100.
    int sum = 0;
    bool allRead = true;
    for (const Sample &reading : reads) {
        allRead = allRead && reading.forceExt.ok();
        sum += reading.forceExt.raw;
    }
    // A reply with fewer readings is refused too, since the average divides by the fixed count.
    allRead = allRead && reads.size() == CalibrationSampleCount;
    if (allRead)
        force_ext_raw = reads.last().forceExt.raw;
    // An average with failed readings is no calibration sample: it is
    // reported as not ready and does not replace the previous one.
    if (allRead && m_dialogHost)
        m_dialogHost->takeCalibrationAverage(punnus, sum / double(CalibrationSampleCount));
    // Sent after the average has been handed over, so a directly connected receiver finds the
    // dialog host already holding it. It goes out on failure as well, with false.
    emit force_ext_ready(allRead, punnus);
}

void ads::showSensorTestData(const Sample &reading)
{
    if (!reading.force.ok() && !reading.forceExt.ok() && !reading.stretch.ok())
        return; // the read-outs keep the last values; the status bar says why
    // With only some of the reads good, the failed sensors show their kept values beside the fresh
    // ones.
    keepGoodRaws(reading);
    // Truncation toward zero, as the raw read-out of the position sensor shows it.
    const int relativeStretch = int(stretch_raw - stretch_sensor_zeropoint);
    // A diagnostic view that contradicted the measurement would mislead.
    emit sendsensortestnewtons(forceFromRaw(force_raw), forceExtFromRaw(force_ext_raw));
    // The external raw value is shown with an offset added; force_ext_raw itself stays without it,
    // as the conversion expects.
    emit sendsensortestdata(force_raw, force_ext_raw + Bench::ExternalRawOffset, relativeStretch);
    emit sendsensorteststretch(stretchMillimetres());
}

void ads::startSensortest()
{
    if (!m_dialogHost)
        return;
    // The signal goes out between opening and running, so directly connected receivers have acted
    // before runSensorTest() begins.
    m_dialogHost->openSensorTest();
    emit sensorteststarted();
    m_dialogHost->runSensorTest();
}

void ads::startforcekalib()
{
    if (!m_dialogHost)
        return;
    // The same order as in startSensortest(): open, tell the receivers, then run.
    m_dialogHost->openForceCalibration();
    emit forcekalibstarted();
    m_dialogHost->runForceCalibration();
}
