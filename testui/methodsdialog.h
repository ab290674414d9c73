#ifndef METHODSDIALOG_H
#define METHODSDIALOG_H

#include "archiveconfig.h"
#include "testmethod.h"

#include <QDialog>
#include <QVector>

#include <functional>

class BenchUser;
class MethodForm;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The archive's methods: the list, every version of one to look at, and
// what a lab does with them: start a new one (or from a copy), save a
// change as the next version (tests keep the version they ran under), lock
// or unlock, delete, and exchange a method with other labs in its JSON
// form (an import is shown to be saved like a change). A locked method is changed, unlocked or deleted only
// with the administrator password; once the bench has accounts, only
// those who may edit methods change any. The archive is read and written
// off the GUI thread, and its answer decides: a method another bench
// locked meanwhile is refused there, and the password is asked then.
class MethodsDialog : public QDialog
{
    Q_OBJECT

public:
    // True when the administrator password has been given.
    using PasswordGate = std::function<bool()>;

    // user: who is at the bench; null when nobody logs in here.
    MethodsDialog(const ArchiveConfig &config, const BenchUser *user, PasswordGate askAdminPassword,
                  QWidget *parent = nullptr);

    // Reads the methods and shows the one of this name (else the first).
    void reload(const QString &select = QString());

    QListWidget *list() const { return m_list; }
    QComboBox *versionChoice() const { return m_version; }
    MethodForm *form() const { return m_form; }
    // The last outcome or problem, as the dialog shows it.
    QString status() const;
    // The methods as read last, by name: each its latest version.
    const QVector<TestMethod> &methods() const { return m_methods; }

signals:
    // The list has been read and a method (or none) is shown.
    void listed();
    // A version has been read and is shown.
    void versionShown(int version);
    void methodSaved(const TestMethod &method);
    // A change made, for the audit trail: "saved" (value: the version),
    // "locked", "unlocked", "deleted".
    void changed(const QString &name, const QString &action, const QString &value);
    // A change not made, and why.
    void refused(const QString &message);

private slots:
    void methodChosen();
    void versionChosen();
    void newMethod();
    void copyMethod();
    void save();
    void toggleLock();
    void deleteMethod();
    void importMethod();
    void exportMethod();
    void updateButtons();

private:
    enum class Change { Save, Lock, Unlock, Delete };
    struct Outcome
    {
        bool done = false;
        bool refusedAsLocked = false;
        bool stale = false; // saved elsewhere since it was read
        QString error;
        TestMethod method;
    };

    bool mayEdit();
    // The password when the method is locked; true when it may go on.
    bool passwordIfLocked(bool *admin);
    void apply(Change change, const TestMethod &method, bool admin);
    void applied(Change change, const TestMethod &asked, bool admin, const Outcome &outcome);
    void startNew(const TestMethod &from);
    void showMessage(const QString &message, bool problem);
    void refuse(const QString &message);
    const TestMethod *chosen() const;

    ArchiveConfig m_config;
    const BenchUser *m_user;
    PasswordGate m_askAdminPassword;
    QListWidget *m_list;
    QComboBox *m_version;
    MethodForm *m_form;
    QLabel *m_status;
    QPushButton *m_new;
    QPushButton *m_copy;
    QPushButton *m_save;
    QPushButton *m_lock;
    QPushButton *m_delete;
    QPushButton *m_import;
    QPushButton *m_export;
    QVector<TestMethod> m_methods;
    bool m_creating = false;
    bool m_busy = false;
    int m_generation = 0; // an answer for an older read is dropped
};

#endif
