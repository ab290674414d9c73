#ifndef SECRETFILE_H
#define SECRETFILE_H

#include <QString>

// Whether a file that decides the administrator password can be trusted:
// anyone who can write it sets the password, and a symbolic link points
// wherever whoever made it wanted. Such a file is refused, never read.
namespace SecretFile {

// Empty when the file is absent or only its owner can write it; else why it
// is refused, naming the file.
QString problem(const QString &path);

}

#endif
