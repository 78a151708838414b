#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the PO and CSV units share: entries as the formats carry them (all texts in
// UTF-8, as shown), the records a reader hands on, and the matching of records with
// the entries of the file they are imported into. Nothing here knows bytes of a GXT
// file: turning texts as shown into stored bytes is the caller's.
namespace exchange {

// How the translations in a file were written (the original is always plain).
enum class Mode { Plain, JapaneseSubtitles };
const char* ModeName(Mode mode);  // "plain", "japanese-subtitles"
std::optional<Mode> ModeNamed(std::string_view name);

enum class Status { Untranslated, Translated, NoOriginal };
const char* StatusName(Status status);  // "untranslated", "translated", "no-original"

// One entry on its way out. The views must stay valid for the call that takes it.
struct Entry {
    std::string_view table;                    // table name as shown
    std::string_view key;                      // the key as the list shows it, "$HHHHHHHH"
    std::string_view name;                     // the key's name, empty when none is known
    std::optional<std::string_view> original;  // the original's text as shown; none: the original lacks the key
    std::string_view text;                     // the text as shown in the file's mode
    Status status = Status::NoOriginal;
};

// What a writer puts in front of the entries.
struct Header {
    std::string project;    // the GXT file's name
    std::string date;       // "YYYY-MM-DD HH:MM+ZZZZ"
    std::string generator;  // "Tekimo VERSION"
    Mode mode = Mode::Plain;
    bool withOriginal = false;       // an original was given (else every entry's msgid is its own text)
    bool emptyTranslations = false;  // a template: every translation left empty
};

// Receives a writer's output in pieces.
using Sink = std::function<void(std::string_view bytes)>;

// A format's writer: entries go into a buffer that goes to the sink in large pieces.
class Writer {
public:
    explicit Writer(Sink sink) : m_sink(std::move(sink)) {}
    virtual ~Writer() = default;
    virtual void Add(const Entry& entry) = 0;
    // Hands the rest to the sink; call once, after the last Add.
    void Finish();

protected:
    void FlushIfLarge();
    std::string m_buffer;

private:
    Sink m_sink;
};

enum class Format { Po, Pot, Csv };
// The format a file name's suffix (".po", ".pot", ".csv", any case) asks for.
std::optional<Format> FormatOfPath(std::string_view path);
// The writer of a format; its first output goes to sink at Finish or once enough has piled up.
std::unique_ptr<Writer> MakeWriter(Format format, const Header& header, Sink sink);

// One entry as a reader found it. The views are valid during the call that hands it on.
struct Record {
    size_t line = 0;                           // where the entry starts, from 1
    size_t textLine = 0;                       // where its translation starts
    bool identified = false;                   // table and key were given in the expected form
    std::string why;                           // when not: what is wrong with them
    std::string_view table;                    // when identified
    std::string_view key;                      // when identified: "$" and eight hex digits as given
    std::string_view text;                     // the translation; empty: change nothing
    std::optional<std::string_view> original;  // the original it was made from, when the file says
    bool fuzzy = false;
};
using RecordSink = std::function<void(const Record& record)>;

// A reader's verdict on the file as a whole. A file that fails is to be left
// unused entirely, whatever records went out before the failure.
struct ReadResult {
    bool ok = false;
    size_t line = 0;    // where it failed
    std::string error;  // why
    Mode mode = Mode::Plain;
};

enum class ProblemKind {
    BadIdentity,  // a missing or malformed context or key
    UnknownTable,
    UnknownKey,
    GivenTwice,   // the same table and key in more than one entry: all of them skipped
    CannotStore,  // the text holds characters the file cannot store
    Tokens,       // the text's tokens differ from the original's (a warning)
};
const char* ProblemKindName(ProblemKind kind);
inline bool IsWarning(ProblemKind kind)
{
    return kind == ProblemKind::Tokens;
}

struct Problem {
    size_t line = 0;
    ProblemKind kind = ProblemKind::BadIdentity;
    std::string text;
};

// A translation to store, by its place in the target file; its texts are kept by
// the plan (ImportPlan::Text, ImportPlan::Original).
struct Change {
    uint32_t table = 0;
    uint32_t entry = 0;
    uint32_t line = 0;  // where the translation starts

private:
    friend struct ImportPlan;
    bool m_hasOriginal = false;
    uint64_t m_offset = 0;  // of the text in the plan's pool, the original behind it
    uint32_t m_textSize = 0;
    uint32_t m_originalSize = 0;
};

struct ImportPlan {
    std::vector<Change> changes;    // in the order the file gives them
    std::vector<Problem> problems;  // by line
    size_t unchanged = 0;           // entries with no translation
    size_t skipped = 0;             // entries not taken: fuzzy, or with a problem

    std::string_view Text(const Change& change) const  // as shown, in the file's mode
    {
        return std::string_view(m_texts).substr(change.m_offset, change.m_textSize);
    }
    std::optional<std::string_view> Original(const Change& change) const  // as the file gives it
    {
        if (!change.m_hasOriginal)
            return std::nullopt;
        return std::string_view(m_texts).substr(change.m_offset + change.m_textSize, change.m_originalSize);
    }
    // Appends a change; one pool holds every text, so that a million changes are not a million allocations.
    void Add(Change change, std::string_view text, std::optional<std::string_view> original);
    // Room for what a file of that size and a target of that many entries can give, so
    // that nothing is copied as it grows; room unused costs no memory.
    void Reserve(size_t fileSize, size_t entries);

private:
    std::string m_texts;
};

// The tables of the file imported into: names as shown, keys in entry order.
struct TargetTable {
    std::string name;
    std::vector<uint32_t> keys;
};

// Takes the records of one file and matches them with the target's entries by
// table and key, never by text.
class Matcher {
public:
    // fileSize: the size of the file read, which bounds what the plan holds.
    Matcher(const std::vector<TargetTable>& target, bool takeFuzzy, size_t fileSize = 0);
    void Add(const Record& record);
    ImportPlan Finish();

private:
    struct Table {
        std::vector<std::pair<uint32_t, uint32_t>> keys;  // (key, entry), by key
        size_t first = 0;                                 // index of its entry 0 among all entries
    };
    enum class Outcome : uint8_t { None, Changed, Unchanged, Skipped };

    void Report(size_t line, ProblemKind kind, std::string text);

    std::vector<std::pair<std::string, size_t>> m_tableByName;  // by name
    // Where the last record was found: files list a table's entries in key order.
    size_t m_lastTable = SIZE_MAX;  // in m_tableByName
    size_t m_lastKey = 0;           // in that table's keys
    std::vector<Table> m_tables;
    std::vector<uint32_t> m_firstLine;  // per entry of the target, 0: not seen yet
    std::vector<Outcome> m_outcome;     // per entry: what its first record did
    std::vector<uint32_t> m_change;     // per entry, when Changed: index in m_plan.changes
    std::vector<bool> m_dropped;        // per change: given twice after all
    bool m_takeFuzzy;
    ImportPlan m_plan;
};

// "$" and eight hexadecimal digits (either case) to the key.
std::optional<uint32_t> ParseKey(std::string_view text);

// The offset of the first of the given bytes in text from `from` on, or npos
// (string_view::find_first_of asks memchr once for every byte it passes).
size_t FindAnyOf(std::string_view text, size_t from, std::string_view bytes);

// The offset of the first byte that is not part of valid UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF), or npos.
size_t FindInvalidUtf8(std::string_view text);

}  // namespace exchange
