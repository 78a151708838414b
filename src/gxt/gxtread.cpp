// SPDX-License-Identifier: MIT
// The reader: every size and offset checked against the file before it is trusted.
#include <algorithm>
#include <cstring>
#include <optional>

#include "gxt/gxt.h"
#include "gxt/gxtcursor.h"
#include "gxt/textends.h"

namespace {

// Below this size a file's pools take few pages, and a block of huge pages would be
// mostly empty.
constexpr uint64_t kArenaFrom = 4 << 20;

bool OffsetsAscend(const KeyEntries& entries)
{
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].dwOffset <= entries[i - 1].dwOffset)
            return false;
    return true;
}

}  // namespace

const char* DescribeReadError(ReadError error)
{
    switch (error) {
    case ReadError::None:
        return "no error";
    case ReadError::Truncated:
        return "the file ends inside a block";
    case ReadError::BadTablTag:
        return "the table directory does not start with TABL";
    case ReadError::BadTkeyTag:
        return "a key block does not start with TKEY";
    case ReadError::BadTdatTag:
        return "a text block does not start with TDAT";
    case ReadError::OffsetPastEnd:
        return "a table's offset points past the end of the file";
    case ReadError::TextOffsetOutside:
        return "a text offset lies outside its table's text data";
    case ReadError::RecordsOverlap:
        return "a table's record overlaps the directory or another record";
    case ReadError::ViceCityLayout:
        return "a Vice City GXT file; only San Andreas files can be opened";
    case ReadError::ThreeLayout:
        return "a III GXT file; only San Andreas files can be opened";
    case ReadError::WideCharacters:
        return "a GXT file of 16-bit characters, which is not supported";
    }
    return "unknown error";
}

// GXT_TABL

int GXT_TABL::Read(ByteFile& file, ReadFailure& why)
{
    GxtCursor in(file, why);
    return Read(in);
}

int GXT_TABL::Read(GxtCursor& in)
{
    if (!in.Tag(dwTag, kTagTABL, ReadError::BadTablTag) || !in.Word(dwSize) || !in.Room(dwSize))
        return 0;
    pEntry = std::vector<GXT_TABL_ENTRY>(dwSize / kTablEntrySize);
    extra = std::vector<uint8_t>(dwSize % kTablEntrySize);
    return in.Bytes(pEntry.data(), pEntry.size() * kTablEntrySize) && in.Bytes(extra.data(), extra.size());
}

// GXT_TKEY

int GXT_TKEY::Read(ByteFile& file, const char (&tableName)[kNameSize], ReadFailure& why)
{
    GxtCursor in(file, why);
    return Read(in, tableName);
}

int GXT_TKEY::Read(GxtCursor& in, const char (&tableName)[kNameSize])
{
    if (IsMainName(tableName))
        std::memcpy(szName, kMainName, sizeof szName);
    else if (!in.Bytes(szName, sizeof szName))
        return 0;
    if (!in.Tag(dwTag, kTagTKEY, ReadError::BadTkeyTag) || !in.Word(dwSize) || !in.Room(dwSize))
        return 0;
    // A resave reads every table into the same entries.
    pEntry.clear();
    pEntry.resize(dwSize / kTkeyEntrySize);
    extra = std::vector<uint8_t>(dwSize % kTkeyEntrySize);
    return in.Bytes(pEntry.data(), pEntry.size() * kTkeyEntrySize) && in.Bytes(extra.data(), extra.size());
}

// GXT_TDAT

int GXT_TDAT::Read(ByteFile& file, const GXT_TKEY& tkey, ReadFailure& why)
{
    GxtCursor in(file, why);
    return Read(in, tkey);
}

