/*
 * Ties each quantity to its stored value, JSON key, label, unit, decimals and display text. The
 * switches over Quantity share one shape: BreakRow leaves by break and is answered after the
 * switch, so each function returns on all paths. A new quantity therefore needs its own case in
 * each of them, or it gets the break row's answer. It also needs an entry in all(), which the JSON
 * conversion and the comparison walk.
 */
#include "testresults.h"

#include "resultnumber.h"

#include <QCoreApplication>

#include <cmath>

// A quantity left out of this list is neither stored, read back nor compared.
QVector<TestResults::Quantity> TestResults::all()
{
    return {Quantity::Fm, Quantity::Rm, Quantity::ReH, Quantity::ReL, Quantity::Rp, Quantity::E,
            Quantity::Ag, Quantity::Agt, Quantity::At, Quantity::A, Quantity::BreakForce,
            Quantity::BreakRow};
}

const ResultValue &TestResults::value(Quantity q) const
{
    // The other overload only picks a member and changes nothing, so casting const away is
    // harmless and one switch serves both.
    return const_cast<TestResults *>(this)->value(q);
}

ResultValue &TestResults::value(Quantity q)
{
    switch (q) {
    case Quantity::Fm:
        return fmN;
    case Quantity::Rm:
        return rmMPa;
    case Quantity::ReH:
        return rehMPa;
    case Quantity::ReL:
        return relMPa;
    case Quantity::Rp:
        return rpMPa;
    case Quantity::E:
        return eGPa;
    case Quantity::Ag:
        return agPercent;
    case Quantity::Agt:
        return agtPercent;
    case Quantity::At:
        return atPercent;
    case Quantity::A:
        return aPercent;
    case Quantity::BreakForce:
        return breakForceN;
    case Quantity::BreakRow:
        break;
    }
    return breakRow;
}

QString TestResults::key(Quantity q) const
{
    switch (q) {
    case Quantity::Fm:
        return QStringLiteral("Fm_N");
    case Quantity::Rm:
        return QStringLiteral("Rm_MPa");
    case Quantity::ReH:
        return QStringLiteral("ReH_MPa");
    case Quantity::ReL:
        return QStringLiteral("ReL_MPa");
    case Quantity::Rp:
        // QString::number ignores the locale, so the key stays the same in each language. The
        // point is taken out: 0.2 gives "Rp02_MPa" and 1 gives "Rp1_MPa". Offsets that agree to
        // three significant digits share a key.
        return QStringLiteral("Rp") + QString::number(proofOffsetPercent, 'g', 3).remove(QLatin1Char('.'))
               + QStringLiteral("_MPa");
    case Quantity::E:
        return QStringLiteral("E_GPa");
    case Quantity::Ag:
        return QStringLiteral("Ag_pct");
    case Quantity::Agt:
        return QStringLiteral("Agt_pct");
    case Quantity::At:
        return QStringLiteral("At_pct");
    case Quantity::A:
        return QStringLiteral("A_pct");
    case Quantity::BreakForce:
        return QStringLiteral("break_force_n");
    case Quantity::BreakRow:
        break;
    }
    return QStringLiteral("break_row");
}

QString TestResults::label(Quantity q) const
{
    switch (q) {
    case Quantity::Fm:
        return QStringLiteral("Fm");
    case Quantity::Rm:
        return QStringLiteral("Rm");
    case Quantity::ReH:
        return QStringLiteral("ReH");
    case Quantity::ReL:
        return QStringLiteral("ReL");
    case Quantity::Rp:
        // Made for reading, unlike the key: the decimal sign stays and follows the locale, so 0.2
        // shows as "Rp0,2" in Finnish.
        return QStringLiteral("Rp") + ResultNumber::locale().toString(proofOffsetPercent, 'g', 3);
    case Quantity::E:
        return QStringLiteral("E");
    case Quantity::Ag:
        return QStringLiteral("Ag");
    case Quantity::Agt:
        return QStringLiteral("Agt");
    case Quantity::At:
        return QStringLiteral("At");
    case Quantity::A:
        return QStringLiteral("A");
    case Quantity::BreakForce:
        return QCoreApplication::translate("TestResults", "Force at break");
    case Quantity::BreakRow:
        break;
    }
    return QCoreApplication::translate("TestResults", "Row of the break");
}

// The units have to agree with the suffixes in key(), because values are stored and shown without
// conversion. The row of the break has none and gives an empty string.
QString TestResults::unit(Quantity q)
{
    switch (q) {
    case Quantity::Fm:
    case Quantity::BreakForce:
        return QStringLiteral("N");
    case Quantity::Rm:
    case Quantity::ReH:
    case Quantity::ReL:
    case Quantity::Rp:
        return QStringLiteral("MPa");
    case Quantity::E:
        return QStringLiteral("GPa");
    case Quantity::Ag:
    case Quantity::Agt:
    case Quantity::At:
    case Quantity::A:
        return QStringLiteral("%");
    case Quantity::BreakRow:
        break;
    }
    return QString();
}

// Rounds for display only: 412.36 MPa shows as 412.4 and 25.318 % as 25.32, while the JSON form
// keeps the full value.
int TestResults::decimals(Quantity q)
{
    switch (q) {
    case Quantity::Fm:
    case Quantity::BreakForce:
    case Quantity::Rm:
    case Quantity::ReH:
    case Quantity::ReL:
    case Quantity::Rp:
    case Quantity::E:
        return 1;
    case Quantity::Ag:
    case Quantity::Agt:
    case Quantity::At:
    case Quantity::A:
        return 2;
    case Quantity::BreakRow:
        break;
    }
    return 0;
}

// Gives neither the unit nor the reason; a caller that wants to show them takes them from unit()
// and value().
QString TestResults::displayText(Quantity q) const
{
    const ResultValue &v = value(q);
    switch (v.status()) {
    case ResultValue::Status::Determined:
        return ResultNumber::text(v.value(), decimals(q));
    case ResultValue::Status::NotPresent:
        return QCoreApplication::translate("TestResults", "not present");
    case ResultValue::Status::NotDetermined:
        break;
    }
    return QCoreApplication::translate("TestResults", "not determined");
}

bool TestResults::operator==(const TestResults &other) const
{
    for (Quantity q : all()) {
        // ResultValue compares its reason too, so two results with equal numbers but different
        // notes are not equal.
        if (value(q) != other.value(q))
            return false;
    }
    // NaN stands for not known in these fields. With a plain == a result without S0 would differ
    // from its own copy.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return same(s0, other.s0) && same(l0, other.l0)
           && proofOffsetPercent == other.proofOffsetPercent
           && elasticBoundsSet == other.elasticBoundsSet
           && same(elasticLowerMPa, other.elasticLowerMPa)
           && same(elasticUpperMPa, other.elasticUpperMPa) && same(originMm, other.originMm)
           && fmRow == other.fmRow && rehRow == other.rehRow && relRow == other.relRow
           && breakDetectedRow == other.breakDetectedRow && validRows == other.validRows;
}
