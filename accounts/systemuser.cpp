/*
 * Names the effective user from the password database, else from USER, else by number, as in "uid
 * 1000".
 */
#include "systemuser.h"

#include <pwd.h>
#include <unistd.h>

QString SystemUser::name()
{
    if (const passwd *user = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(user->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? QStringLiteral("uid %1").arg(::geteuid()) : fromEnvironment;
}
