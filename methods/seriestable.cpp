/*
 * Turns an evaluated series into rows of text for display or csv. The constructor fixes the list
 * of quantities from the current method, and header(), row() and statisticsRow() walk that same
 * list, so their cells line up column by column. Four leading columns come first and the pass/fail
 * column last; a change at either end has to be made in the three methods alike, and in
 * FirstResultColumn when the leading ones change. Numbers follow m_forCsv, which csv() sets on a
 * copy.
 */
#include "seriestable.h"

#include <QLocale>

#include <cmath>

// The table works on its own copy of the evaluation, so a series evaluated again later needs a new
// table.
SeriesTable::SeriesTable(const SeriesEvaluation &evaluation) : m_evaluation(evaluation)
{
    for (TestResults::Quantity q : TestResults::all()) {
        if (m_evaluation.current().rule(q).shown)
            m_quantities << q;
    }
}

QStringList SeriesTable::header() const
{
    QStringList header{tr("No."), tr("Specimen"), tr("Started"), tr("State")};
    const TestMethod &method = m_evaluation.current();
    for (TestResults::Quantity q : m_quantities) {
        const QString unit = TestResults::unit(q);
        header << (unit.isEmpty() ? method.resultLabel(q)
                                  : QStringLiteral("%1 [%2]").arg(method.resultLabel(q), unit));
    }
    header << tr("Pass");
    return header;
}

// With extraDecimals 0 the value is rounded by the rule; above 0 it skips that rounding and gets
// more digits. Under a rule with 1 decimal, a mean of 512.347 is printed as 512.35. A value that
// is not finite gives an empty cell.
QString SeriesTable::number(TestResults::Quantity q, double value, int extraDecimals) const
{
    if (!std::isfinite(value))
        return QString();
    const ResultRule &rule = m_evaluation.current().rule(q);
    const double shown = extraDecimals == 0 ? rule.rounded(value) : value;
    const QLocale locale = m_forCsv ? QLocale::c() : QLocale();
    QString text = locale.toString(shown, 'f', rule.decimals() + extraDecimals);
    // The C locale's decimal mark is a point, so a comma here could only group thousands and its
    // removal keeps the number.
    if (m_forCsv)
        text.remove(QLatin1Char(','));
    return text;
}

QStringList SeriesTable::row(int index) const
{
    const SeriesMember &member = m_evaluation.members().at(index);
    QString state = member.valid ? tr("valid") : tr("invalid: %1").arg(member.invalidReason);
    // This replaces the validity text, so a running test reads as recording whether or not it is
    // marked valid.
    if (member.state == QLatin1String("recording"))
        state = tr("recording");
    QStringList row{QString::number(member.number), member.specimen.id,
                    member.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                    state};
    const TestMethod &method = m_evaluation.methodOf(index);
    for (TestResults::Quantity q : m_quantities) {
        const ResultValue &v = member.results.value(q);
        if (!member.hasResults || !v.isDetermined()) {
            // The empty cell holds the column's place; without it the later results would move
            // left.
            row << QString();
            continue;
        }
        // Rounded as the version the test ran under says.
        const double reported = method.reported(q, v.value());
        row << number(q, reported, 0);
    }
    row << verdictText(m_evaluation.verdict(index));
    return row;
}

QVector<SeriesTable::Statistic> SeriesTable::statistics()
{
    return {Statistic::N, Statistic::Mean, Statistic::Sd, Statistic::Cv, Statistic::Min,
            Statistic::Max};
}

QStringList SeriesTable::statisticsRow(Statistic statistic) const
{
    // Indexed by the enum's value, so the names must stay in the order of Statistic.
    static const char *const names[] = {QT_TR_NOOP("n"),   QT_TR_NOOP("Mean"),
                                        QT_TR_NOOP("s"),   QT_TR_NOOP("CV [%]"),
                                        QT_TR_NOOP("Min"), QT_TR_NOOP("Max")};
    QStringList row{QString(), tr(names[int(statistic)]), QString(), QString()};
    for (TestResults::Quantity q : m_quantities) {
        const QuantityStatistics &s = m_evaluation.statistics(q);
        switch (statistic) {
        case Statistic::N:
            row << QString::number(s.n);
            break;
        case Statistic::Mean:
            row << number(q, s.mean, 1);
            break;
        case Statistic::Sd:
            row << number(q, s.sd, 1);
            break;
        case Statistic::Cv: {
            // CV is a percentage and not in the quantity's unit, so it gets two fixed decimals
            // instead of the rule's.
            const QLocale locale = m_forCsv ? QLocale::c() : QLocale();
            row << (std::isfinite(s.cvPercent) ? locale.toString(s.cvPercent, 'f', 2) : QString());
            break;
        }
        case Statistic::Min:
            row << number(q, s.min, 0);
            break;
        case Statistic::Max:
            row << number(q, s.max, 0);
            break;
        }
    }
    row << QString();
    return row;
}

QString SeriesTable::verdictText(TestMethod::Verdict verdict)
{
    switch (verdict) {
    case TestMethod::Verdict::Pass:
        return tr("pass");
    case TestMethod::Verdict::Fail:
        return tr("fail");
    case TestMethod::Verdict::None:
        break;
    }
    return QString();
}

QByteArray SeriesTable::csv() const
{
    SeriesTable plain(*this);
    plain.m_forCsv = true;
    QByteArray out;
    const auto line = [&out](QStringList fields) {
        // The separator never stands inside a field.
        for (QString &field : fields)
            field.replace(QLatin1Char(';'), QLatin1Char(','));
        out += fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
    };
    line(plain.header());
    for (int i = 0; i < plain.rowCount(); ++i)
        line(plain.row(i));
    for (Statistic s : statistics())
        line(plain.statisticsRow(s));
    return out;
}
