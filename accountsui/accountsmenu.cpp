/*
 * Ties user accounts to the main window: menu actions collect their input in modal prompts, and
 * account changes go through changeAccount, which works on the archive in a task and reports back
 * here. m_user says who is at the bench, and userChanged brings the actions, the session's user
 * and the specimen's operator into line with it. A setting passes mayChange before it is stored
 * and settingStored afterwards, with m_pendingReason carrying the reason from one to the other.
 * Input and log-ins restart the idle timer, which ends in lock.
 */
#include "accountsmenu.h"

#include "accountsdialog.h"
#include "accountstore.h"
#include "archivetask.h"
#include "benchsession.h"
#include "auditdialog.h"
#include "logindialog.h"
#include "settingkeys.h"
#include "settings.h"
#include "testrecorder.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

namespace {

// Exact, case-sensitive match against the constants whose change must be explained. mayChange asks
// for a reason on these keys and settingStored files them as calibrations, so a key added here
// gets both.
bool isCalibration(const QString &key)
{
    for (const char *calibration : {SettingKeys::InternalKerroin, SettingKeys::ExternalKerroin,
                                    SettingKeys::Kulmakerroin, SettingKeys::KohdistusArvo})
        if (key == QLatin1String(calibration))
            return true;
    return false;
}

// Zero points need only the right to record tests and no reason, unlike the other settings.
// mayChange therefore tests for them before it looks at the calibration right.
bool isZeroPoint(const QString &key)
{
    for (const char *zero : {SettingKeys::ForceSensorZeropoint, SettingKeys::StretchSensorZeropoint,
                             SettingKeys::ForceExtSensorZeropoint})
        if (key == QLatin1String(zero))
            return true;
    return false;
}

// What an account change gave back.
struct AccountChange
{
    QString error;
    Account account;
};

}

AccountsMenu::AccountsMenu(QMainWindow *window, BenchSession *session,
                           const QList<QAction *> &calibrationActions)
    : QObject(window), m_window(window), m_session(session), m_recorder(session->recorder()),
      m_store(session->store()), m_config(m_recorder->config()),
      m_calibrationActions(calibrationActions),
      m_idle(new QTimer(this))
{
    m_menu = window->menuBar()->addMenu(tr("Accounts"));
    m_menu->setObjectName(QStringLiteral("menuAccounts"));
    m_switchUser = m_menu->addAction(tr("Switch user..."), this, &AccountsMenu::switchUser);
    m_lock = m_menu->addAction(tr("Lock"), this, &AccountsMenu::lock);
    m_ownPassword = m_menu->addAction(tr("Change password..."), this, &AccountsMenu::changeOwnPassword);
    m_menu->addSeparator();
    // Two entries, not one retitled, so each keeps its mnemonic.
    m_firstAdministrator =
        m_menu->addAction(tr("Create first administrator..."), this, &AccountsMenu::newAccount);
    m_newAccount = m_menu->addAction(tr("New account..."), this, &AccountsMenu::newAccount);
    m_changeRole = m_menu->addAction(tr("Change role..."), this, &AccountsMenu::changeRole);
    m_deactivate = m_menu->addAction(tr("Deactivate account..."), this,
                                     &AccountsMenu::deactivateAccount);
    m_accountList = m_menu->addAction(tr("Account list..."), this, &AccountsMenu::showAccountList);
    m_menu->addSeparator();
    m_auditTrail = m_menu->addAction(tr("Audit trail..."), this, &AccountsMenu::showAuditTrail);
    m_switchUser->setObjectName(QStringLiteral("accountsSwitchUser"));
    m_lock->setObjectName(QStringLiteral("accountsLock"));
    m_firstAdministrator->setObjectName(QStringLiteral("accountsFirstAdministrator"));
    m_newAccount->setObjectName(QStringLiteral("accountsNew"));
    m_changeRole->setObjectName(QStringLiteral("accountsChangeRole"));
    m_deactivate->setObjectName(QStringLiteral("accountsDeactivate"));
    m_accountList->setObjectName(QStringLiteral("accountsList"));
    m_ownPassword->setObjectName(QStringLiteral("accountsOwnPassword"));
    m_auditTrail->setObjectName(QStringLiteral("accountsAuditTrail"));

    // The gate runs mayChange, dialogs included, and its answer decides whether the store takes
    // the value. The stored signal below then writes the audit entry, so a refused change leaves
    // none.
    m_store->setChangeGate([this](const QString &key, const QString &oldValue, double newValue) {
        return mayChange(key, oldValue, newValue);
    });
    connect(m_store, &settings::stored, this, &AccountsMenu::settingStored);
    // The next test's operator is whoever is logged in when it starts.
    connect(m_recorder, &TestRecorder::testFinished, this, &AccountsMenu::userChanged);
    connect(&m_user, &BenchUser::changed, this, &AccountsMenu::userChanged);

    // Single shot: the timer runs out once into lock and stays still until a log-in or input
    // starts it again.
    m_idle->setSingleShot(true);
    setIdleLockSeconds(DefaultIdleLockSeconds);
    connect(m_idle, &QTimer::timeout, this, &AccountsMenu::lock);
    // Installed on the application, not the window, so that input in dialogs also counts as
    // activity.
    qApp->installEventFilter(this);
    // Puts the actions into their starting state, as no change signal has come yet.
    userChanged();

    ArchiveTask::run<bool>(
        m_config, ArchiveTask::Where::Configured, this,
        [](TestArchive &archive, bool *any) {
            AccountStore accounts(archive.database());
            *any = accounts.hasAccounts();
            return accounts.lastError().isEmpty();
        },
        [this](const ArchiveResult<bool> &result) { accountsFound(result.ok && result.value); });
}

