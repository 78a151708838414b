// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/progress.h"

class GXT;

// The states of a file's entries that the GXT file cannot hold: the translator's mark
// (done, needs review) and comment. They live in a UTF-8 text file beside the
// translation, NAME.gxt.tekimo, keyed by table name and key, so that they hold across
// every save of the translation, which never changes its tables or keys.
//
// The file, line by line (each line ends with LF; a CR before it is ignored):
//
//   tekimo-states 1              the format and its version, always the first line
//   file NAME.gxt                the file name (no folder) of the GXT the states are for
//   [MAIN]                       a table, by name; the entry lines below are its own
//   $87AA5FA6 done               "確認済"
//   $87AA5FA6 comment TEXT       the translator's comment
//   $0000BEEF review             "要確認"
//   end                          the last line: a file without it was cut short
//
// Tables come in the GXT's order and entries in the table's order, each entry's
// lines together (mark, then comment), entries without a state left out, so that a
// change of one state is a change of one line. A value (a comment, a table name, the
// file name) is written as it is, except for "\\" as "\\\\", LF as "\\n", CR as "\\r",
// and any other control character below U+0020 (tab aside), DEL or byte that is not
// part of valid UTF-8 as "\\xHH": the file is valid UTF-8 and any comment comes back
// byte for byte.
//
// Kept as found (a CR before the LF included) and written back unchanged: a line of a field this version does not
// know (in the head, "WORD ...", or of an entry, "$KEY WORD ..."), and every line
// that cannot be used: of a table or key the GXT lacks, not valid UTF-8, malformed,
// a second mark or comment of one entry. These stay under the table line they came
// under, known tables' after its entries, unknown tables' after the known ones. The
// lines of a file that is no file of states, the last line of a cut file and lines
// behind the end line are never taken: they stay behind the end line.
namespace exchange {

using entrytext::EntryMark;

// A comment as the files of translation tools carry it (a PO translator comment, a
// CSV cell): its line breaks as they are, each line escaped as a value of the file of
// states is, so that any bytes come back. CommentFromFile undoes it; an escape it
// cannot read stays as it is.
std::string CommentForFile(std::string_view comment);
std::string CommentFromFile(std::string_view text);

// The name of the file of states beside a GXT file.
std::string StatesPath(std::string_view gxtPath);
// The file name of a path, which the file of states records: what follows the last
// '/' (or, on Windows, '\\').
std::string_view FileNameOf(std::string_view path);

// What the read of a file of states found wrong with it.
enum class StatesFault {
    NotStates,     // the first line is not "tekimo-states N": nothing of it was used
    Version,       // a version other than 1: what this version understands was used
    OtherFile,     // it names another GXT file (subject: the name it gives)
    NotUtf8,       // lines that are not valid UTF-8
    Cut,           // it ends without its "end" line (subject empty)
    UnknownTable,  // tables the GXT lacks (subject: the first one's name)
    UnknownKey,    // keys the GXT's table lacks (subject: the first one, "TABLE/$KEY")
    BadLine,       // lines of no form this version reads, or a second state of one entry
};

struct StatesDamage {
    StatesFault fault = StatesFault::BadLine;
    size_t line = 0;   // the first line found so, from 1 (0: the file as a whole)
    size_t lines = 0;  // how many lines were found so
    std::string subject;
    bool operator==(const StatesDamage&) const = default;
};

// A read's verdict: one entry for each kind of fault found, in the order above, so
// that the caller tells the user once, in its own words. The states read are usable
// whatever it says.
struct StatesReadResult {
    std::vector<StatesDamage> damage;
    size_t used = 0;  // state lines taken into the entries

