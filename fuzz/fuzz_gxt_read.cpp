// Feeds arbitrary bytes to the reader. A file it accepts must write, read back to
// the same table set, and write the same bytes a second time.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gxt/gxt.h"

namespace {

bool SameTables(const GXT& a, const GXT& b)
{
    if (a.dwMagic != b.dwMagic || a.TableCount() != b.TableCount() || a.tabl.extra != b.tabl.extra)
        return false;
    for (size_t t = 0; t < a.TableCount(); ++t) {
        if (a.TableName(t) != b.TableName(t) || a.EntryCount(t) != b.EntryCount(t) ||
            std::memcmp(a.pTkey[t].szName, b.pTkey[t].szName, 8) != 0 || a.pTkey[t].extra != b.pTkey[t].extra)
            return false;
        for (size_t i = 0; i < a.EntryCount(t); ++i)
            if (a.Key(t, i) != b.Key(t, i) || a.Text(t, i) != b.Text(t, i))
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile input(std::vector<uint8_t>(data, data + size));
    GXT gxt;
    if (gxt.Read(input, [](const std::string&) {}) == 0)
        return 0;

    MemoryFile first;
    gxt.Write(first);
    MemoryFile back(first.bytes());
    GXT again;
    if (again.Read(back) == 0 || !SameTables(gxt, again))
        std::abort();
    MemoryFile second;
    again.Write(second);
    if (second.bytes() != first.bytes())
        std::abort();
    return 0;
}
