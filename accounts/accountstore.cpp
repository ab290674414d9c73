/*
 * Keeps the accounts table and its audit entries in step, and decides log-ins. An administrative
 * change opens a transaction, appends its audit entry, then writes the row; a step that fails
 * rolls back both. Log-ins write the failure count and the lock directly, without an audit entry.
 * load and hasAccounts clear m_error first, so their false with an empty m_error means "no", and
 * with a text it means the database failed. Password hashing comes before the transaction opens,
 * so its slow work does not hold the trail's lock.
 */
#include "accountstore.h"

#include "accountpassword.h"
#include "archivestore.h"
#include "audittrail.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// accountOf reads these by position, 0 to 6, and load expects password_hash right after them at 7,
// so a column added here moves both.
const QString AccountColumns =
    QStringLiteral("id, name, full_name, role, active, failed_logins, locked_until");

QString tr(const char *text)
{
    return QCoreApplication::translate("AccountStore", text);
}

Account accountOf(const QSqlQuery &q)
{
    Account a;
    a.id = q.value(0).toLongLong();
    a.name = q.value(1).toString();
    a.fullName = q.value(2).toString();
    // A role text that is not known leaves the default of Account, Operator, the role with the
    // fewest rights.
    AccountRole::fromName(q.value(3).toString(), &a.role);
    a.active = q.value(4).toInt() != 0;
    a.failedLogins = q.value(5).toInt();
    a.lockedUntil = ArchiveStore::fromIsoUtc(q.value(6).toString());
    return a;
}

bool validName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return pattern.match(name).hasMatch();
}

// Empty when the length will do: 8 to 128, both ends included, counted in QString's UTF-16 units.
QString passwordProblem(const QString &password)
{
    if (password.size() < AccountPassword::MinLength)
        return QCoreApplication::translate("AccountStore", "A password has at least %1 characters.")
            .arg(AccountPassword::MinLength);
    if (password.size() > AccountPassword::MaxLength)
        return QCoreApplication::translate("AccountStore", "A password has at most %1 characters.")
            .arg(AccountPassword::MaxLength);
    return QString();
}

AuditEntry accountEntry(const QString &who, const QString &name, const QString &action,
                        const QString &oldValue, const QString &newValue)
{
    AuditEntry e;
    e.who = who;
    e.objectType = QString::fromLatin1(AuditEntry::Account);
    e.objectId = name;
    e.action = action;
    e.oldValue = oldValue;
    e.newValue = newValue;
    return e;
}

}

AccountStore::AccountStore(const QSqlDatabase &db) : m_db(db) {}

bool AccountStore::fail(const QString &error)
{
    m_error = error;
    return false;
}

// The third failure in a row already gives 30 s, the fourth 60 and the fifth 120; the ninth gives
// 1920, and the tenth, at 3840, is cut to 3600.
int AccountStore::lockSeconds(int failures)
{
    if (failures < FreeFailures)
        return 0;
    // The cap keeps the shift within 64 bits however high the count grows; 30 << 16 is far above
    // MaxLockSeconds, so it does not alter the result.
    const int doublings = qMin(failures - FreeFailures, 16);
    return int(qMin<qint64>(qint64(FirstLockSeconds) << doublings, MaxLockSeconds));
}

// Also false when the count cannot be read, so a caller that must know the difference looks at
// lastError, as create does.
bool AccountStore::hasAccounts()
{
    m_error.clear();
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM accounts")) || !q.next())
        return fail(q.lastError().text());
    return q.value(0).toLongLong() > 0;
}

// An empty list can mean no accounts or a failed query; lastError tells which.
QVector<Account> AccountStore::list()
{
    m_error.clear();
    QVector<Account> accounts;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT %1 FROM accounts ORDER BY name").arg(AccountColumns))) {
        fail(q.lastError().text());
        return accounts;
    }
    while (q.next())
        accounts << accountOf(q);
    return accounts;
}