// Setting an interval starts nothing by itself. With someone logged in, the countdown begins
// afresh at the new length: 900 seconds become 900000 ms from now.
void AccountsMenu::setIdleLockSeconds(int seconds)
{
    m_idle->setInterval(seconds * 1000);
    if (m_user.loggedIn())
        m_idle->start();
}

// Ends the first look at the archive. With accounts present, the window stays open only if
// somebody logs in; ready() is emitted on each path, so a listener is not left waiting.
void AccountsMenu::accountsFound(bool any)
{
    if (any) {
        // Set before the prompt, so the bench is already in accounts mode while the dialog is
        // open.
        m_user.setAccountsMode(true);
        if (!logIn(tr("This bench has accounts: log in to work at it."), QString())) {
            // Emitted before the close, so listeners hear it while the window is still open.
            emit ready();
            m_window->close();
            return;
        }
    }
    emit ready();
}

// Shared by the start, the user switch and the lock. Cancelling leaves m_user as it was, so a
// cancelled switch keeps the present user logged in.
bool AccountsMenu::logIn(const QString &prompt, const QString &user)
{
    LoginDialog dialog(m_config, prompt, m_window);
    // Filled in but editable, so a colleague can also log in at a locked bench.
    if (!user.isEmpty())
        dialog.setUserName(user, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_user.logIn(dialog.account());
    m_idle->start();
    return true;
}

// Derives everything from m_user afresh, so it may be called at any time and more than once. It
// runs after a change of user and after a finished test.
void AccountsMenu::userChanged()
{
    const bool accounts = m_user.accountsMode();
    for (QAction *action : m_calibrationActions)
        action->setEnabled(m_user.permits(AccountRole::Permission::Calibrate));
    m_switchUser->setEnabled(accounts);
    m_lock->setEnabled(accounts && m_user.loggedIn());
    m_ownPassword->setEnabled(accounts && m_user.loggedIn());
    m_accountList->setEnabled(accounts && m_user.permits(AccountRole::Permission::ManageAccounts));
    m_firstAdministrator->setVisible(!accounts);
    m_newAccount->setVisible(accounts);
    m_newAccount->setEnabled(m_user.permits(AccountRole::Permission::ManageAccounts));
    m_changeRole->setEnabled(accounts && m_user.permits(AccountRole::Permission::ManageAccounts));
    m_deactivate->setEnabled(accounts && m_user.permits(AccountRole::Permission::ManageAccounts));
    m_auditTrail->setEnabled(m_user.permits(AccountRole::Permission::ViewAudit));
    // Compared by id, so the session is told only when the person differs, not on each call.
    if (m_session->user().id != m_user.account().id)
        m_session->setUser(m_user.account());
    // Once rows are recorded, the test keeps the operator it has; the testFinished connection
    // calls this again later to catch up.
    if (!accounts || !m_user.loggedIn() || m_recorder->rowCount() > 0)
        return;
    // Works on a copy and replaces only the operator, so the other specimen fields survive. An
    // unchanged name returns early and sets nothing.
    Specimen specimen = m_session->specimen();
    if (specimen.operatorName == m_user.operatorName())
        return;
    specimen.operatorName = m_user.operatorName();
    m_session->setSpecimen(specimen);
}

// Takes the name from m_user at the time of the call, so an entry belongs to whoever is at the
// bench then.
void AccountsMenu::audit(const char *objectType, const QString &objectId, const QString &action,
                         const QString &oldValue, const QString &newValue, const QString &reason)
{
    AuditEntry entry;
    entry.who = m_user.who();
    entry.objectType = QString::fromLatin1(objectType);
    entry.objectId = objectId;
    entry.action = action;
    entry.oldValue = oldValue;
    entry.newValue = newValue;
    entry.reason = reason;
    m_recorder->appendAudit(entry);
}

// True means stop: the user has already been told why in a box, and the caller only has to return.
// The slots ask again here although their actions are disabled, since they are public and can be
// called without the menu.
bool AccountsMenu::refused(AccountRole::Permission permission)
{
    if (m_user.permits(permission))
        return false;
    QMessageBox box(QMessageBox::Warning, tr("Not permitted"),
                    m_user.loggedIn()
                        ? tr("%1 (%2) may not do this.")
                              .arg(m_user.who(), AccountRole::title(m_user.account().role))
                        : tr("Log in first."),
                    QMessageBox::Ok, m_window);
    box.exec();
    return true;
}

// Decides on a value before it is stored; false keeps the old one. Zero points need RecordTests,
// other keys Calibrate, and calibration constants a reason as well. An old value of "1.5" against
// a new 1.5 passes without a question, while an empty old value counts as a change.
bool AccountsMenu::mayChange(const QString &key, const QString &oldValue, double newValue)
{
    // Cleared first, so a reason left from an earlier change cannot end up in this one's entry.
    m_pendingReason.clear();
    if (isZeroPoint(key))
        return !refused(AccountRole::Permission::RecordTests);
    if (refused(AccountRole::Permission::Calibrate))
        return false;
    // Storing the value it has changes nothing: no reason, no entry.
    if (!isCalibration(key) || (!oldValue.isEmpty() && oldValue.toDouble() == newValue))
        return true;
    // A calibration constant changes results: it always needs a reason.
    bool ok = false;
    // Twelve significant digits hide binary rounding: 0.1 + 0.2 is shown as 0.3. settingStored
    // writes the new value in the same format, so the question and the entry agree.
    const QString reason =
        QInputDialog::getText(m_window, tr("Reason for the change"),
                              tr("Why does %1 change from %2 to %3?")
                                  .arg(key, oldValue, QString::number(newValue, 'g', 12)),
                              QLineEdit::Normal, QString(), &ok)
            .trimmed();
    // Blanks alone are trimmed to nothing and refuse the change just as Cancel does.
    if (!ok || reason.isEmpty())
        return false;
    m_pendingReason = reason;
    return true;
}

// Writes the entry for a value that has been stored. The test for an unchanged value mirrors the
// one in mayChange, so what passed there without a reason leaves no entry here.
void AccountsMenu::settingStored(const QString &key, const QString &oldValue, double newValue)
{
    if (!oldValue.isEmpty() && oldValue.toDouble() == newValue)
        return;
    // The reason is empty for zero points and plain settings, as mayChange asks only for
    // calibrations.
    const char *kind = isZeroPoint(key)     ? AuditEntry::ZeroPoint
                       : isCalibration(key) ? AuditEntry::Calibration
                                            : AuditEntry::Setting;
    audit(kind, key, QStringLiteral("changed"), oldValue, QString::number(newValue, 'g', 12),
          m_pendingReason);
    // Used up by this entry; the next change has to bring its own.
    m_pendingReason.clear();
}

// Only watches: the event goes on to the base class, so nothing is swallowed. Keys, mouse presses
// and the wheel count as activity, but moving the mouse does not.
bool AccountsMenu::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // While locked, typing into the log-in dialog must not set the countdown going again.
        if (m_user.loggedIn() && !m_locked)
            m_idle->start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void AccountsMenu::switchUser()
{
    logIn(tr("Log in as another user."), QString());
}

// Reached from the menu and from the idle timer. Without a logged-in user there is nothing to
// lock, and m_locked keeps a second call, arriving while the dialog runs its own event loop, from
// stacking another prompt.
void AccountsMenu::lock()
{
    if (!m_user.loggedIn() || m_locked)
        return;
    m_locked = true;
    // Cancelling the dialog brings it up again, so only a successful log-in leaves the loop; logIn
    // then restarts the timer stopped here.
    m_idle->stop();
    // Until someone logs in; the recording goes on meanwhile.
    while (!logIn(tr("The bench is locked; the recording goes on. Log in to work at it."),
                  m_user.who())) {
    }
    m_locked = false;
}

QString AccountsMenu::askText(const QString &title, const QString &label, bool secret, bool *ok)
{
    return QInputDialog::getText(m_window, title, label,
                                 secret ? QLineEdit::Password : QLineEdit::Normal, QString(), ok);
}

// Passwords are compared as typed, without the trimming that names get, so a leading or trailing
// blank is part of the password.
bool AccountsMenu::askNewPassword(const QString &title, const QString &label, QString *password)
{
    bool ok = false;
    *password = askText(title, label, true, &ok);
    if (!ok)
        return false;
    // The prompt on the left runs first, so ok belongs to the second answer. It matters when both
    // texts are empty: a cancelled prompt would otherwise equal an empty password.
    if (askText(title, tr("The password again:"), true, &ok) == *password && ok)
        return true;
    QMessageBox box(QMessageBox::Warning, title, tr("The passwords do not match."), QMessageBox::Ok,
                    m_window);
    box.exec();
    return false;
}

// Runs change against the accounts in an archive task, then either shows the error under the title
// what or calls done. A change fails by returning false, which reports the store's lastError, or
// by returning true with its own text in the error. done may be null, and is skipped after an
// error.
void AccountsMenu::changeAccount(const QString &what,
                                 std::function<bool(AccountStore &, QString *)> change,
                                 std::function<void()> done)
{
    ArchiveTask::run<QString>(
        m_config, ArchiveTask::Where::Configured, this,
        [change](TestArchive &archive, QString *error) {
            // The store is built inside the task, on the database of the archive handed to it.
            AccountStore accounts(archive.database());
            if (!change(accounts, error))
                *error = accounts.lastError();
            // Returns true even for a refused change, so its message travels as the value;
            // result.ok then speaks only for the task itself.
            return true;
        },
        [this, what, done](const ArchiveResult<QString> &result) {
            const QString error = result.ok ? result.value : result.error;
            if (!error.isEmpty()) {
                QMessageBox box(QMessageBox::Warning, what, error, QMessageBox::Ok, m_window);
                box.exec();
                return;
            }
            if (done)
                done();
        });
}

// Serves both menu entries: outside accounts mode it makes the first administrator, otherwise an
// ordinary new account. Cancelling any prompt ends it before the store is touched.
void AccountsMenu::newAccount()
{
    if (refused(AccountRole::Permission::ManageAccounts))
        return;
    // Fixed before the prompts, so the title, the role question and the log-in at the end follow
    // the same answer.
    const bool first = !m_user.accountsMode();
    const QString title = first ? tr("First administrator") : tr("New account");
    bool ok = false;
    Account account;
    account.name = askText(title, tr("User name:"), false, &ok).trimmed();
    if (!ok)
        return;
    account.fullName = askText(title, tr("Full name:"), false, &ok).trimmed();
    if (!ok)
        return;
    account.role = AccountRole::Role::Administrator;
    if (!first) {
        const QStringList roles = AccountRole::titles();
        const QString role = QInputDialog::getItem(m_window, title, tr("Role:"), roles, 0, false, &ok);
        if (!ok)
            return;
        // The list is not editable, so the text is found in it. Its index is cast to the role,
        // which requires titles() to keep the order of the enum.
        account.role = AccountRole::Role(roles.indexOf(role));
    }
    QString password;
    if (!askNewPassword(title, tr("Password:"), &password))
        return;
    const QString who = m_user.who();
    // Shared by both lambdas: the task fills it and the callback reads it afterwards.
    auto created = std::make_shared<Account>();
    changeAccount(
        title,
        [account, password, who, created](AccountStore &accounts, QString *) {
            // Read back after creating, so the log-in below uses the account as stored, not the
            // one typed in.
            return accounts.create(account, password, who) && accounts.find(account.name, created.get());
        },
        [this, first, created] {
            // The first administrator switches the bench to accounts and works at it.
            if (first)
                m_user.logIn(*created);
            // The first administrator is logged in through m_user directly, not through logIn, so
            // the countdown has to be started here.
            m_idle->start();
        });
}

// The name is typed, not picked, so whether it exists is left to the store and comes back as an
// error from changeAccount.
void AccountsMenu::changeRole()
{
    if (refused(AccountRole::Permission::ManageAccounts))
        return;
    bool ok = false;
    const QString name = askText(tr("Change role"), tr("User name:"), false, &ok).trimmed();
    if (!ok)
        return;
    const QStringList roles = AccountRole::titles();
    const QString role = QInputDialog::getItem(m_window, tr("Change role"), tr("Role:"), roles, 0,
                                               false, &ok);
    if (!ok)
        return;
    const auto newRole = AccountRole::Role(roles.indexOf(role));
    // Copied before the task starts, so the lambda does not reach into m_user from the archive's
    // side.
    const QString who = m_user.who();
    changeAccount(tr("Change role"), [name, newRole, who](AccountStore &accounts, QString *) {
        return accounts.setRole(name, newRole, who);
    });
}

void AccountsMenu::deactivateAccount()
{
    if (refused(AccountRole::Permission::ManageAccounts))
        return;
    bool ok = false;
    const QString name = askText(tr("Deactivate account"), tr("User name:"), false, &ok).trimmed();
    if (!ok)
        return;
    const QString who = m_user.who();
    changeAccount(tr("Deactivate account"), [name, who](AccountStore &accounts, QString *) {
        return accounts.setActive(name, false, who);
    });
}

void AccountsMenu::showAccountList()
{
    if (refused(AccountRole::Permission::ManageAccounts))
        return;
    AccountsDialog dialog(m_config, m_user.who(), m_window);
    dialog.exec();
}

// Needs a logged-in user but no permission, as it touches only that user's account. The old
// password is asked first but checked together with the change, after the new one has been typed
// twice.
void AccountsMenu::changeOwnPassword()
{
    if (!m_user.loggedIn())
        return;
    const QString title = tr("Change password");
    bool ok = false;
    const QString old = askText(title, tr("Your password now:"), true, &ok);
    if (!ok)
        return;
    QString password;
    if (!askNewPassword(title, tr("New password:"), &password))
        return;
    const Account account = m_user.account();
    changeAccount(title, [account, old, password](AccountStore &accounts, QString *error) {
        // The old one is checked as a log-in is, lock-out and all.
        const AccountStore::Login login = accounts.confirm(account, old);
        if (login.outcome != AccountStore::Outcome::LoggedIn) {
            *error = login.message;
            // True although refused: false would make changeAccount replace this message with
            // lastError.
            return true;
        }
        // The account is both the one changed and the one named as making the change.
        return accounts.setPassword(account.name, password, account.name);
    }, [this, title] {
        QMessageBox box(QMessageBox::Information, title, tr("Your password is changed."),
                        QMessageBox::Ok, m_window);
        box.exec();
    });
}

void AccountsMenu::showAuditTrail()
{
    if (refused(AccountRole::Permission::ViewAudit))
        return;
    AuditDialog dialog(m_config, m_window);
    dialog.exec();
}
