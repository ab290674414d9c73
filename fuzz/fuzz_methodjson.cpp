// A method's JSON form as `methods import` and the archive read it; what is
// read is written and read again to the same method.

#include "methodjson.h"

#include <cstddef>
#include <cstdint>

// Qt 5.15's JSON classes keep some of the containers they build for nested
// values after the document goes; the parser here owns nothing itself (Qt's
// containers only), so Qt's own allocations are let through the leak check.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt5Core.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(bytes), int(size));
    TestMethod method;
    QString error;
    if (!MethodJson::fromBytes(text, &method, &error))
        return 0;
    TestMethod again;
    if (!MethodJson::fromBytes(MethodJson::toBytes(method), &again, &error) || !(again == method))
        __builtin_trap();
    return 0;
}
