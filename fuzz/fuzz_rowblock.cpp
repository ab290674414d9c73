// A row block as the archive file holds it: its stored row count (the first
// four bytes) and its data, read the way loading a test reads it.

#include "rowblock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    if (size < 4)
        return 0;
    int32_t count;
    std::memcpy(&count, bytes, sizeof count);
    const QByteArray data(reinterpret_cast<const char *>(bytes + 4), int(size - 4));
    if (!RowBlock::holds(data, count))
        return 0;
    TestRows rows;
    rows.force.resize(count);
    rows.stretch.resize(count);
    rows.forceExt.resize(count);
    RowBlock::decode(data, count, &rows, 0);
    RowBlock::dropAbsurd(&rows);
    // What is read back is written as the same block.
    const QByteArray again = RowBlock::encode(rows, 0, count);
    if (!RowBlock::holds(again, count))
        __builtin_trap();
    return 0;
}
