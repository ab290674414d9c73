// "archive.ini" as anyone may write it; what it lets through goes into
// libpq's option list.

#include "archiveconfig.h"
#include "inifuzzfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    const IniFuzzFile file(bytes, size, QString::fromLatin1(ArchiveConfig::IniFileName));
    ArchiveConfig config;
    QString error;
    if (ArchiveConfig::load(file.folder(), &config, &error) && config.usesServer()) {
        config.serverConnectOptions();
        config.serverLabel();
    }
    return 0;
}
