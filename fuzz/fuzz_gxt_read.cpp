// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the reader. A file it refuses leaves no tables and says
// why; a file it accepts holds only what the bytes can hold, and must write, read
// back to the same table set, and write the same bytes a second time. A resave of
// the bytes refuses them alike, or writes those same bytes with the same notes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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

bool SameFailure(const ReadFailure& a, const ReadFailure& b)
{
    return a.error == b.error && a.table == b.table && a.offset == b.offset;
}

bool SameNotes(const ReadNotes& a, const ReadNotes& b)
{
    return a.directoryRunsIntoRecord == b.directoryRunsIntoRecord && a.uncoveredBytes == b.uncoveredBytes &&
           a.unorderedTables == b.unorderedTables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile input(std::vector<uint8_t>(data, data + size));
    GXT gxt;
    std::string warned, resaveWarned;
    const int read = gxt.Read(input, [&warned](const std::string& text) { warned += text; });
    MemoryFile resaveInput(std::vector<uint8_t>(data, data + size));
    MemoryFile resaved;
    GXT::Resaved result;
    const int resave =
        GXT::Resave(resaveInput, resaved, result, [&resaveWarned](const std::string& text) { resaveWarned += text; });
    Check(resave == read, "a resave takes what a read takes");
    Check(SameFailure(result.failure, gxt.LastFailure()), "a resave fails where a read fails");
    Check(resaveWarned == warned, "a resave warns as a read does");
    if (read == 0) {
        Check(gxt.LastFailure().error != ReadError::None, "a refusal says why");
        Check(gxt.TableCount() == 0 && gxt.pTkey.empty() && gxt.pTdat.empty(), "a refusal leaves no tables");
        return 0;
    }
    Check(SameNotes(result.notes, gxt.Notes()), "a resave notes what a read notes");
    Check(result.unterminatedTexts == gxt.UnterminatedTexts(), "a resave counts the open texts");
    Check(result.directorySize == gxt.tabl.dwSize, "a resave keeps the directory size");
    Check(gxt.LastFailure().error == ReadError::None, "an accepted file has no failure");
    Check(FitsTheFile(gxt, size), "what was read fits in the file");

    MemoryFile first;
    gxt.Write(first);
    Check(resaved.bytes() == first.bytes(), "a resave writes what the writer writes");
    MemoryFile back(first.bytes());
    GXT again;
    Check(again.Read(back) != 0, "what was written is read");
    Check(SameTables(gxt, again), "what was written reads as the same table set");
    MemoryFile second;
    again.Write(second);
    Check(second.bytes() == first.bytes(), "written again, the same bytes");
    return 0;
}
