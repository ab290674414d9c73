// "results.ini" as anyone may write it.

#include "inifuzzfile.h"
#include "resultsettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    // Declared before the settings, so the file is removed only after they are destroyed.
    const IniFuzzFile file(bytes, size, QString::fromLatin1(ResultSettings::FileName));
    ResultSettings settings(file.path());
    settings.load();
    return 0;
}
