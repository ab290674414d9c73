#ifndef SYSTEMUSER_H
#define SYSTEMUSER_H

#include <QString>

// The operating system's user running the program: who, in the audit trail,
// while the bench has no accounts.
namespace SystemUser {

QString name();

}

#endif
