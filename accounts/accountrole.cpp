/*
 * Maps each permission to the lowest role that holds it and compares roles by their numeric value.
 * Stored names and translated titles are kept apart, so a change of language does not touch what
 * the archive holds.
 */
#include "accountrole.h"

#include <QCoreApplication>

namespace {

AccountRole::Role leastRoleFor(AccountRole::Permission permission)
{
    using AccountRole::Permission;
    using AccountRole::Role;
    switch (permission) {
    case Permission::RecordTests:
        return Role::Operator;
    case Permission::EditMethods:
    case Permission::InvalidateTests:
    case Permission::Release:
    case Permission::ViewAudit:
        return Role::Supervisor;
    case Permission::Calibrate:
    case Permission::ManageAccounts:
        return Role::Administrator;
    }
    // Reached only by a value outside the enum; it then needs the highest role.
    return Role::Administrator;
}

}

bool AccountRole::permits(Role role, Permission permission)
{
    // Supervisor (1) may Release, which needs 1, but not Calibrate, which needs 2.
    return int(role) >= int(leastRoleFor(permission));
}

QString AccountRole::name(Role role)
{
    switch (role) {
    case Role::Operator:
        return QStringLiteral("operator");
    case Role::Supervisor:
        return QStringLiteral("supervisor");
    case Role::Administrator:
        return QStringLiteral("administrator");
    }
    return QString();
}

// The match is exact, case included; on false, *role keeps what the caller put there.
bool AccountRole::fromName(const QString &text, Role *role)
{
    for (const Role r : {Role::Operator, Role::Supervisor, Role::Administrator}) {
        if (text == name(r)) {
            *role = r;
            return true;
        }
    }
    return false;
}

QString AccountRole::title(Role role)
{
    switch (role) {
    case Role::Operator:
        return QCoreApplication::translate("AccountRole", "Operator");
    case Role::Supervisor:
        return QCoreApplication::translate("AccountRole", "Supervisor");
    case Role::Administrator:
        return QCoreApplication::translate("AccountRole", "Administrator");
    }
    return QString();
}

QStringList AccountRole::titles()
{
    // The order must follow the enum's values.
    return {title(Role::Operator), title(Role::Supervisor), title(Role::Administrator)};
}
