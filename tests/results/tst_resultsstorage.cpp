/*
 * Checks how computed tensile results survive storage as JSON and how the settings behind them
 * survive an INI file. The JSON tests compute results from one synthetic aluminium curve, convert
 * them to an object and compare keys, notes and the values read back. The settings tests save with
 * one object and load with another, so nothing but the file can carry the values over. They do
 * this in a temporary work directory, where the default relative file name ends up.
 */
#include "resultcalculator.h"
#include "resultsettings.h"
#include "resultsjson.h"
#include "scopedworkdir.h"
#include "specimen.h"
#include "syntheticcurve.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtTest>

#include <cmath>

namespace {
Specimen wire()
{
    Specimen s;
    s.d0 = 4;
    s.gaugeLength = 200;
    return s;
}

// The curve is always drawn for the complete 4 mm wire with L0 200 mm. A test that leaves out a
// dimension does so only in the specimen it gives to the calculator, so missing results come from
// the specimen and not from the rows. The area is pi * 16 / 4 = 12.57 mm2, so 300 MPa corresponds
// to about 3770 N.
TestRows aluminiumRows()
{
    SyntheticCurve::Material m;
    m.eMPa = 70000;
    m.elasticLimitMPa = 150;
    m.rp02MPa = 240;
    m.exponent = 8;
    m.rmMPa = 300;
    m.fractureStrain = 0.2;
    m.fractureMPa = 240;
    return SyntheticCurve(m, SyntheticCurve::Loading(), SyntheticCurve::Sensors())
        .rows(wire().crossSection(), 200);
}
}

// The JSON form the archive keeps and the command line prints, and the
// settings file of the results.
class tst_ResultsStorage : public QObject
{
    Q_OBJECT

private slots:
    void jsonKeysAndNotes();
    void jsonRoundTrip_data();
    void jsonRoundTrip();
    void jsonRejectsOtherObjects();
    void settingsDefaultsWithoutFile();
    void settingsRoundTrip();
    void settingsLeaveCalibrationFileAlone();
    void settingsUnwritable();
};

void tst_ResultsStorage::jsonKeysAndNotes()
{
    // Without L0 extension cannot become strain. Of the twelve keys below, the forces, Rm and the
    // break row stay numbers and the other eight turn null.
    Specimen noL0 = wire();
    noL0.gaugeLength = std::nan("");
    const TestResults r = ResultCalculator::compute(aluminiumRows(), noL0);
    const QJsonObject json = ResultsJson::toJson(r);
    const QStringList keys = {"Fm_N",   "Rm_MPa",  "ReH_MPa", "ReL_MPa", "Rp02_MPa",      "E_GPa",
                              "Ag_pct", "Agt_pct", "At_pct",  "A_pct",   "break_force_n", "break_row"};
    const QJsonObject notes = json.value("notes").toObject();
    for (const QString &key : keys) {
        QVERIFY2(json.contains(key), qPrintable(key));
        const bool number = json.value(key).isDouble();
        // Without E no number here has a note; a null always has its note.
        QCOMPARE(notes.contains(key), !number);
        if (!number) {
            QVERIFY2(json.value(key).isNull(), qPrintable(key));
            QVERIFY(!notes.value(key).toString().isEmpty());
        }
    }
    // The loop sees only its own keys; the total also catches a note stored under some other key.
    QCOMPARE(notes.keys().size(), 8); // ReH, ReL, E, Rp, Ag, Agt, At, A
    QVERIFY(notes.value("E_GPa").toString().contains("L0"));
    // A yield point that the curve does not show is listed here as well as being null, which
    // separates it from a value that lacked input. The array comparison also fixes the order.
    QCOMPARE(json.value("not_present").toArray(), (QJsonArray{"ReH_MPa", "ReL_MPa"}));
    QCOMPARE(json.value("Fm_N").toDouble(), r.fmN.value());
    QCOMPARE(json.value("break_row").toVariant().toLongLong(), qint64(r.breakRow.value()));
}

// NaN for lowerMPa means no set elastic range. The test adds 100 to get the upper bound, so NaN
// stays NaN for both bounds, while 30 gives 30 to 130 MPa, below the curve's elastic limit of 150.
void tst_ResultsStorage::jsonRoundTrip_data()
{
    QTest::addColumn<double>("d0");
    QTest::addColumn<double>("lowerMPa");
    QTest::addColumn<double>("offsetPercent");
    QTest::addColumn<QString>("rpKey");
    QTest::newRow("everything determined") << 4.0 << std::nan("") << 0.2 << "Rp02_MPa";
    QTest::newRow("set elastic range") << 4.0 << 30.0 << 0.2 << "Rp02_MPa";
    QTest::newRow("no diameter") << std::nan("") << std::nan("") << 0.2 << "Rp02_MPa";
    QTest::newRow("Rp0.5") << 4.0 << std::nan("") << 0.5 << "Rp05_MPa";
    QTest::newRow("Rp1") << 4.0 << std::nan("") << 1.0 << "Rp1_MPa";
}

