// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/shown.h"

struct sqlite3;
struct sqlite3_stmt;

// The translation memory: what was translated once, kept in one SQLite database that
// the editor and tekimo-cli share (two running programs may use it at once: WAL, and
// a busy timeout before a locked database counts as a failure).
//
// Every failure of the database is a MemoryError that says what kind it is, so that
// the editor can tell the user once and go on editing without the memory, and the
// command line can exit with the reason. Nothing here holds a unit that is not on
// disk once a call returns.
namespace memory {

using entrytext::Mode;

enum class FaultKind {
    CannotOpen,  // no such folder, no permission to create the file
    Damaged,     // not a database, or a damaged one, or one of a newer schema
    Locked,      // another program held it for longer than the busy timeout
    Full,        // the disk (or the database's size limit) is full
    ReadOnly,    // the file or its folder may not be written
    Other,
};

class MemoryError : public std::runtime_error {
public:
    MemoryError(FaultKind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
    FaultKind kind() const { return m_kind; }

private:
    FaultKind m_kind;
};

// Where a unit came from: a GXT file's table and key, or an imported file (table and
// key empty when the file does not say).
struct Origin {
    std::string file;
    std::string table;
    std::string key;  // "$HHHHHHHH"
};

struct Unit {
    std::string original;  // the original's text in UTF-8, as the plain mode shows it
    std::string target;    // the translation in UTF-8, as its mode shows it
    // The translation's bytes as a GXT file stores them in mode; none for an imported
    // text that mode cannot store (kanji in the subtitle mode).
    std::optional<std::string> bytes;
    Mode mode = Mode::Plain;
    std::string language = "ja";  // the translation's language, as TMX names it
    Origin origin;
    int64_t when = 0;  // seconds since 1970-01-01 UTC
};

// A unit from the bytes of a GXT pair: the original's entry and the translation's.
Unit UnitFromBytes(std::string_view originalBytes, std::string_view translationBytes, Mode mode, Origin origin,
                   int64_t when);
// A unit from texts in UTF-8 (TMX, PO): bytes when mode can store target, converted
// as typed text is.
Unit UnitFromText(std::string original, std::string target, Mode mode, Origin origin, int64_t when);

// The present time as a unit's `when`.
int64_t Now();

struct Suggestion {
    Unit unit;
    int score = 0;  // 100 for an exact match; see Similarity
    bool exact = false;
    // What the entry would store in the mode asked for: the unit's bytes when it was
    // made in that mode, else its text converted as typed text is (full-width kana
    // made half-width in the subtitle mode).
    std::string bytes;
    // The characters of the unit's text that the mode asked for cannot store (kanji in
    // the subtitle mode, or what code page 932 lacks); a suggestion with any is shown,
    // not inserted.
    std::u32string unstorable;
    bool Insertable() const { return unstorable.empty(); }
};

class TranslationMemory {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kDefaultThreshold = 75;
    static constexpr size_t kDefaultLimit = 5;

    // Opens the database at path, made with its schema when there is none; throws
    // MemoryError. busyTimeoutMs: how long a lock held by another program is waited
    // for before a call fails as Locked.
    explicit TranslationMemory(const std::string& path, int busyTimeoutMs = 5000);
    ~TranslationMemory();
    TranslationMemory(const TranslationMemory&) = delete;
    TranslationMemory& operator=(const TranslationMemory&) = delete;

    // Stores units, all of them or none, in one transaction. A unit with the same
    // original, text and mode as one stored already replaces its origin and time.
    void Add(std::span<const Unit> units);
    void Add(const Unit& unit) { Add(std::span<const Unit>(&unit, 1)); }

    // Many units from a reader, all or none: add(unit) for each, then Commit. What
    // the destructor finds not committed is rolled back.
    class Batch {
    public:
        explicit Batch(TranslationMemory& memory);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Add(const Unit& unit);
        void Commit();
        size_t Count() const { return m_count; }

    private:
        TranslationMemory& m_memory;
        bool m_open = true;
        size_t m_count = 0;
    };

    // At most limit suggestions for an entry whose original is original (UTF-8):
    // first the units of that very original (newest first), then those of originals
    // of at least threshold percent similarity, best first. Near candidates come
    // from a trigram index, so an original of fewer than three characters has exact
    // matches only. mode: the mode the entry is edited in.
    std::vector<Suggestion> Suggest(std::string_view original, Mode mode, int threshold = kDefaultThreshold,
                                    size_t limit = kDefaultLimit);

    // The units of one original, newest first (what Suggest gives as exact matches).
    std::vector<Unit> Exact(std::string_view original, size_t limit = SIZE_MAX);

    size_t Count();
    // Every unit, oldest first, one at a time.
    void ForEach(const std::function<void(const Unit&)>& each);

    const std::string& Path() const { return m_path; }

private:
    struct Statements;
    void Begin();
    void CommitWrite();
    void Rollback();
    void Insert(const Unit& unit);
    std::vector<std::string> RarestTrigrams(std::string_view original);
    [[noreturn]] void Throw(int code, const char* doing) const;

    std::string m_path;
    sqlite3* m_db = nullptr;
    std::unique_ptr<Statements> m_statements;
    // How many new originals of the open batch hold each trigram, written at its commit.
    std::unordered_map<std::string, int64_t> m_pendingTrigrams;
};

// The suggestion a unit makes for an entry edited in mode.
Suggestion SuggestionOf(Unit unit, Mode mode, int score, bool exact);

}  // namespace memory
