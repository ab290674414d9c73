/*
 * Stores tests, their calibration and their blocks of measured rows in SQL tables and reads them
 * back, all over the one connection it is given. The SQL methods take a statement from prepared(),
 * bind its values by position and run it through exec(), which leaves the reason of a failure in
 * m_error. Stored values that are read but make no sense go to m_warnings until takeWarnings()
 * fetches them. Changes to a test's own data raise its revision by one, while copyMeta() writes a
 * given revision and inserting blocks leaves it alone. Writes open no transaction of their own,
 * except compactBlocks(), so a caller groups them with begin() and commit().
 */
#include "archivestore.h"

#include "rowblock.h"

#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// infoOf() reads these columns by position, 0 for id up to 26 for row_seconds, so a new column
// goes at the end and is read there too. testColumns() splits the list at a comma and one space,
// so the separators must stay exactly that.
const QString TestColumns = QStringLiteral(
    "id, uuid, started, ended, bench, program_version, state, specimen_id, material, "
    "operator_name, notes, shape, d0, a0, b0, outer_diameter, wall, gauge_length, max_force, "
    "row_count, specimen_order, heat, sampling_position, temperature, method_id, method_version, "
    "row_seconds");

// NaN is stored as NULL, so a missing dimension reads back as missing.
QVariant real(double value)
{
    // Infinity goes to NULL as well, not NaN alone. The null keeps the type Double, so the driver
    // still knows what kind of value is missing.
    return std::isfinite(value) ? QVariant(value) : QVariant(QVariant::Double);
}

// The way back of real(): without the check a NULL would convert to 0 and pass for a measured
// zero.
double realOf(const QVariant &value)
{
    return value.isNull() ? std::nan("") : value.toDouble();
}

// Qt binds a null QString as NULL. It is turned into a string that is not null, which listed()
// needs: in SQL a comparison with NULL is never true, so a filter left out would hide every test.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

}

// A stored count or maximum out of its bounds is read as none, and said.
TestInfo ArchiveStore::infoOf(const QSqlQuery &q, QStringList *warnings)
{
    // The indexes below follow TestColumns, whatever else a query selects behind it, as list()
    // does with the results.
    TestInfo info;
    info.id = q.value(0).toLongLong();
    info.uuid = q.value(1).toString();
    info.started = ArchiveStore::fromIsoUtc(q.value(2).toString());
    info.ended = ArchiveStore::fromIsoUtc(q.value(3).toString());
    info.bench = q.value(4).toString();
    info.programVersion = q.value(5).toString();
    TestInfo::stateFromName(q.value(6).toString(), &info.state);
    info.specimen.id = q.value(7).toString();
    info.specimen.material = q.value(8).toString();
    info.specimen.operatorName = q.value(9).toString();
    info.specimen.notes = q.value(10).toString();
    Specimen::shapeFromName(q.value(11).toString(), &info.specimen.shape);
    info.specimen.d0 = realOf(q.value(12));
    info.specimen.a0 = realOf(q.value(13));
    info.specimen.b0 = realOf(q.value(14));
    info.specimen.outerDiameter = realOf(q.value(15));
    info.specimen.wall = realOf(q.value(16));
    info.specimen.gaugeLength = realOf(q.value(17));
    // NULL stands for a test without rows, as insertTest() writes it, and is read as 0.
    info.maxForce = q.value(18).isNull() ? 0 : q.value(18).toDouble();
    // Written as a negated comparison so that NaN, for which each comparison is false, is refused
    // along with values that are too large.
    if (!(std::fabs(info.maxForce) <= RowBlock::MaxMagnitude)) {
        *warnings << QStringLiteral("Test %1: the stored maximum force is not valid; it is left out.")
                         .arg(info.id);
        info.maxForce = std::nan("");
    }
    // Read as 64 bits first: a stored 3000000000 is then seen to be past the int range and
    // reported, where a direct conversion to int could yield a plausible but wrong count.
    const qlonglong rows = q.value(19).toLongLong();
    if (rows < 0 || rows > std::numeric_limits<int>::max()) {
        *warnings << QStringLiteral("Test %1: the stored row count %2 is not valid; read as 0.")
                         .arg(info.id)
                         .arg(rows);
    } else {
        info.rows = int(rows);
    }
    info.specimen.order = q.value(20).toString();
    info.specimen.heat = q.value(21).toString();
    info.specimen.samplingPosition = q.value(22).toString();
    info.specimen.temperatureC = realOf(q.value(23));
    info.methodId = q.value(24).toLongLong();
    info.methodVersion = q.value(25).toInt();
    const double rowSeconds = q.value(26).toDouble();
    // A NULL converts to 0 and fails here too. A period of 0.02 is taken; 0, a negative one and
    // 1.5 are reported, and info keeps the period it was created with.
    if (rowSeconds > 0 && rowSeconds <= 1) {
        info.rowSeconds = rowSeconds;
    } else {
        *warnings << QStringLiteral("Test %1: the stored row period %2 s is not valid; read as %3 s.")
                         .arg(info.id)
                         .arg(rowSeconds)
                         .arg(TestRows::SlotSeconds);
    }
    return info;
}

