#ifndef ACCOUNTROLE_H
#define ACCOUNTROLE_H

#include <QString>
#include <QStringList>

// The roles of the accounts and what each may do. Each role may do what the
// one below it may, and more.
namespace AccountRole {

enum class Role { Operator = 0, Supervisor = 1, Administrator = 2 };

enum class Permission {
    RecordTests,    // record tests, enter specimens
    EditMethods,    // edit methods and series
    InvalidateTests,
    Release,        // review and release tests and series
    ViewAudit,
    Calibrate,      // zero points, calibration, the option manager
    ManageAccounts,
};

bool permits(Role role, Permission permission);
// "operator", "supervisor", "administrator": as stored and typed.
QString name(Role role);
bool fromName(const QString &text, Role *role);
// For a person, translated.
QString title(Role role);
// Every role's title, indexed by the role's value.
QStringList titles();

}

#endif
