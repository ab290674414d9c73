// "installation.ini" and the "adminkey" of "passwords.ini" as anyone may
// write them: the digest's parts are read and the scrambled key undone.

#include "inifuzzfile.h"
#include "installationsettings.h"
#include "passwordmanager.h"

#include <QSettings>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    const IniFuzzFile file(bytes, size, QStringLiteral("installation.ini"));
    const InstallationSettings installation = InstallationSettings::load(file.path());
    const QString adminKey = QSettings(file.path(), QSettings::IniFormat)
                                 .value(QStringLiteral("adminkey"))
                                 .toString();
    PasswordManager::unscramble(adminKey, installation.scrambleKey());
    return 0;
}