namespace {

// Binds 15 values in the order of SpecimenAssignments and of the column list in insertTest(). The
// three must change together, since a swapped pair of numbers would be stored without an error.
void bindSpecimen(QSqlQuery &q, const Specimen &s)
{
    q.addBindValue(text(s.id));
    q.addBindValue(text(s.material));
    q.addBindValue(text(s.operatorName));
    q.addBindValue(text(s.notes));
    q.addBindValue(Specimen::shapeName(s.shape));
    q.addBindValue(real(s.d0));
    q.addBindValue(real(s.a0));
    q.addBindValue(real(s.b0));
    q.addBindValue(real(s.outerDiameter));
    q.addBindValue(real(s.wall));
    q.addBindValue(real(s.gaugeLength));
    q.addBindValue(text(s.order));
    q.addBindValue(text(s.heat));
    q.addBindValue(text(s.samplingPosition));
    q.addBindValue(real(s.temperatureC));
}

// Shared by setSpecimen() and copyMeta(); both bind it with bindSpecimen() at the place where this
// text stands in their statement.
const QString SpecimenAssignments = QStringLiteral(
    "specimen_id = ?, material = ?, operator_name = ?, notes = ?, shape = ?, d0 = ?, a0 = ?, "
    "b0 = ?, outer_diameter = ?, wall = ?, gauge_length = ?, specimen_order = ?, heat = ?, "
    "sampling_position = ?, temperature = ?");

// An id of 0 or less means no reference and is stored as NULL; infoOf() reads that back as 0.
QVariant reference(qint64 id)
{
    return id > 0 ? QVariant(id) : QVariant(QVariant::LongLong);
}

// A LIKE pattern that matches the text itself, wildcards included.
QString containsPattern(const QString &text)
{
    // Lower case here and LOWER() on the columns in listed() together make the search ignore case.
    QString escaped = text.toLower();
    // The backslash must be doubled first: done later, it would also double those that the next
    // two lines put before % and _. The text 50%_a becomes %50\%\_a%.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

}

// The copied handle stands for the same connection as the caller's, and Qt allows a connection to
// be used only in the thread that made it.
ArchiveStore::ArchiveStore(const QSqlDatabase &db)
    : m_db(db), m_postgres(db.driverName() == QLatin1String("QPSQL"))
{
}

// Returns the one statement kept for this SQL text, so two calls with the same text share one
// query and its result. Callers hold several of these references at once, as compactBlocks() does,
// so adding a statement must not move those already kept.
QSqlQuery &ArchiveStore::prepared(const QString &sql)
{
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        // Kept prepared: a PostgreSQL statement costs a round trip to prepare
        // and one to deallocate besides each run.
        QSqlQuery query(m_db);
        // Has to be set before the statement runs. The rows can then be read only once and in
        // order, and Qt need not keep those already passed.
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            // Its run fails at once; what is said is why it could not be prepared.
            m_error = query.lastError().text();
            // A reference to the member itself is returned, by whose address exec() recognises it.
            // It is not put into m_queries, so the next call with this text tries to prepare it
            // again.
            return m_unprepared = query;
        }
        // Stored under the full SQL text, so a statement put together from parts is found again
        // only if it comes out the same.
        it = m_queries.insert(sql, query);
    }
    return *it;
}

// Returns false in each case, so that a caller can note the error and leave in one statement.
bool ArchiveStore::failed(const QSqlQuery &query)
{
    m_error = query.lastError().text();
    return false;
}

// A statement that could not be prepared is not run, since the error of that run would replace the
// reason prepared() has put into m_error.
bool ArchiveStore::exec(QSqlQuery &query)
{
    if (&query == &m_unprepared)
        return false;
    if (query.exec())
        return true;
    return failed(query);
}

// For updates of one test by its id: an UPDATE that matches no row succeeds in SQL, and only the
// number of affected rows shows that the test does not exist. The setters that call exec()
// directly do not report this.
bool ArchiveStore::execOnTest(QSqlQuery &query, qint64 testId)
{
    if (!exec(query))
        return false;
    if (query.numRowsAffected() == 1)
        return true;
    m_error = QStringLiteral("There is no test %1.").arg(testId);
    return false;
}

// Hands the warnings over and leaves none behind. Until then those of several loads add up, so a
// caller that wants them per test takes them after each one.
QStringList ArchiveStore::takeWarnings()
{
    QStringList warnings;
    warnings.swap(m_warnings);
    return warnings;
}

bool ArchiveStore::begin()
{
    if (m_db.transaction())
        return true;
    m_error = m_db.lastError().text();
    return false;
}

