#ifndef TESTMETHOD_H
#define TESTMETHOD_H

#include "resultoptions.h"
#include "resultrule.h"
#include "specimen.h"
#include "testresults.h"

#include <QMetaType>
#include <QString>
#include <QVector>

#include <limits>

class ResultSettings;

// What decides how a test is run, evaluated and reported. A method is kept
// in the archive under its name; every saved change is a new version, and a
// test keeps the id and version it ran under.
struct TestMethod
{
    // A pass or fail against the limits; None when nothing is judged.
    enum class Verdict { None, Pass, Fail };

    qint64 id = 0;   // the archive's; 0 before it is saved
    int version = 0; // 1 for the first saved version
    bool locked = false;

    QString name;
    QString standard = QStringLiteral("ISO 6892-1");
    QString methodLabel = QStringLiteral("method B");

    // Shape, nominal dimensions and fixed L0 of the specimens.
    Specimen nominal;
    // 5.65 or 11.3: L0 = k·√S0 of each specimen; NaN keeps the fixed L0.
    double proportionalK = std::numeric_limits<double>::quiet_NaN();
    double parallelLengthMm = std::numeric_limits<double>::quiet_NaN();
    // The operator enters the measured dimensions before the test starts.
    bool measuredDimensionsRequired = false;

    ResultOptions options;
    bool stopAtBreak = false;
    // Crosshead speeds set for the elastic range and on to Fm; NaN when unset.
    double elasticSpeedMmPerMin = std::numeric_limits<double>::quiet_NaN();
    double plasticSpeedMmPerMin = std::numeric_limits<double>::quiet_NaN();

    // One per quantity, in the order of TestResults::all().
    QVector<ResultRule> rules;
    // Valid specimens a series needs to pass; 0 sets none.
    int requiredCount = 0;

    QString reportLab;
    QString reportTitle;
    QString reportNotes;

    TestMethod();
    // The method "results.ini" describes, so a bench's own settings carry over.
    static TestMethod fromResultSettings(const QString &name, const ResultSettings &settings);

    const ResultRule &rule(TestResults::Quantity q) const;
    ResultRule &rule(TestResults::Quantity q);

    // The result's key and label as the results give them under this
    // method's proof offset ("Rp02_MPa", "Rp0.2").
    QString resultKey(TestResults::Quantity q) const;
    QString resultLabel(TestResults::Quantity q) const;
    // "ISO 6892-1, method B"; either part alone when the other is empty.
    QString standardText() const;
    // The specimen as the results see it: L0 from the proportional rule when
    // the method sets one (and S0 is known), else the specimen's own.
    Specimen evaluated(const Specimen &specimen) const;
    // The value as reported: rounded by the quantity's rule.
    double reported(TestResults::Quantity q, double value) const;
    // The quantity against its limit (on the reported value); None without one.
    Verdict judge(TestResults::Quantity q, const ResultValue &value) const;
    // Every limit of the method; None when it sets none.
    Verdict judge(const TestResults &results) const;
    bool hasLimits() const;

    bool operator==(const TestMethod &other) const;
    bool operator!=(const TestMethod &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(TestMethod)

#endif
