/*
 * Computes a specimen's cross-section from its shape, counts its id up and maps shapes to their
 * stored names and back. Unusable dimensions give NaN rather than an error, and shapeFromName()
 * searches through shapeName(), so the two directions cannot disagree.
 */
#include "specimen.h"

#include <QRegularExpression>

#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;

bool positive(double v)
{
    return std::isfinite(v) && v > 0;
}
}

double Specimen::crossSection() const
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    switch (shape) {
    case Shape::Round:
        // As tension mode has always computed it, so every S0 of a round specimen agrees.
        return positive(d0) ? (d0 * 0.5) * (Pi * (d0 * 0.5)) : nan;
    case Shape::Rectangular:
        return positive(a0) && positive(b0) ? a0 * b0 : nan;
    case Shape::Tube:
        if (!positive(outerDiameter) || !positive(wall) || 2 * wall > outerDiameter)
            return nan;
        // This is Pi/4 × (D² − d²) with d = D − 2 × wall, rearranged: D = 10 and wall = 1 give 9 ×
        // Pi, about 28.27 mm². A wall of exactly half the diameter passes as a solid bar.
        return Pi * wall * (outerDiameter - wall);
    }
    return nan;
}

QString Specimen::nextId(const QString &id)
{
    // The lookahead lets only the last run of digits match: "A1-099B" gives 099, which becomes
    // 100.
    static const QRegularExpression lastDigits(QStringLiteral("(\\d+)(?!.*\\d)"));
    const QRegularExpressionMatch m = lastDigits.match(id);
    if (!m.hasMatch())
        return id.isEmpty() ? QString() : id + QStringLiteral("-2");
    const QString digits = m.captured(1);
    // Count up as decimal text so ids longer than any integer type still work.
    QString next = digits;
    int i = next.size() - 1;
    while (i >= 0) {
        if (next[i] == QLatin1Char('9')) {
            next[i] = QLatin1Char('0');
            --i;
        } else {
            next[i] = QChar(next[i].unicode() + 1);
            break;
        }
    }
    // An index below zero means every digit was 9: "99" became "00" and needs a leading 1.
    if (i < 0)
        next.prepend(QLatin1Char('1'));
    QString result = id;
    result.replace(m.capturedStart(1), digits.size(), next);
    return result;
}

QString Specimen::shapeName(Shape shape)
{
    switch (shape) {
    case Shape::Round:
        return QStringLiteral("round");
    case Shape::Rectangular:
        return QStringLiteral("rectangular");
    case Shape::Tube:
        return QStringLiteral("tube");
    }
    return QString();
}

bool Specimen::shapeFromName(const QString &name, Shape *shape)
{
    for (Shape s : {Shape::Round, Shape::Rectangular, Shape::Tube}) {
        if (name == shapeName(s)) {
            *shape = s;
            return true;
        }
    }
    return false;
}