bool ArchiveStore::commit()
{
    if (m_db.commit())
        return true;
    m_error = m_db.lastError().text();
    // A failed commit can leave the transaction open, and the next begin() would then fail. The
    // error is fetched before, so the rollback cannot replace it.
    m_db.rollback();
    return false;
}

// Reports nothing and leaves m_error as it is, so the failure that led here can still be read
// afterwards.
void ArchiveStore::rollback()
{
    m_db.rollback();
}

// For queries that join tests with other tables: the alias t gives "t.id, t.uuid" and so on. The
// order stays that of TestColumns, so infoOf() can read the result.
QString ArchiveStore::testColumns(const QString &tableAlias)
{
    QStringList columns = TestColumns.split(QStringLiteral(", "));
    for (QString &column : columns)
        column.prepend(tableAlias + QLatin1Char('.'));
    return columns.join(QStringLiteral(", "));
}

// Every time gets the same width, milliseconds and a Z, so comparing and sorting the texts orders
// them by time; listed() relies on this for its date limits and its order. An invalid time gives a
// null string, which is bound as NULL.
QString ArchiveStore::isoUtc(const QDateTime &at)
{
    return at.isValid() ? at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))
                        : QString();
}

// Empty text, as a NULL column yields, gives an invalid time, and so does text that cannot be
// parsed.
QDateTime ArchiveStore::fromIsoUtc(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    return at.toUTC();
}