    bool Damaged() const { return !damage.empty(); }
    const StatesDamage* Find(StatesFault fault) const;
};

// The damage in short English, for logs and the command line: "line 4: not valid
// UTF-8 (2 lines); line 9: cut short".
std::string DescribeStatesDamage(const StatesReadResult& result);

// The numbers of entries marked and commented, each table name and key once.
struct StatesCounts {
    size_t done = 0;
    size_t needsReview = 0;
    size_t comments = 0;
    bool operator==(const StatesCounts&) const = default;
};

// The states of one GXT file's entries, by table and entry index. Two entries with
// one table name and key (two tables of one name, or one key twice in a table)
// share one state, as the file keys them: setting either sets both.
class EntryStates {
public:
    // Empty states for the entries of gxt, which must keep its tables and keys for as
    // long as these are used (an edit of texts keeps them). Drops the kept lines.
    void Bind(const GXT& gxt);
    // No states and nothing kept: the whole file of states would say nothing.
    bool Empty() const;

    EntryMark Mark(size_t table, size_t entry) const;
    void SetMark(size_t table, size_t entry, EntryMark mark);
    // The marks of one table's entries, in entry order (for CountProgress).
    std::span<const EntryMark> Marks(size_t table) const;

    // Any bytes; empty for none.
    std::string_view Comment(size_t table, size_t entry) const;
    void SetComment(size_t table, size_t entry, std::string comment);

    StatesCounts Count() const;

    // Reads a file of states for the bound GXT, whose file name is gxtName, in place
    // of the states held. Never fails: what cannot be used is told in the result and
    // kept for Write.
    StatesReadResult Read(std::string_view bytes, std::string_view gxtName);
    // The file of states for the bound GXT under the name gxtName, kept lines included.
    std::string Write(std::string_view gxtName) const;

private:
    struct Index;
    struct Note {
        std::string comment;
        std::vector<std::string> fields;  // lines of fields this version does not know
    };
    struct KeptTable {
        std::string line;  // the table's line as found
        std::vector<std::string> lines;
    };

    uint32_t Flat(size_t table, size_t entry) const { return m_base[table] + static_cast<uint32_t>(entry); }
    uint32_t First(uint32_t flat) const;
    void SetMarkAt(uint32_t first, EntryMark mark);
    Index MakeIndex(std::vector<size_t>* firstTable, bool findTwins) const;
    // The tables of one name and the entries of one key, found when a state is first
    // set, read or written: an open without states does not wait for them.
    void FindTwins() const;
    void Clear();
    void ClearKept();

    const GXT* m_gxt = nullptr;
    std::vector<uint32_t> m_base;                // flat index of each table's first entry
    std::vector<EntryMark> m_marks;              // by flat index; twins hold the same mark
    std::unordered_map<uint32_t, Note> m_notes;  // by the flat index of the first of twins
    // Found by FindTwins, after which m_bTwinsFound.
    mutable bool m_bTwinsFound = false;
    mutable std::vector<size_t> m_firstTable;                             // by table: the first table of its name
    mutable std::unordered_map<uint32_t, uint32_t> m_firstOf;             // a later twin's flat index -> the first's
    mutable std::unordered_map<uint32_t, std::vector<uint32_t>> m_twins;  // the first -> its later twins
    std::vector<std::string> m_keptHead;                                  // in the head, after the file line
    std::unordered_map<size_t, std::vector<std::string>> m_keptOf;        // by the first table of a name
    std::vector<KeptTable> m_keptTables;  // tables the GXT lacks, or no table line at all
    std::vector<std::string> m_keptTail;  // behind the end line
};

// Reads the file of states at path into states (bound to its GXT, named gxtName).
// None when there is no file there; throws FileError for one that cannot be read (a
// folder, a FIFO or a device is refused at once, without waiting for a writer) and
// std::bad_alloc for one too large to hold.
std::optional<StatesReadResult> ReadStatesFile(const std::string& path, EntryStates& states, std::string_view gxtName);
// Writes states to path through the crash-safe writer (gxt/savefile.h): the old file
// stays whole unless every byte of the new one is in. Throws FileError.
void WriteStatesFile(const std::string& path, const EntryStates& states, std::string_view gxtName);

}  // namespace exchange
