// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gxt/bytefile.h"
#include "gxt/textarray.h"

// The four-letter tags, as the little-endian words their bytes form.
inline constexpr uint32_t kTagTABL = 0x4C424154;
inline constexpr uint32_t kTagTKEY = 0x59454B54;
inline constexpr uint32_t kTagTDAT = 0x54414454;
inline constexpr uint32_t kMagicSanAndreas = 0x00080004;

// Receives the reader's warnings (the unexpected leading word); the caller decides
// how to show them.
using WarningSink = std::function<void(const std::string& text)>;

// Why a read failed. GXT::Read returns 0 and keeps one of these; only the caller
// turns it into words for a user.
enum class ReadError {
    None,
    Truncated,          // the file ends inside a field or block
    BadTablTag,         // second word is not "TABL"
    BadTkeyTag,         // a key block's tag is not "TKEY"
    BadTdatTag,         // a text block's tag is not "TDAT"
    OffsetPastEnd,      // a directory offset points outside the file
    TextOffsetOutside,  // a key entry's text offset lies outside its table's text data
    RecordsOverlap,     // a record shares bytes with the directory or another table's record
    ViceCityLayout,     // "TABL" at offset 0: a file of the game before this one
    ThreeLayout,        // "TKEY" at offset 0: a file of the game before that
    WideCharacters,     // the leading word says 16 bits per character
};

struct ReadFailure {
    ReadError error = ReadError::None;
    int64_t table = -1;  // table index involved, or -1
    // File offset where the problem was found: the field or block that does not fit,
    // the bad tag, the key entry with the bad text offset, or (OffsetPastEnd,
    // RecordsOverlap) the record offset itself.
    uint64_t offset = 0;
};

// A short English description of a read error, for logs and the command line.
const char* DescribeReadError(ReadError error);

// What a successful read found that the file's own sizes do not say: where a save
// would drop bytes, or the game would read the file otherwise than it looks. The
// caller decides how to tell it.
struct ReadNotes {
    // The directory's size is not a whole number of entries and its extra bytes are
    // the start of a table's record, which is read at its offset as the game does.
    bool directoryRunsIntoRecord = false;
    // Bytes that neither the header, the directory nor any record covers, beyond up
    // to kPaddingSize zero bytes behind each; a save leaves them out.
    uint64_t uncoveredBytes = 0;
    // Tables whose keys are not in ascending unsigned order, which the game's binary
    // search cannot all find; in directory order.
    std::vector<size_t> unorderedTables;
};

// The zero bytes that the game's own files may have behind a record.
inline constexpr size_t kPaddingSize = 3;

// A table's name field, in the directory and in front of a key block.
inline constexpr size_t kNameSize = 8;

#pragma pack(push, 1)
struct GXT_TABL_ENTRY {
    char szName[kNameSize];
    uint32_t dwOffset;
};
struct GXT_TKEY_ENTRY {
    uint32_t dwOffset;
    uint32_t dwKey;
};
#pragma pack(pop)

// The sizes of the records as they lie in the file.
inline constexpr size_t kTablEntrySize = 12;   // a directory entry: name and record offset
inline constexpr size_t kTkeyEntrySize = 8;    // a key entry: text offset and key
inline constexpr size_t kBlockHeaderSize = 8;  // every block starts with its tag and its size
inline constexpr size_t kMagicSize = 4;        // the leading word
static_assert(sizeof(GXT_TABL_ENTRY) == kTablEntrySize);
static_assert(sizeof(GXT_TKEY_ENTRY) == kTkeyEntrySize);

using KeyEntries = std::vector<GXT_TKEY_ENTRY, FileBufferAllocator<GXT_TKEY_ENTRY, true>>;

class GxtCursor;    // the reader's bounded view of a byte file (gxtread.cpp)
class BlockWriter;  // the writer's way to a byte file (gxtwrite.cpp)

// The block readers are GXT::Read's steps; called on their own they check sizes
// against the end of the file only.
class GXT_TABL {
public:
    uint32_t dwTag = 0;
    uint32_t dwSize = 0;
    std::vector<GXT_TABL_ENTRY> pEntry;  // dwSize / kTablEntrySize whole entries
    std::vector<uint8_t> extra;          // the dwSize % kTablEntrySize bytes behind them, kept as read

    int Read(ByteFile& file, ReadFailure& why);
    void Write(ByteFile& file) const;

private:
    friend class GXT;
    int Read(GxtCursor& in);
    void Write(BlockWriter& out) const;
};

class GXT_TKEY {
public:
    char szName[kNameSize] = {};
    uint32_t dwTag = 0;
    uint32_t dwSize = 0;
    // dwSize / kTkeyEntrySize whole entries; as the texts' pool, a buffer of the reader's
    // (a resize leaves new entries unset).
    KeyEntries pEntry;
    std::vector<uint8_t> extra;  // the dwSize % kTkeyEntrySize bytes behind them, kept as read

