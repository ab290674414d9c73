#ifndef SERIESTABLE_H
#define SERIESTABLE_H

#include "seriesevaluation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <QVector>

// A series as a table of texts, the same in the series window, its csv and
// its report: one row per specimen with the results the method shows,
// rounded as it says, and below them the statistics of each result.
class SeriesTable
{
    Q_DECLARE_TR_FUNCTIONS(SeriesTable)

public:
    enum class Statistic { N, Mean, Sd, Cv, Min, Max };

    explicit SeriesTable(const SeriesEvaluation &evaluation);

    // The results the current method shows, in the order of TestResults::all().
    const QVector<TestResults::Quantity> &quantities() const { return m_quantities; }
    // "No.", "Specimen", "Started", "State", one "Rm [MPa]" per quantity, "Pass".
    QStringList header() const;
    // Where the first result column stands in header() and row().
    static constexpr int FirstResultColumn = 4;
    int rowCount() const { return m_evaluation.members().size(); }
    QStringList row(int member) const;
    static QVector<Statistic> statistics();
    // The statistic's name in the specimen column, then one cell per quantity.
    QStringList statisticsRow(Statistic statistic) const;
    // The pass/fail cell: "pass", "fail", "" as the verdict says, translated.
    static QString verdictText(TestMethod::Verdict verdict);

    // Every row and the statistics, fields joined by ";" with "." as decimal
    // point, lines ended by CR LF, as the program's other exports.
    QByteArray csv() const;

private:
    QString number(TestResults::Quantity q, double value, int extraDecimals) const;

    SeriesEvaluation m_evaluation;
    QVector<TestResults::Quantity> m_quantities;
    bool m_forCsv = false;
};

#endif
