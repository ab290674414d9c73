#ifndef ACCOUNTSMENU_H
#define ACCOUNTSMENU_H

#include "accountrole.h"
#include "archiveconfig.h"
#include "benchuser.h"

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QTimer;
class BenchSession;
class TestRecorder;
class settings;

// The window's side of accounts and the audit trail: the "Accounts" menu
// after the specified ones (log in, switch user, lock, one's own password,
// accounts and their list, the audit trail), the log-in at start once the bench has accounts, the idle lock,
// the role that enables the calibration commands, the reason asked for a
// calibration change and the audit entries of the window's changes. The
// recording goes on under every dialog shown here.
class AccountsMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultIdleLockSeconds = 15 * 60;

    // calibrationActions: enabled only for those who may calibrate. The
    // session holds the logged-in user for the features below the windows.
    AccountsMenu(QMainWindow *window, BenchSession *session,
                 const QList<QAction *> &calibrationActions);

    const BenchUser &user() const { return m_user; }
    QMenu *menu() const { return m_menu; }
    void setIdleLockSeconds(int seconds);
    bool locked() const { return m_locked; }

    // An entry by the user at the bench, written by the archive's thread.
    void audit(const char *objectType, const QString &objectId, const QString &action,
               const QString &oldValue = QString(), const QString &newValue = QString(),
               const QString &reason = QString());

signals:
    // The first look at the archive's accounts is done (and the log-in, if any).
    void ready();

public slots:
    void switchUser();
    void lock();
    void newAccount();
    void changeRole();
    void deactivateAccount();
    void showAccountList();
    // The logged-in user's own, with the old one first.
    void changeOwnPassword();
    void showAuditTrail();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void accountsFound(bool any);
    // Modal; false when cancelled.
    bool logIn(const QString &prompt, const QString &fixedUser);
    void userChanged();
    bool mayChange(const QString &key, const QString &oldValue, double newValue);
    void settingStored(const QString &key, const QString &oldValue, double newValue);
    void changeAccount(const QString &what, std::function<bool(class AccountStore &, QString *)> change,
                       std::function<void()> done = nullptr);
    QString askText(const QString &title, const QString &label, bool secret, bool *ok);
    // Twice, the same; false when cancelled or the two differ (said in a box).
    bool askNewPassword(const QString &title, const QString &label, QString *password);
    bool refused(AccountRole::Permission permission);

    QMainWindow *m_window;
    BenchSession *m_session;
    TestRecorder *m_recorder;
    settings *m_store;
    ArchiveConfig m_config;
    QList<QAction *> m_calibrationActions;
    BenchUser m_user;
    QMenu *m_menu;
    QAction *m_switchUser;
    QAction *m_lock;
    QAction *m_firstAdministrator;
    QAction *m_newAccount;
    QAction *m_changeRole;
    QAction *m_deactivate;
    QAction *m_accountList;
    QAction *m_ownPassword;
    QAction *m_auditTrail;
    QTimer *m_idle;
    bool m_locked = false;
    QString m_pendingReason; // asked before a calibration change is stored
};

#endif