void tst_ResultsStorage::jsonRoundTrip()
{
    QFETCH(double, d0);
    QFETCH(double, lowerMPa);
    QFETCH(double, offsetPercent);
    QFETCH(QString, rpKey);
    Specimen s = wire();
    s.d0 = d0;
    ResultOptions options;
    options.elasticLowerMPa = lowerMPa;
    options.elasticUpperMPa = lowerMPa + 100;
    options.proofOffsetPercent = offsetPercent;
    const TestResults r = ResultCalculator::compute(aluminiumRows(), s, options);
    const QJsonObject json = ResultsJson::toJson(r);
    // The proof key names its offset.
    QVERIFY2(json.contains(rpKey), qPrintable(QStringList(json.keys()).join(' ')));
    QCOMPARE(json.value("proof_offset_pct").toDouble(), offsetPercent);
    // With an offset of 0.5 the value is under Rp05_MPa alone; a copy left under Rp02_MPa would
    // pass for the 0.2 % result.
    QCOMPARE(json.contains("Rp02_MPa"), rpKey == "Rp02_MPa");
    // Through text, as the archive stores it.
    const QByteArray text = QJsonDocument(json).toJson();
    TestResults back;
    QVERIFY(ResultsJson::fromJson(QJsonDocument::fromJson(text).object(), &back));
    QCOMPARE(back, r);
    // Results stored when the key was Rp02_MPa whatever the offset read the same.
    QJsonObject older = json;
    // For an offset of 0.2 this puts back the same key, so the step changes the object only in the
    // Rp0.5 and Rp1 rows.
    older.remove(rpKey);
    older.insert("Rp02_MPa", json.value(rpKey));
    QVERIFY(ResultsJson::fromJson(older, &back));
    QCOMPARE(back.rpMPa, r.rpMPa);
}

void tst_ResultsStorage::jsonRejectsOtherObjects()
{
    TestResults r;
    // Valid JSON without the result keys has to be refused, not read as a result with nothing
    // determined.
    QVERIFY(!ResultsJson::fromJson(QJsonObject{{"rows", 12}}, &r));
}

void tst_ResultsStorage::settingsDefaultsWithoutFile()
{
    ScopedWorkDir dir;
    ResultSettings settings;
    // A missing file counts as a successful load that leaves the defaults; only then is a first
    // start not an error.
    QVERIFY(settings.load());
    QCOMPARE(settings.filePath(), QStringLiteral("results.ini"));
    QCOMPARE(settings.options.breakDropPercent, 10.0);
    QCOMPARE(settings.options.breakMinimumForceN, 100.0);
    QCOMPARE(settings.options.proofOffsetPercent, 0.2);
    QVERIFY(!settings.options.hasElasticBounds());
    QVERIFY(!settings.stopAtBreak);
    QVERIFY(settings.labName.isEmpty());
}

void tst_ResultsStorage::settingsRoundTrip()
{
    ScopedWorkDir dir;
    ResultSettings written;
    // The numbers differ from the defaults checked above, so a load that read nothing would be
    // noticed. The lab name has a comma and a letter outside ASCII, which an INI file must quote
    // or encode to give back unchanged.
    written.options.breakDropPercent = 25;
    written.options.breakMinimumForceN = 40;
    written.options.proofOffsetPercent = 0.5;
    written.options.elasticLowerMPa = 20;
    written.options.elasticUpperMPa = 80;
    written.stopAtBreak = true;
    written.labName = QStringLiteral("Materiaalilaboratorio, Hämeenlinna");
    written.benchName = QStringLiteral("Bench 2");
    QVERIFY(written.save());

    ResultSettings read;
    QVERIFY(read.load());
    QCOMPARE(read.options.breakDropPercent, 25.0);
    QCOMPARE(read.options.breakMinimumForceN, 40.0);
    QCOMPARE(read.options.proofOffsetPercent, 0.5);
    QCOMPARE(read.options.elasticLowerMPa, 20.0);
    QCOMPARE(read.options.elasticUpperMPa, 80.0);
    QVERIFY(read.stopAtBreak);
    QCOMPARE(read.labName, written.labName);
    QCOMPARE(read.benchName, written.benchName);

    // Back to the automatic range: the bounds leave the file.
    read.options.elasticLowerMPa = read.options.elasticUpperMPa = std::nan("");
    // This save goes over a file that already holds 20 and 80. Skipping unset bounds is not
    // enough: the old keys must be removed, or the next load would bring the range back.
    QVERIFY(read.save());
    ResultSettings again;
    QVERIFY(again.load());
    QVERIFY(!again.options.hasElasticBounds());
}

void tst_ResultsStorage::settingsLeaveCalibrationFileAlone()
{
    ScopedWorkDir dir;
    QVERIFY(QFile::copy(QStringLiteral(TENSIMO_SOURCE_DIR "/runtime/work/settings.ini"),
                        dir.filePath("settings.ini")));
    ResultSettings settings;
    settings.labName = QStringLiteral("Lab");
    QVERIFY(settings.save());
    const QSettings calibration(dir.filePath("settings.ini"), QSettings::IniFormat);
    // Seven is the number of keys in the settings.ini of the source tree. A lab name saved into
    // the wrong file would raise it; a key added to that file needs this number changed too.
    QCOMPARE(calibration.allKeys().size(), 7);
    QVERIFY(QFile::exists(dir.filePath("results.ini")));
}

void tst_ResultsStorage::settingsUnwritable()
{
    ScopedWorkDir dir;
    // A folder blocks the write whatever rights the user running the tests has, which a read-only
    // file would not do for an administrator.
    QVERIFY(QDir(dir.path()).mkdir("results.ini")); // a folder where the file should be
    ResultSettings settings;
    QVERIFY(!settings.save());
}

QTEST_GUILESS_MAIN(tst_ResultsStorage)
#include "tst_resultsstorage.moc"