    int Read(ByteFile& file, const char (&tableName)[kNameSize], ReadFailure& why);
    // Writes the name bytes when withName, then the key block.
    void Write(ByteFile& file, bool withName) const;

private:
    friend class GXT;
    int Read(GxtCursor& in, const char (&tableName)[kNameSize]);
    void Write(BlockWriter& out, bool withName) const;
};

class GXT_TDAT {
public:
    uint32_t dwTag = 0;
    uint32_t dwSize = 0;
    TextArray aText;
    size_t nUnterminated = 0;  // texts as read that ran to the end of the data without a zero

    // Reads the text block that follows tkey directly in the file. A text ends at
    // its first zero byte or at the end of the text data; an offset outside the
    // text data fails the read.
    int Read(ByteFile& file, const GXT_TKEY& tkey, ReadFailure& why);
    void Write(ByteFile& file) const;

private:
    friend class GXT;
    int Read(GxtCursor& in, const GXT_TKEY& tkey);
    void Write(BlockWriter& out) const;
};

// The name that a table's record does not repeat in front of its key block.
inline constexpr char kMainName[kNameSize] = {'M', 'A', 'I', 'N', 0, 0, 0, 0};

// True when a name field spells exactly "MAIN" (zero-terminated, case significant).
bool IsMainName(const char (&name)[kNameSize]);

class GXT {
public:
    uint32_t dwMagic = 0;
    GXT_TABL tabl;
    std::vector<GXT_TKEY> pTkey;
    std::vector<GXT_TDAT> pTdat;

    // Reads a whole file from the current position. Returns non-zero on success;
    // on failure returns 0, leaves no tables (only dwMagic as read) and
    // LastFailure() says why. Every size and offset is checked against the bytes
    // the file holds before anything is read or allocated, and no two records may
    // share bytes, so memory stays in proportion to the file. A leading word other
    // than kMagicSanAndreas goes to warn and reading goes on. FileError passes
    // through (leaving no tables either).
    int Read(ByteFile& file, const WarningSink& warn = {});
    // Writes the whole table set in one sequential pass, with every directory
    // offset set to where its record is written: table 0 right behind the
    // directory, records back to back, each with its name bytes unless its
    // directory name is "MAIN". Throws FileError(Write, "", EFBIG) before writing
    // anything when the file would not fit 32-bit offsets, std::logic_error when the
    // table set's sizes disagree with what it holds; other FileErrors pass through.
    void Write(ByteFile& file);
    // Lays out each table's texts back to back: key entry offsets and text block
    // sizes. Throws FileError(Write, "", EFBIG) when a table's texts exceed 32 bits.
    void UpdateTextOffsets();

    // What a resave found besides the read's notes.
    struct Resaved {
        ReadFailure failure;  // why the read failed; error None after a good read
        ReadNotes notes;
        uint32_t directorySize = 0;    // the directory's size as read
        size_t unterminatedTexts = 0;  // as UnterminatedTexts() would say after a Read
    };
    // Reads a whole file from in's current position, with every check and note of
    // Read, and writes it to out as Write would write what Read read, byte for byte,
    // holding only one table at a time. Returns 0 when the read fails (out then holds
    // part of a file, to be thrown away). The bytes of in must not change meanwhile:
    // a read that comes up short fails as a truncated file, and in's stamp is checked
    // again at the end where it has one (FileError(Read) "cannot read: the file changed while it
    // was read"). FileErrors of either file pass through; the write's as Write's.
    static int Resave(ByteFile& in, ByteFile& out, Resaved& result, const WarningSink& warn = {});

    const ReadFailure& LastFailure() const { return m_failure; }
    // What the last successful read noticed; empty after a failed one.
    const ReadNotes& Notes() const { return m_notes; }
    // The texts of the file as read that had no zero byte and so ran to the end of
    // their table's text data (each entry pointing into such a tail counts).
    size_t UnterminatedTexts() const;

    // The access rules of the table set, in one place.
    size_t TableCount() const { return tabl.dwSize / kTablEntrySize; }
    std::string TableName(size_t t) const;  // directory name up to its first zero, at most kNameSize bytes
    size_t EntryCount(size_t t) const { return pTkey[t].dwSize / kTkeyEntrySize; }
    uint32_t Key(size_t t, size_t i) const { return pTkey[t].pEntry[i].dwKey; }
    std::string_view Text(size_t t, size_t i) const { return pTdat[t].aText.GetAt(i); }
    void SetText(size_t t, size_t i, std::string_view text) { pTdat[t].aText.SetAt(i, text); }

private:
    int ReadAll(ByteFile& file, const WarningSink& warn);
    template <class ReadTable>
    int ReadRecords(GxtCursor& in, const WarningSink& warn, ReadTable&& readTable);
    uint64_t LayOutTexts(size_t t);
    void Clear();
    void CheckConsistent() const;

    ReadFailure m_failure;
    ReadNotes m_notes;
};
