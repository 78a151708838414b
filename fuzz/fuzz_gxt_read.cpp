// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the reader. A file it refuses leaves no tables and says
// why; a file it accepts holds only what the bytes can hold, and must write, read
// back to the same table set, and write the same bytes a second time.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "check.h"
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

// What an accepted table set can hold, given the size of its file: its records
// share no bytes, so the header, the directory and every record fit in the file
// together (but for the directory's extra bytes where they are the start of a
// record, as the game reads them); each text lies in its table's text data and
// holds no zero byte.
bool FitsTheFile(const GXT& gxt, size_t size)
{
    const size_t n = gxt.TableCount();
    if (gxt.pTkey.size() != n || gxt.pTdat.size() != n)
        return false;
    uint64_t bytes = 12 + uint64_t(gxt.tabl.dwSize);
    for (size_t t = 0; t < n; ++t) {
        const GXT_TDAT& tdat = gxt.pTdat[t];
        bytes += (IsMainName(gxt.tabl.pEntry[t].szName) ? 0 : 8) + 16 + uint64_t(gxt.pTkey[t].dwSize) + tdat.dwSize;
        if (gxt.TableName(t).size() > 8 || tdat.aText.GetSize() != gxt.EntryCount(t))
            return false;
        for (size_t i = 0; i < gxt.EntryCount(t); ++i) {
            const std::string_view text = gxt.Text(t, i);
            if (text.size() > tdat.dwSize || std::memchr(text.data(), 0, text.size()) != nullptr)
                return false;
        }
    }
    const uint64_t shared = gxt.Notes().directoryRunsIntoRecord ? gxt.tabl.extra.size() : 0;
    return bytes <= size + shared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile input(std::vector<uint8_t>(data, data + size));
    GXT gxt;
    if (gxt.Read(input, [](const std::string&) {}) == 0) {
        Check(gxt.LastFailure().error != ReadError::None, "a refusal says why");
        Check(gxt.TableCount() == 0 && gxt.pTkey.empty() && gxt.pTdat.empty(), "a refusal leaves no tables");
        return 0;
    }
    Check(gxt.LastFailure().error == ReadError::None, "an accepted file has no failure");
    Check(FitsTheFile(gxt, size), "what was read fits in the file");

    MemoryFile first;
    gxt.Write(first);
    MemoryFile back(first.bytes());
    GXT again;
    Check(again.Read(back) != 0, "what was written is read");
    Check(SameTables(gxt, again), "what was written reads as the same table set");
    MemoryFile second;
    again.Write(second);
    Check(second.bytes() == first.bytes(), "written again, the same bytes");
    return 0;
}