// Returns the new id, or 0 on failure. The failure can come after the row in tests is written,
// when a calibration entry is refused, so a caller that wants both or neither puts this between
// begin() and commit() or rollback().
qint64 ArchiveStore::insertTest(const TestInfo &info)
{
    QSqlQuery &q = prepared(QStringLiteral(
        "INSERT INTO tests (uuid, started, ended, bench, program_version, state, specimen_id, "
        "material, operator_name, notes, shape, d0, a0, b0, outer_diameter, wall, "
        "gauge_length, specimen_order, heat, sampling_position, temperature, max_force, "
        "row_count, method_id, method_version, row_seconds) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "RETURNING id"));
    const Reset resetQ(q);
    q.addBindValue(info.uuid);
    q.addBindValue(isoUtc(info.started));
    // A test still running has no end, which is stored as NULL.
    q.addBindValue(info.ended.isValid() ? QVariant(isoUtc(info.ended)) : QVariant(QVariant::String));
    q.addBindValue(text(info.bench));
    q.addBindValue(text(info.programVersion));
    q.addBindValue(TestInfo::stateName(info.state));
    // Its 15 values fill the columns from specimen_id to temperature, which is why max_force and
    // row_count come behind them here and not where TestColumns has them.
    bindSpecimen(q, info.specimen);
    // Without a row there is no maximum, so NULL is stored whatever info.maxForce holds.
    q.addBindValue(info.rows > 0 ? real(info.maxForce) : QVariant(QVariant::Double));
    q.addBindValue(info.rows);
    q.addBindValue(reference(info.methodId));
    // A version says nothing without its method, so both are NULL together.
    q.addBindValue(info.methodId > 0 ? QVariant(info.methodVersion) : QVariant(QVariant::Int));
    q.addBindValue(info.rowSeconds);
    if (!exec(q))
        return 0;
    // RETURNING makes the INSERT yield a row with the id; the statement has to be stepped to it
    // like a SELECT.
    if (!q.next()) {
        m_error = QStringLiteral("No id for the new test.");
        return 0;
    }
    const qint64 id = q.value(0).toLongLong();

    QSqlQuery &cal = prepared(QStringLiteral("INSERT INTO test_calibration (test_id, key, value) VALUES (?, ?, ?)"));
    const Reset resetCal(cal);
    // One statement serves all entries: after each run addBindValue() starts again at the first
    // placeholder.
    for (const auto &entry : info.calibration.entries()) {
        cal.addBindValue(id);
        cal.addBindValue(entry.first);
        cal.addBindValue(entry.second);
        if (!exec(cal))
            return 0;
    }
    return id;
}

// Two different positions: from counts within rows, firstRow within the whole test. A buffer that
// holds rows 500 to 599 of the test is written with firstRow 500, from 0 and count 100.
bool ArchiveStore::insertBlock(qint64 testId, int firstRow, const TestRows &rows, int from,
                               int count)
{
    return insertEncodedBlock(testId, {firstRow, count, RowBlock::encode(rows, from, count)});
}

// Skipping a block that exists counts as success, and the stored one stays as it is even if its
// length or data differ. The first row of a block thus identifies it within its test.
bool ArchiveStore::insertEncodedBlock(qint64 testId, const Block &block)
{
    // A block that is there already came from an earlier, unacknowledged send.
    QSqlQuery &q = prepared(QStringLiteral("INSERT INTO row_blocks (test_id, first_row, row_count, data) "
                             "VALUES (?, ?, ?, ?) ON CONFLICT (test_id, first_row) DO NOTHING"));
    const Reset resetQ(q);
    q.addBindValue(testId);
    q.addBindValue(block.firstRow);
    q.addBindValue(block.rowCount);
    q.addBindValue(block.data);
    return exec(q);
}

// Also raises the revision, which the insert of the blocks does not do. A maximum of NaN is stored
// as NULL, and an unknown test is not reported.
bool ArchiveStore::setProgress(qint64 testId, int rowCount, double maxForce)
{
    QSqlQuery &q = prepared(QStringLiteral("UPDATE tests SET row_count = ?, max_force = ?, "
                             "revision = revision + 1 WHERE id = ?"));
    const Reset resetQ(q);
    q.addBindValue(rowCount);
    q.addBindValue(real(maxForce));
    q.addBindValue(testId);
    return exec(q);
}

// Like a block, a change whose number is already there is kept as it was, so sending it again does
// no harm. The revision rises in that case too.
bool ArchiveStore::insertCalibrationChange(qint64 testId, int seq, const CalibrationChange &change)
{
    QSqlQuery &q = prepared(QStringLiteral("INSERT INTO calibration_changes "
                             "(test_id, seq, row_index, changed_at, key, value) "
                             "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (test_id, seq) DO NOTHING"));
    const Reset resetQ(q);
    q.addBindValue(testId);
    q.addBindValue(seq);
    q.addBindValue(change.row);
    q.addBindValue(isoUtc(change.at));
    q.addBindValue(text(change.key));
    q.addBindValue(change.value);
    if (!exec(q))
        return false;
    // A second statement, so without a surrounding transaction the change can be stored while its
    // revision is not.
    QSqlQuery &bump = prepared(QStringLiteral("UPDATE tests SET revision = revision + 1 WHERE id = ?"));
    const Reset resetBump(bump);
    bump.addBindValue(testId);
    return exec(bump);
}

bool ArchiveStore::setSpecimen(qint64 testId, const Specimen &specimen)
{
    QSqlQuery &q = prepared(QStringLiteral("UPDATE tests SET ") + SpecimenAssignments
              + QStringLiteral(", revision = revision + 1 WHERE id = ?"));
    const Reset resetQ(q);
    bindSpecimen(q, specimen);
    q.addBindValue(testId);
    return exec(q);
}

// Sets the end and the state in one statement, so no reader sees a finished test without its end.
bool ArchiveStore::finish(qint64 testId, const QDateTime &ended)
{
    QSqlQuery &q = prepared(QStringLiteral("UPDATE tests SET ended = ?, state = ?, revision = revision + 1 "
                             "WHERE id = ?"));
    const Reset resetQ(q);
    q.addBindValue(isoUtc(ended));
    q.addBindValue(TestInfo::stateName(TestInfo::State::Finished));
    q.addBindValue(testId);
    return exec(q);
}

bool ArchiveStore::setState(qint64 testId, TestInfo::State state)
{
    QSqlQuery &q = prepared(QStringLiteral("UPDATE tests SET state = ?, revision = revision + 1 WHERE id = ?"));
    const Reset resetQ(q);
    q.addBindValue(TestInfo::stateName(state));
    q.addBindValue(testId);
    return execOnTest(q, testId);
}

bool ArchiveStore::setResults(qint64 testId, const QByteArray &json)
{
    QSqlQuery &q = prepared(QStringLiteral("UPDATE tests SET results = ?, revision = revision + 1 WHERE id = ?"));
    const Reset resetQ(q);
    // The column holds text, so the UTF-8 bytes are decoded here and encoded again in results().
    q.addBindValue(QString::fromUtf8(json));
    q.addBindValue(testId);
    return execOnTest(q, testId);
}

bool ArchiveStore::setMethod(qint64 testId, qint64 methodId, int methodVersion)
{
    QSqlQuery &q = prepared(QStringLiteral(
        "UPDATE tests SET method_id = ?, method_version = ?, revision = revision + 1 WHERE id = ?"));
    const Reset resetQ(q);
    q.addBindValue(reference(methodId));
    q.addBindValue(methodId > 0 ? QVariant(methodVersion) : QVariant(QVariant::Int));
    q.addBindValue(testId);
    return execOnTest(q, testId);
}

// Tells a missing test, which is an error, from a test without results, which succeeds with an
// empty array.
bool ArchiveStore::results(qint64 testId, QByteArray *json)
{
    QSqlQuery &q = prepared(QStringLiteral("SELECT results FROM tests WHERE id = ?"));
    const Reset resetQ(q);
    q.addBindValue(testId);
    if (!exec(q))
        return false;
    if (!q.next()) {
        m_error = QStringLiteral("There is no test %1.").arg(testId);
        return false;
    }
    *json = q.value(0).toString().toUtf8();
    return true;
}

// Runs the filter for list() and listBrief() over the columns they ask for, newest test first. On
// success the rows are still to be read, so the Reset is left to the caller; on failure the result
// is nullptr with the reason in m_error.
QSqlQuery *ArchiveStore::listed(const QString &columns, const TestFilter &filter)
{
    QSqlQuery &q = prepared(QStringLiteral("SELECT ") + columns
              + QStringLiteral(
                  " FROM tests WHERE "
                  "(? = '' OR LOWER(specimen_id) LIKE ? ESCAPE '\\' "
                  "OR LOWER(material) LIKE ? ESCAPE '\\' "
                  "OR LOWER(operator_name) LIKE ? ESCAPE '\\' "
                  "OR LOWER(notes) LIKE ? ESCAPE '\\') "
                  "AND (? = '' OR started >= ?) AND (? = '' OR started < ?) "
                  "ORDER BY started DESC, id DESC"));
    // The placeholders are positional and cannot be reused, so each value is bound as often as the
    // SQL names it: the text once for the check that switches the search off, then the pattern for
    // four columns.
    const QString pattern = containsPattern(filter.text);
    q.addBindValue(text(filter.text));
    for (int i = 0; i < 4; ++i)
        q.addBindValue(pattern);
    const QString from = filter.from.isValid()
        ? isoUtc(QDateTime(filter.from, QTime(0, 0), Qt::UTC)) : QString(QLatin1String(""));
    // The last day counts in full, so the limit is the start of the day after it. A filter from
    // the 3rd to the 5th takes tests from 00:00 UTC on the 3rd up to, but without, 00:00 UTC on
    // the 6th.
    const QString to = filter.to.isValid()
        ? isoUtc(QDateTime(filter.to.addDays(1), QTime(0, 0), Qt::UTC)) : QString(QLatin1String(""));
    q.addBindValue(from);
    q.addBindValue(from);
    q.addBindValue(to);
    q.addBindValue(to);
    if (exec(q))
        return &q;
    q.finish();
    return nullptr;
}

// With results given, entry i there belongs to test i of the returned list. It is cleared before
// the query, so a failure leaves both empty.
QVector<TestInfo> ArchiveStore::list(const TestFilter &filter, QVector<QByteArray> *results)
{
    QVector<TestInfo> tests;
    if (results)
        results->clear();
    QSqlQuery *q = listed(TestColumns + QStringLiteral(", results"), filter);
    if (!q)
        return tests;
    const Reset resetQ(*q);
    // The results follow directly behind TestColumns: its 26 commas separate 27 columns, 0 to 26,
    // so this gives 27.
    const int resultsColumn = TestColumns.count(QLatin1Char(',')) + 1;
    while (q->next()) {
        tests << infoOf(*q, &m_warnings);
        if (results)
            *results << q->value(resultsColumn).toString().toUtf8();
    }
    return tests;
}

// The same tests in the same order as list(), without the cost of reading the specimen and
// results, and without adding warnings.
QVector<ArchiveStore::ListedTest> ArchiveStore::listBrief(const TestFilter &filter)
{
    QVector<ListedTest> tests;
    QSqlQuery *q = listed(QStringLiteral("id, bench, state"), filter);
    if (!q)
        return tests;
    const Reset resetQ(*q);
    while (q->next()) {
        ListedTest test;
        test.id = q->value(0).toLongLong();
        test.bench = q->value(1).toString();
        TestInfo::stateFromName(q->value(2).toString(), &test.state);
        tests << test;
    }
    return tests;
}

// Oldest first, the reverse of listed(); the id decides between tests that started at the same
// moment.
QVector<TestInfo> ArchiveStore::listInState(TestInfo::State state)
{
    QSqlQuery &q = prepared(QStringLiteral("SELECT ") + TestColumns
              + QStringLiteral(" FROM tests WHERE state = ? ORDER BY started, id"));
    const Reset resetQ(q);
    q.addBindValue(TestInfo::stateName(state));
    QVector<TestInfo> tests;
    if (!exec(q))
        return tests;
    while (q.next())
        tests << infoOf(q, &m_warnings);
    return tests;
}

// False with an empty error means that there is no such test; false with an error means that the
// query failed. That is why the error is cleared before prepared(), which may set it.
bool ArchiveStore::loadSummary(qint64 testId, TestInfo *info)
{
    m_error.clear();
    QSqlQuery &q = prepared(QStringLiteral("SELECT ") + TestColumns + QStringLiteral(" FROM tests WHERE id = ?"));
    const Reset resetQ(q);
    q.addBindValue(testId);
    if (!exec(q) || !q.next())
        return false;
    *info = infoOf(q, &m_warnings);
    return true;
}

// Completes loadSummary() with the calibration at the start and its later changes in the order of
// their numbers. When it returns false, info may already be partly filled.
bool ArchiveStore::loadInfo(qint64 testId, TestInfo *info)
{
    if (!loadSummary(testId, info))
        return false;

    QSqlQuery &cal = prepared(QStringLiteral("SELECT key, value FROM test_calibration WHERE test_id = ?"));
    const Reset resetCal(cal);
    cal.addBindValue(testId);
    if (!exec(cal))
        return false;
    while (cal.next())
        info->calibration.set(cal.value(0).toString(), cal.value(1).toDouble());

    QSqlQuery &changes = prepared(QStringLiteral("SELECT row_index, changed_at, key, value "
                                   "FROM calibration_changes WHERE test_id = ? ORDER BY seq"));
    const Reset resetChanges(changes);
    changes.addBindValue(testId);
    if (!exec(changes))
        return false;
    while (changes.next()) {
        CalibrationChange change;
        change.row = changes.value(0).toInt();
        change.at = fromIsoUtc(changes.value(1).toString());
        change.key = changes.value(2).toString();
        change.value = changes.value(3).toDouble();
        info->calibrationChanges << change;
    }
    return true;
}

// Tells unknown from failed as loadSummary() does, by an empty or a set m_error. The two outputs
// are written only on success.
bool ArchiveStore::findByUuid(const QString &uuid, qint64 *testId, qint64 *revision)
{
    m_error.clear();
    QSqlQuery &q = prepared(QStringLiteral("SELECT id, revision FROM tests WHERE uuid = ?"));
    const Reset resetQ(q);
    q.addBindValue(uuid);
    if (!exec(q) || !q.next())
        return false;
    *testId = q.value(0).toLongLong();
    *revision = q.value(1).toLongLong();
    return true;
}

// Gives -1 for a missing test and for a failed query alike.
qint64 ArchiveStore::revision(qint64 testId)
{
    QSqlQuery &q = prepared(QStringLiteral("SELECT revision FROM tests WHERE id = ?"));
    const Reset resetQ(q);
    q.addBindValue(testId);
    if (!exec(q) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Works in three steps: collect and check the blocks, settle the size from what they hold, then
// decode them into arrays preset to NaN. Up to the allocation rows is untouched, so a refused test
// leaves it as it was.
bool ArchiveStore::loadRows(qint64 testId, int rowCount, TestRows *rows)
{
    QSqlQuery &q = prepared(QStringLiteral("SELECT first_row, row_count, data FROM row_blocks "
                             "WHERE test_id = ? ORDER BY first_row"));
    const Reset resetQ(q);
    q.addBindValue(testId);
    if (!exec(q))
        return false;
    // Every block is checked against its own data before any stored count
    // decides how much is allocated.
    QVector<Block> blocks;
    qint64 end = 0;
    qint64 held = 0;
    while (q.next()) {
        const Block block{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toByteArray()};
        // Each number is read as int and as 64 bits, and a difference shows a stored value that
        // does not fit an int.
        if (!RowBlock::holds(block.data, block.rowCount) || block.firstRow < 0
            || q.value(0).toLongLong() != block.firstRow || q.value(1).toLongLong() != block.rowCount) {
            m_error = QStringLiteral("Row block at row %1 of test %2 is damaged.")
                          .arg(q.value(0).toString())
                          .arg(testId);
            return false;
        }
        // Rows committed after the test's row count was read are left out.
        if (block.firstRow >= rowCount)
            continue;
        // Added as 64 bits, since a first row near the int limit plus the length of its block
        // would overflow.
        end = std::max(end, qint64(block.firstRow) + block.rowCount);
        held += block.rowCount;
        blocks.push_back(block);
    }
    // A row count beyond the stored rows is read as the rows there are; gaps
    // between blocks read as missing rows, but never more of them than rows held.
    const int size = int(std::min<qint64>(std::max(rowCount, 0), end));
    // Keeps the arrays at no more than twice the rows held. With 400 rows counted, blocks at 0 and
    // 300 of 100 rows each leave out 200 and hold 200, which is accepted; the block at 300 alone
    // leaves out 300 against 100 and is refused.
    if (size - held > held) {
        m_error = QStringLiteral("The row blocks of test %1 leave more rows out than they hold.")
                      .arg(testId);
        return false;
    }
    if (size < rowCount)
        m_warnings << QStringLiteral("Test %1 counts %2 rows but holds %3; the %3 are read.")
                          .arg(testId)
                          .arg(rowCount)
                          .arg(size);
    const double missing = std::nan("");
    // fill() also sets the length. Rows that no block covers keep this NaN and so read as missing.
    rows->force.fill(missing, size);
    rows->stretch.fill(missing, size);
    rows->forceExt.fill(missing, size);
    for (const Block &block : blocks) {
        if (block.firstRow + block.rowCount <= size) {
            RowBlock::decode(block.data, block.rowCount, rows, block.firstRow);
            continue;
        }
        // This block runs past the size, and decoding it in place would write beyond the arrays.
        // It is decoded aside and only its front is copied: with a size of 250, a block of 100
        // rows at 200 gives 50.
        TestRows tail;
        tail.force.resize(block.rowCount);
        tail.stretch.resize(block.rowCount);
        tail.forceExt.fill(missing, block.rowCount);
        RowBlock::decode(block.data, block.rowCount, &tail, 0);
        const int keep = size - block.firstRow;
        std::copy_n(tail.force.constData(), keep, rows->force.data() + block.firstRow);
        std::copy_n(tail.stretch.constData(), keep, rows->stretch.data() + block.firstRow);
        std::copy_n(tail.forceExt.constData(), keep, rows->forceExt.data() + block.firstRow);
    }
    // Done after all blocks are in place, so that one warning gives the count for the whole test.
    const int absurd = RowBlock::dropAbsurd(rows);
    if (absurd > 0)
        m_warnings << QStringLiteral("Test %1 holds %2 values that no sensor reads (infinite or "
                                     "beyond %3); they are read as missing.")
                          .arg(testId)
                          .arg(absurd)
                          .arg(RowBlock::MaxMagnitude);
    return true;
}

// Returns blocks still encoded, at most limit of them, that start at firstRow or later. One that
// starts before and reaches past it is left out, unlike in visitBlocks(). An empty list can also
// mean a failed query.
QVector<ArchiveStore::Block> ArchiveStore::blocksFrom(qint64 testId, int firstRow, int limit)
{
    QVector<Block> blocks;
    QSqlQuery &q = prepared(QStringLiteral("SELECT first_row, row_count, data FROM row_blocks "
                             "WHERE test_id = ? AND first_row >= ? ORDER BY first_row LIMIT ?"));
    const Reset resetQ(q);
    q.addBindValue(testId);
    q.addBindValue(firstRow);
    q.addBindValue(limit);
    if (!exec(q))
        return blocks;
    while (q.next())
        blocks.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toByteArray()});
    return blocks;
}

// Visits the blocks that touch the rows from fromRow up to, but without, toRow. When visit returns
// false the walk ends early, and that is a success. The statement is open during the walk, so
// visit must not call visitBlocks() on the same store: it would run the same statement again.
bool ArchiveStore::visitBlocks(qint64 testId, int fromRow, int toRow, const std::function<bool(const Block &)> &visit)
{
    m_error.clear();
    // A block that reaches fromRow starts less than the longest block's
    // rows before it: the search starts there, not at the test's first row,
    // and the longest is one step down an index (blocks that overlap count).
    QSqlQuery &q = prepared(QStringLiteral("SELECT first_row, row_count, data FROM row_blocks "
                             "WHERE test_id = ? AND first_row < ? AND first_row + row_count > ? "
                             "AND first_row > ? - (SELECT MAX(row_count) FROM row_blocks WHERE test_id = ?) "
                             "ORDER BY first_row"));
    // With a longest block of 1000 rows and fromRow 5000 the search starts behind row 4000. A
    // block at 4001 can still reach row 5000, while one at 4000 ends with row 4999.
    const Reset resetQ(q);
    q.addBindValue(testId);
    q.addBindValue(toRow);
    q.addBindValue(fromRow);
    q.addBindValue(fromRow);
    q.addBindValue(testId);
    if (!exec(q))
        return false;
    while (q.next()) {
        if (!visit({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toByteArray()}))
            return true;
    }
    // A step that fails ends the rows as their end would.
    return !q.lastError().isValid() || failed(q);
}

// The row after the last one stored, gaps not counted off. MAX over no blocks still yields one
// row, holding NULL, hence the check; no blocks and a failed query both give 0.
int ArchiveStore::rowsEnd(qint64 testId)
{
    QSqlQuery &q = prepared(
        QStringLiteral("SELECT MAX(first_row + row_count) FROM row_blocks WHERE test_id = ?"));
    const Reset resetQ(q);
    q.addBindValue(testId);
    if (!exec(q) || !q.next() || q.value(0).isNull())
        return 0;
    return q.value(0).toInt();
}

// One more than the result is the next free number, which is 0 for a test without changes. A
// failed query gives -1 as well.
int ArchiveStore::lastCalibrationSeq(qint64 testId)
{
    QSqlQuery &q = prepared(QStringLiteral("SELECT MAX(seq) FROM calibration_changes WHERE test_id = ?"));
    const Reset resetQ(q);
    q.addBindValue(testId);
    if (!exec(q) || !q.next() || q.value(0).isNull())
        return -1;
    return q.value(0).toInt();
}

// Joins adjoining blocks into longer ones of up to maxRows rows, which must be above 0. It opens
// its own transaction, so it must not be called inside another one. The rows stay the same and the
// revision does not change.
bool ArchiveStore::compactBlocks(qint64 testId, int maxRows)
{
    // Few blocks already: nothing to gain.
    QSqlQuery &count = prepared(QStringLiteral(
        "SELECT COUNT(*), COALESCE(SUM(row_count), 0) FROM row_blocks WHERE test_id = ?"));
    const Reset resetCount(count);
    count.addBindValue(testId);
    if (!exec(count) || !count.next())
        return false;
    const int blocks = count.value(0).toInt();
    const int rows = count.value(1).toInt();
    count.finish();
    // With 2500 rows and maxRows 1000, a test of 3 blocks or fewer is left as it is.
    if (blocks <= rows / maxRows + 1)
        return true;

    if (!begin())
        return false;
    QVector<Block> merged;
    {
        // Read in a scope of its own, so that resetRead is done with the statement before the
        // blocks it reads are deleted.
        QSqlQuery &read = prepared(QStringLiteral("SELECT first_row, row_count, data FROM row_blocks "
                                                  "WHERE test_id = ? ORDER BY first_row"));
        const Reset resetRead(read);
        read.addBindValue(testId);
        if (!exec(read)) {
            rollback();
            return false;
        }
        TestRows run;
        int runFirst = 0;
        // Turns the collected run into one block and starts an empty one. With nothing collected
        // it adds no block.
        const auto flush = [&] {
            if (run.size() > 0)
                merged.push_back({runFirst, run.size(), RowBlock::encode(run, 0, run.size())});
            run = TestRows();
        };
        int end = -1;
        while (read.next()) {
            const int first = read.value(0).toInt();
            const int n = read.value(1).toInt();
            // Blocks come by first row, so comparing with the end of the one before finds each
            // overlap. Joining such blocks would give the shared rows twice and shift those behind
            // them.
            if (first < end) {
                m_error = QStringLiteral("Row blocks of test %1 overlap at row %2.").arg(testId).arg(first);
                rollback();
                return false;
            }
            // A gap also ends a run, since a block has no place for rows that are left out. With
            // maxRows 1000 and blocks of 400 rows at 0, 400 and 800, the first two are joined and
            // the third starts a new run, as 1200 would be too many. A single block longer than
            // maxRows stays whole.
            if (run.size() > 0 && (first != runFirst + run.size() || run.size() + n > maxRows))
                flush();
            if (run.size() == 0)
                runFirst = first;
            // Checked before the length n decides how far the arrays grow.
            if (first < 0 || !RowBlock::holds(read.value(2).toByteArray(), n)) {
                m_error = QStringLiteral("Row block at row %1 of test %2 is damaged.").arg(first).arg(testId);
                rollback();
                return false;
            }
            const int at = run.size();
            run.force.resize(at + n);
            run.stretch.resize(at + n);
            run.forceExt.resize(at + n);
            // What decode() does not write into forceExt then reads as missing and not as an
            // arbitrary number.
            std::fill_n(run.forceExt.data() + at, n, std::nan(""));
            RowBlock::decode(read.value(2).toByteArray(), n, &run, at);
            end = first + n;
        }
        // The last run has no block behind it to end it.
        flush();
    }
    // The old blocks must go first: insertEncodedBlock() skips a first row that exists, so the
    // short block at row 0 would stay and the rows joined to it would be lost.
    QSqlQuery &remove = prepared(QStringLiteral("DELETE FROM row_blocks WHERE test_id = ?"));
    const Reset resetRemove(remove);
    remove.addBindValue(testId);
    bool ok = exec(remove);
    for (const Block &block : merged)
        ok = ok && insertEncodedBlock(testId, block);
    // After the first failure no further block is inserted, and the rollback brings back the old
    // blocks. Its reason stays in m_error.
    if (!ok) {
        rollback();
        return false;
    }
    return commit();
}

// Makes the stored test match info, results included, and takes over the given revision where the
// other updates count up, so the two can be compared by revision afterwards. Calibration, method
// and start are not touched, and an unknown test is not reported.
bool ArchiveStore::copyMeta(qint64 testId, const TestInfo &info, const QByteArray &results,
                            qint64 revision)
{
    QSqlQuery &q = prepared(QStringLiteral("UPDATE tests SET ended = ?, state = ?, max_force = ?, "
                             "row_count = ?, results = ?, revision = ?, ")
              + SpecimenAssignments + QStringLiteral(" WHERE id = ?"));
    const Reset resetQ(q);
    q.addBindValue(info.ended.isValid() ? QVariant(isoUtc(info.ended)) : QVariant(QVariant::String));
    q.addBindValue(TestInfo::stateName(info.state));
    q.addBindValue(info.rows > 0 ? real(info.maxForce) : QVariant(QVariant::Double));
    q.addBindValue(info.rows);
    // No results are stored as NULL, which results() gives back as an empty array.
    q.addBindValue(results.isEmpty() ? QVariant(QVariant::String) : QVariant(QString::fromUtf8(results)));
    q.addBindValue(revision);
    bindSpecimen(q, info.specimen);
    q.addBindValue(testId);
    return exec(q);
}