int GXT_TDAT::Read(GxtCursor& in, const GXT_TKEY& tkey)
{
    const uint64_t at = in.Position();
    nUnterminated = 0;
    if (!in.Tag(dwTag, kTagTDAT, ReadError::BadTdatTag) || !in.Word(dwSize) || !in.Room(dwSize))
        return 0;
    const KeyEntries& entries = tkey.pEntry;
    const size_t count = entries.size();
    auto outside = [&](size_t bad) {
        // The key block lies right in front of this block.
        return in.Fail(ReadError::TextOffsetOutside, at - tkey.extra.size() - kTkeyEntrySize * (count - bad));
    };

    // Texts stored in entry order (as this program writes them): the text data is
    // read straight into the pool and every text is a slice of it.
    if (OffsetsAscend(entries)) {
        char* data = aText.AssignData(dwSize, count);
        if (!in.Bytes(data, dwSize))
            return 0;
        const size_t bad = MeasureTexts(data, dwSize, entries.data(), count, aText.AddSlices(count), [](size_t) {});
        if (bad < count) {
            aText.RemoveAll();
            return outside(bad);
        }
        nUnterminated = CountUnterminated(data, dwSize, reinterpret_cast<const char*>(entries.data()), count);
        aText.SlicesFilled();
        return 1;
    }

    // Any other order: the data goes to a buffer reused from table to table, and each
    // text is copied out in entry order as soon as it is measured, while its bytes are
    // in the cache, so that the writer later sends the table out in one piece. Texts
    // that share bytes would take more room copied than the data does; then the pool
    // becomes a copy of the data after all.
    const char* data = in.Data(dwSize);
    if (!data)
        return 0;
    char* pool = aText.AssignData(dwSize, count);
    TextArray::Slice* slices = aText.AddSlices(count);
    const size_t room = size_t(dwSize) + 1;
    size_t packed = 0, copied = 0;
    const size_t bad = MeasureTexts(data, dwSize, entries.data(), count, slices, [&](size_t i) {
        TextArray::Slice& s = slices[i];
        if (copied != i || s.length >= room - packed)
            return;
        std::memcpy(pool + packed, data + s.offset, s.length);
        pool[packed + s.length] = 0;
        s.offset = uint32_t(packed);
        packed += size_t(s.length) + 1;
        ++copied;
    });
    if (bad < count) {
        aText.RemoveAll();
        return outside(bad);
    }
    nUnterminated = CountUnterminated(data, dwSize, reinterpret_cast<const char*>(entries.data()), count);
    if (copied == count) {
        aText.Truncate(packed);
    } else {
        for (size_t i = 0; i < copied; ++i)
            slices[i].offset = entries[i].dwOffset;  // the sweep may have left them alone
        aText.AdoptData(data, dwSize);
    }
    aText.SlicesFilled();
    return 1;
}

// GXT

int GXT::Read(ByteFile& file, const WarningSink& warn)
{
    m_failure = {};
    m_notes = {};
    try {
        if (ReadAll(file, warn))
            return 1;
    } catch (...) {
        Clear();
        throw;
    }
    Clear();
    return 0;
}

// A table set that failed to read holds nothing, so that no size in it promises
// more than it has.
void GXT::Clear()
{
    tabl = GXT_TABL();
    pTkey.clear();
    pTdat.clear();
    m_notes = {};
}

int GXT::ReadAll(ByteFile& file, const WarningSink& warn)
{
    // Not from a view of the file: the texts are copied into the table set all the
    // same, and copied from a view they took longer than from the system's read.
    GxtCursor in(file, m_failure);
    // A large file's pools come from one block of huge pages (twice the file is room
    // for them all but in files of tiny tables, whose rest the heap takes).
    std::optional<FileBufferArena> arena;
    if (in.Length() >= kArenaFrom)
        arena.emplace(size_t(std::min<uint64_t>(in.Length(), SIZE_MAX / 4)) * 2);
    pTkey.clear();
    pTdat.clear();
    return ReadRecords(in, warn, [&](size_t t) -> RecordKeys {
        if (t == 0) {
            pTkey = std::vector<GXT_TKEY>(TableCount());
            pTdat = std::vector<GXT_TDAT>(TableCount());
        }
        if (!pTkey[t].Read(in, tabl.pEntry[t].szName) || !pTdat[t].Read(in, pTkey[t]))
            return {};
        // An empty vector's data may be null.
        static const char kNone = 0;
        const KeyEntries& entries = pTkey[t].pEntry;
        return {entries.empty() ? &kNone : reinterpret_cast<const char*>(entries.data()), entries.size()};
    });
}