// Writes *account and *hash only when a row is found. hash may be null when the caller has no
// password to check.
bool AccountStore::load(const QString &name, Account *account, QByteArray *hash)
{
    m_error.clear();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1, password_hash FROM accounts WHERE name = ?")
                  .arg(AccountColumns));
    q.addBindValue(name);
    if (!q.exec())
        return fail(q.lastError().text());
    if (!q.next())
        return false;
    *account = accountOf(q);
    if (hash)
        *hash = q.value(7).toString().toLatin1();
    return true;
}

bool AccountStore::find(const QString &name, Account *account)
{
    return load(name, account, nullptr);
}

bool AccountStore::create(const Account &account, const QString &password, const QString &who)
{
    m_error.clear();
    if (!validName(account.name))
        return fail(tr("A user name has 1 to 64 letters, digits, dots, dashes or underscores."));
    const QString problem = passwordProblem(password);
    if (!problem.isEmpty())
        return fail(problem);
    const QByteArray hashed = AccountPassword::hash(password);
    if (hashed.isEmpty())
        return fail(tr("The password cannot be hashed."));
    if (!m_db.transaction())
        return fail(m_db.lastError().text());
    // The caller's error text is read before the rollback runs, so it still describes the step
    // that failed.
    const auto rollback = [this](const QString &error) {
        m_db.rollback();
        return fail(error);
    };
    // The trail's lock first, so that two benches cannot both make the first account.
    AuditTrail trail(m_db);
    const QString roleName = AccountRole::name(account.role);
    AuditEntry created = accountEntry(who, account.name, QStringLiteral("created"), QString(),
                                      account.fullName.isEmpty()
                                          ? roleName
                                          : QStringLiteral("%1 (%2)").arg(roleName, account.fullName));
    // The entry goes in ahead of the checks below, so a refused account takes it back out through
    // the rollback.
    if (!trail.appendInTransaction(&created))
        return rollback(trail.lastError());
    // Must be asked before the insert, after which the count is at least 1.
    const bool first = !hasAccounts();
    if (!m_error.isEmpty())
        return rollback(m_error);
    Account existing;
    // True means the name is taken. False still has two meanings, a free name or a failed read,
    // which the next check separates.
    if (load(account.name, &existing, nullptr))
        return rollback(tr("There is already an account \"%1\".").arg(account.name));
    if (!m_error.isEmpty())
        return rollback(m_error);
    if (first && account.role != AccountRole::Role::Administrator)
        return rollback(tr("The first account must be an administrator's."));
    QSqlQuery insert(m_db);
    // A new account starts active, whatever account.active says.
    insert.prepare(QStringLiteral("INSERT INTO accounts (name, full_name, role, password_hash, "
                                  "active, created) VALUES (?, ?, ?, ?, 1, ?)"));
    insert.addBindValue(account.name);
    // A null QString would be bound as SQL NULL; this stores an empty text instead.
    insert.addBindValue(account.fullName.isNull() ? QStringLiteral("") : account.fullName);
    insert.addBindValue(AccountRole::name(account.role));
    insert.addBindValue(QString::fromLatin1(hashed));
    insert.addBindValue(ArchiveStore::isoUtc(QDateTime::currentDateTimeUtc()));
    if (!insert.exec())
        return rollback(insert.lastError().text());
    // The switch to accounts gets its own entry in the same transaction, so it cannot be recorded
    // without the account that caused it, nor the other way round.
    if (first) {
        AuditEntry switched;
        switched.who = who;
        switched.objectType = QString::fromLatin1(AuditEntry::Bench);
        switched.action = QStringLiteral("accounts enabled");
        switched.oldValue = QStringLiteral("single operator");
        switched.newValue = QStringLiteral("accounts");
        if (!trail.appendInTransaction(&switched))
            return rollback(trail.lastError());
    }
    if (!m_db.commit())
        return rollback(m_db.lastError().text());
    return true;
}

