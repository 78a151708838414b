// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange.h"
#include "exchange/states.h"
#include "gxt/gxt.h"
#include "text/keynames.h"
#include "text/shown.h"
#include "text/tokens.h"

// A table set to a PO or CSV file and such a file back to texts for its entries, as
// the editor and tekimo-cli do it. Import only says what to store: the caller applies
// the changes (the editor as one step it can undo).
namespace exchange {

struct ExportRequest {
    Format format = Format::Po;
    Mode mode = Mode::Plain;                     // how the translations are written
    const GXT* original = nullptr;               // none: no original
    const entrytext::KeyNames* names = nullptr;  // none: no names
    std::string project;                         // the file's name, for the header
    std::string date;                            // "YYYY-MM-DD HH:MM+ZZZZ"
    std::string generator;                       // "Tekimo VERSION"
    const EntryStates* states = nullptr;         // the entries' marks and comments; none: none
    bool wrap = true;                            // PO lines wrapped as gettext's tools wrap them
};

struct ExportCounts {
    size_t untranslated = 0, translated = 0, noOriginal = 0, named = 0;
};

// The header's date, "YYYY-MM-DD HH:MM+0000": now, or SOURCE_DATE_EPOCH for
// reproducible files.
std::string HeaderDate();
// The header's generator, "Tekimo VERSION".
std::string Generator();

// Every entry of gxt, tables in file order and entries in key order, to sink. The
// original's entry of a table is the one of the same table name and key.
ExportCounts ExportTables(const GXT& gxt, const ExportRequest& request, const Sink& sink);

// Entry `entry` of table `table` is to hold the bytes ImportResult::Bytes gives.
struct Change {
    uint32_t table = 0;
    uint32_t entry = 0;
    uint32_t line = 0;  // where the translation starts in the file

private:
    friend class Importer;
    friend struct ImportResult;
    uint32_t m_size = 0;
    uint64_t m_offset = 0;  // in the result's pool
};

// The states an entry of the file gives: a mark where it gives a translation (fuzzy:
// needs review; the original's text, or said done: done; else none), its comment where
// the format has a place for one.
struct StateImport {
    uint32_t table = 0;
    uint32_t entry = 0;
    std::optional<entrytext::EntryMark> mark;
    std::optional<std::string> comment;
};

struct ImportResult {
    ReadResult read;                  // when !read.ok nothing else counts: the file is not to be used
    std::vector<Change> changes;      // in the order the file gives them, each entry at most once
    std::vector<StateImport> states;  // in the same order, for the entries taken; the caller keeps those that differ
    std::vector<Problem> problems;    // by line
    size_t unchanged = 0;             // entries with no translation or the text they hold
    size_t skipped = 0;               // entries not taken: with a problem that is no warning

    std::string_view Bytes(const Change& change) const
    {
        return std::string_view(m_bytes).substr(change.m_offset, change.m_size);
    }
    size_t Errors() const;  // problems that are not warnings

private:
    friend class Importer;
    std::string m_bytes;  // every change's bytes, one after the other
};

// Takes the records of one file and matches them with gxt's entries by table name and
// key, never by text; each translation is made bytes as it arrives. gxt must outlive
// the importer and stay as it is until Finish.
class Importer {
public:
    // fileSize bounds the bytes the changes can take, which are reserved up front.
    Importer(const GXT& gxt, size_t fileSize = 0);
    void Add(const Record& record);
    ImportResult Finish(ReadResult read);

private:
    struct Table {
        std::vector<std::pair<uint32_t, uint32_t>> keys;  // (key, entry), by key
        size_t first = 0;                                 // index of its entry 0 among all entries
    };
    enum class Outcome : uint8_t { None, Changed, Unchanged, Skipped };

    void Report(size_t line, ProblemKind kind, std::string text, std::string subject, size_t entry = SIZE_MAX);
    // The entry's place among all entries, or SIZE_MAX after reporting why there is none.
    size_t Find(const Record& record, size_t& table, uint32_t& entry);
    Outcome Convert(const Record& record, size_t table, uint32_t entry, size_t index, uint32_t line);

    const GXT& m_gxt;
    std::vector<std::pair<std::string, size_t>> m_tableByName;  // by name
    // Where the last record was found: files list a table's entries in key order.
    size_t m_lastTable = SIZE_MAX;  // in m_tableByName
    size_t m_lastKey = 0;           // in that table's keys
    std::vector<Table> m_tables;
    std::vector<uint32_t> m_firstLine;   // per entry, 0: not seen yet
    std::vector<Outcome> m_outcome;      // per entry: what its first record did
    std::vector<size_t> m_problemEntry;  // per problem: the entry it is about, SIZE_MAX for none
    std::vector<bool> m_dropped;         // per entry: given twice, none of its records counts
    bool m_anyDropped = false;
    ImportResult m_result;

    // Scratch room reused from record to record.
    entrytext::Encoded m_encoded, m_originalEncoded;
    entrytext::TokenList m_tokens, m_originalTokens;
    entrytext::TokenDifference m_difference;
    std::string m_shown, m_shownUtf8;
};

// Reads a PO or CSV file and matches it with gxt's entries; gxt is not touched.
ImportResult ImportTables(const GXT& gxt, std::string_view file, Format format);

}  // namespace exchange