// The common path of setRole, setActive and setPassword. assignment may set several columns but
// must hold exactly one placeholder, because value is bound first and the name second.
bool AccountStore::change(const QString &name, const char *assignment, const QVariant &value,
                          const QString &action, const QString &oldValue,
                          const QString &newValue, const QString &who)
{
    if (!m_db.transaction())
        return fail(m_db.lastError().text());
    const auto rollback = [this](const QString &error) {
        m_db.rollback();
        return fail(error);
    };
    AuditTrail trail(m_db);
    AuditEntry entry = accountEntry(who, name, action, oldValue, newValue);
    if (!trail.appendInTransaction(&entry))
        return rollback(trail.lastError());
    QSqlQuery update(m_db);
    // assignment is one of the fixed texts of this file.
    update.prepare(QStringLiteral("UPDATE accounts SET %1 WHERE name = ?")
                       .arg(QLatin1String(assignment)));
    update.addBindValue(value);
    update.addBindValue(name);
    if (!update.exec())
        return rollback(update.lastError().text());
    // An unknown name updates no row; the rollback then also removes the entry appended for it.
    if (update.numRowsAffected() != 1)
        return rollback(tr("There is no account \"%1\".").arg(name));
    // The bench keeps an active administrator, or no one could manage it.
    QSqlQuery admins(m_db);
    // Counted after the update and inside the transaction, so it sees the new state: if the sole
    // active administrator is made an operator, the count is 0 and the update is undone. It runs
    // for password changes too.
    admins.prepare(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE role = ? AND active = 1"));
    admins.addBindValue(AccountRole::name(AccountRole::Role::Administrator));
    if (!admins.exec() || !admins.next())
        return rollback(admins.lastError().text());
    if (admins.value(0).toLongLong() == 0)
        return rollback(tr("The last active administrator cannot be changed so."));
    // On some databases a commit fails while a SELECT is still active.
    admins.finish();
    if (!m_db.commit())
        return rollback(m_db.lastError().text());
    return true;
}

bool AccountStore::setRole(const QString &name, AccountRole::Role role, const QString &who)
{
    // Loaded for the old role, which the audit entry sets beside the new one.
    Account account;
    if (!load(name, &account, nullptr))
        return fail(m_error.isEmpty() ? tr("There is no account \"%1\".").arg(name) : m_error);
    return change(name, "role = ?", AccountRole::name(role), QStringLiteral("role changed"),
                  AccountRole::name(account.role), AccountRole::name(role), who);
}

bool AccountStore::setActive(const QString &name, bool active, const QString &who)
{
    // The action's text tells the direction, so the old and new values stay empty. Activating
    // leaves a lock and the failure count as they were.
    return change(name, "active = ?", active ? 1 : 0,
                  active ? QStringLiteral("activated") : QStringLiteral("deactivated"),
                  QString(), QString(), who);
}

// The audit entry says that the password changed but carries neither the password nor its hash.
bool AccountStore::setPassword(const QString &name, const QString &password, const QString &who)
{
    m_error.clear();
    const QString problem = passwordProblem(password);
    if (!problem.isEmpty())
        return fail(problem);
    const QByteArray hashed = AccountPassword::hash(password);
    if (hashed.isEmpty())
        return fail(tr("The password cannot be hashed."));
    // A new password also lifts a lock-out.
    return change(name, "password_hash = ?, failed_logins = 0, locked_until = NULL",
                  QString::fromLatin1(hashed), QStringLiteral("password changed"), QString(),
                  QString(), who);
}

AccountStore::Login AccountStore::logIn(const QString &name, const QString &password,
                                        const QDateTime &now)
{
    // Starts as Failed, so a return that sets just the message reports a database error, not a
    // wrong password.
    Login login;
    Account account;
    QByteArray hash;
    // A deactivated account is answered like an unknown name, with the same message and a check
    // against the decoy.
    if (!load(name, &account, &hash) || !account.active) {
        if (!m_error.isEmpty()) {
            login.message = m_error;
            return login;
        }
        AccountPassword::spendCheckTime(password);
        login.outcome = Outcome::Refused;
        login.message = tr("The user name or the password is wrong.");
        return login;
    }
    // Comes before the password check: during a lock even the right password is turned away, and
    // attempts are not counted, so they do not lengthen it.
    if (account.lockedUntil.isValid() && account.lockedUntil > now) {
        login.outcome = Outcome::Locked;
        login.lockedUntil = account.lockedUntil;
        // With 400 ms left secsTo gives 0, which is shown as 1.
        login.message = tr("Too many failed attempts: the account is locked for %1 s more.")
                            .arg(qMax<qint64>(1, now.secsTo(account.lockedUntil)));
        return login;
    }
    if (!AccountPassword::matches(password, hash)) {
        // If the database fails here, the message becomes its error. The outcome stays Failed when
        // the count could not be raised or read, and Refused when only the lock could not be
        // written.
        if (!recordFailure(account, now, &login))
            login.message = m_error;
        return login;
    }
    // Most log-ins need no write here. A lock that has run out does not reset the count: after
    // three failures and their 30 s, another wrong password is the fourth and locks for 60 s. Only
    // a successful log-in or a new password starts again from 0.
    if (account.failedLogins != 0 || account.lockedUntil.isValid()) {
        QSqlQuery reset(m_db);
        reset.prepare(QStringLiteral(
            "UPDATE accounts SET failed_logins = 0, locked_until = NULL WHERE id = ?"));
        reset.addBindValue(account.id);
        if (!reset.exec()) {
            login.message = reset.lastError().text();
            return login;
        }
        // The copy handed back must match the row just written.
        account.failedLogins = 0;
        account.lockedUntil = QDateTime();
    }
    login.outcome = Outcome::LoggedIn;
    login.account = account;
    return login;
}

// Only the name is taken from account; the row is read again, so an account deactivated since its
// log-in is refused, and the result carries the present role.
AccountStore::Login AccountStore::confirm(const Account &account, const QString &password,
                                          const QDateTime &now)
{
    return logIn(account.name, password, now);
}

bool AccountStore::recordFailure(const Account &account, const QDateTime &now, Login *login)
{
    // Counted in the database, so that failures on every bench add up.
    QSqlQuery count(m_db);
    count.prepare(QStringLiteral(
        "UPDATE accounts SET failed_logins = failed_logins + 1 WHERE id = ?"));
    count.addBindValue(account.id);
    QSqlQuery read(m_db);
    read.prepare(QStringLiteral("SELECT failed_logins FROM accounts WHERE id = ?"));
    read.addBindValue(account.id);
    if (!count.exec())
        return fail(count.lastError().text());
    // The lock follows this fresh count, not account.failedLogins, which was read before the slow
    // password check and may be behind.
    if (!read.exec() || !read.next())
        return fail(read.lastError().text());
    const int failures = read.value(0).toInt();
    read.finish();
    const int seconds = lockSeconds(failures);
    // Set before the lock is written, so that a failure below still leaves a refusal.
    login->outcome = Outcome::Refused;
    login->message = tr("The user name or the password is wrong.");
    if (seconds == 0)
        return true;
    const QDateTime until = now.addSecs(seconds);
    QSqlQuery lock(m_db);
    lock.prepare(QStringLiteral("UPDATE accounts SET locked_until = ? WHERE id = ?"));
    lock.addBindValue(ArchiveStore::isoUtc(until));
    lock.addBindValue(account.id);
    if (!lock.exec())
        return fail(lock.lastError().text());
    login->outcome = Outcome::Locked;
    login->lockedUntil = until;
    login->message = tr("Too many failed attempts: the account is locked for %1 s.").arg(seconds);
    return true;
}
