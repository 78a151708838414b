// SPDX-License-Identifier: MIT

#include "memory/memory.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_set>

#include "memory/similarity.h"
#include "memory/sqlitelib.h"
#include "text/typed.h"

namespace memory {

namespace {

// Originals are kept once each, with their length in code points for the length
// filter, and indexed by trigrams for the near matches; units point at them.
constexpr const char* kSchema = R"(
CREATE TABLE original(
  id INTEGER PRIMARY KEY,
  text TEXT NOT NULL UNIQUE,
  length INTEGER NOT NULL);
CREATE INDEX original_length ON original(length);
CREATE VIRTUAL TABLE original_trigrams USING fts5(
  text, content='original', content_rowid='id', tokenize='trigram');
CREATE TRIGGER original_indexed AFTER INSERT ON original BEGIN
  INSERT INTO original_trigrams(rowid, text) VALUES (new.id, new.text);
END;
CREATE TABLE trigram(
  term TEXT PRIMARY KEY,
  docs INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE unit(
  id INTEGER PRIMARY KEY,
  original INTEGER NOT NULL REFERENCES original(id),
  target TEXT NOT NULL,
  bytes BLOB,
  mode INTEGER NOT NULL,
  language TEXT NOT NULL,
  file TEXT NOT NULL,
  tbl TEXT NOT NULL,
  key TEXT NOT NULL,
  changed INTEGER NOT NULL,
  UNIQUE(original, target, mode));
)";

// How many originals the trigram index hands on for scoring, best ranked first.
constexpr int kCandidates = 64;
// Which of an entry's trigrams the index is asked for: the rarest, at least
// kLeastTrigrams of them and more while the originals holding them stay under
// kTrigramPostings in all. A common trigram (" th") would make the index rank most of
// the memory, and adds little to which originals come first.
constexpr size_t kLeastTrigrams = 4;
// The sum counts an original once for each chosen trigram it holds, so it limits the index's work,
// not the number of different originals.
constexpr int64_t kTrigramPostings = 6000;

// SQLite's table: loaded by the first memory to open, before any call here.
const SqliteApi& Sql()
{
    return *SystemSqlite().Get();
}

std::string ShownUtf8(std::string_view bytes, Mode mode)
{
    std::string shown, utf8;
    entrytext::ToShownBytes(bytes, mode, shown);
    entrytext::AppendShownUtf8(shown, utf8);
    return utf8;
}

std::string_view Column(sqlite3_stmt* s, int i)
{
    // The view points into SQLite's current row and ends with the next step or reset, so whoever
    // keeps the text must copy it. NULL and a blob of length zero both come as a null pointer and
    // give an empty view.
    const auto* p = static_cast<const char*>(Sql().sqlite3_column_blob(s, i));
    return p ? std::string_view(p, size_t(Sql().sqlite3_column_bytes(s, i))) : std::string_view();
}

void Bind(sqlite3_stmt* s, int i, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer need not outlive this
    // call.
    Sql().sqlite3_bind_text(s, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// Resets a statement on every way out of its use, so that a failure leaves none busy.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : m_s(s) {}
    ~Use()
    {
        // A statement that has been stepped must be reset before it can be bound again, and one
        // left open would hold its read of the database.
        Sql().sqlite3_reset(m_s);
        Sql().sqlite3_clear_bindings(m_s);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* m_s;
};

// The distinct trigrams of a text (three code points each, ASCII letters in lower case
// as the index folds them); none for a text of fewer than three, or of invalid UTF-8.
std::vector<std::string> Trigrams(std::string_view utf8)
{
    std::vector<std::string> grams;
    std::vector<size_t> at;  // where each code point starts
    for (size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            at.push_back(i);
    // The end closes the last code point: "abcd" gives the offsets 0 to 4 and so the trigrams
    // "abc" and "bcd". Fewer than 4 offsets mean fewer than three code points.
    at.push_back(utf8.size());
    if (at.size() < 4 || CodePoints(utf8).size() != at.size() - 1)
        return grams;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i + 3 < at.size(); ++i) {
        std::string gram(utf8.substr(at[i], at[i + 3] - at[i]));
        // Bytes of multi-byte characters are all 0x80 or above, so this loop cannot change them.
        for (char& c : gram)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        // A repeated trigram is listed once ("aaaa" gives only "aaa"), so that Insert counts
        // originals holding a trigram, not its occurrences.
        if (seen.insert(gram).second)
            grams.push_back(std::move(gram));
    }
    return grams;
}

// The FTS5 query that finds originals holding any of the given trigrams.
std::string TrigramQuery(const std::vector<std::string>& grams)
{
    // Each trigram becomes a quoted FTS5 string, so that spaces and operators in it are taken as
    // text, and a quote inside is doubled: a"b and abc give "a""b" OR "abc". No trigrams give an
    // empty query, which Suggest takes as nothing to look for.
    std::string query;
    for (const std::string& gram : grams) {
        if (!query.empty())
            query += " OR ";
        query += '"';
        for (char c : gram) {
            if (c == '"')
                query += '"';
            query += c;
        }
        query += '"';
    }
    return query;
}

}  // namespace

std::string OriginalText(std::string_view originalBytes)
{
    // Originals are read as Plain whatever the mode of the translation, so both modes of one entry
    // meet under the same original text.
    return ShownUtf8(originalBytes, Mode::Plain);
}

Unit UnitFromBytes(std::string_view originalBytes, std::string_view translationBytes, Mode mode, Origin origin,
                   int64_t when)
{
    Unit unit;
    unit.original = OriginalText(originalBytes);
    unit.target = ShownUtf8(translationBytes, mode);
    // The exact bytes are kept beside the text, so that a suggestion in the same mode can give
    // them back without encoding anything.
    unit.bytes = std::string(translationBytes);
    unit.mode = mode;
    unit.origin = std::move(origin);
    unit.when = when;
    return unit;
}

Unit UnitFromText(std::string original, std::string target, Mode mode, Origin origin, int64_t when)
{
    Unit unit;
    entrytext::Encoded encoded;
    // Encoding comes before target is moved from below. A target that the mode cannot hold still
    // makes a unit, only without bytes; SuggestionOf then encodes the text when it is asked for.
    entrytext::Utf8ToFileBytes(target, mode, encoded);
    if (encoded.ok())
        unit.bytes = std::move(encoded.bytes);
    unit.original = std::move(original);
    unit.target = std::move(target);
    unit.mode = mode;
    unit.origin = std::move(origin);
    unit.when = when;
    return unit;
}

int64_t Now()
{
    // Whole seconds, so two units stamped within the same second tie, and Exact puts the one with
    // the higher id first.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Suggestion SuggestionOf(Unit unit, Mode mode, int score, bool exact)
{
    Suggestion s;
    s.score = score;
    s.exact = exact;
    // Stored bytes hold only for the mode they were made in. For the other mode, or without bytes,
    // the target is encoded anew and the characters refused are gathered in unstorable.
    if (unit.bytes && unit.mode == mode) {
        s.bytes = *unit.bytes;
    } else {
        entrytext::Encoded encoded;
        entrytext::Utf8ToFileBytes(unit.target, mode, encoded);
        for (const entrytext::CharAt& c : encoded.Refused())
            s.unstorable += c.ch;
        // The bytes are handed over only when no character was refused, so a translation with gaps
        // is not offered as a whole one.
        if (s.unstorable.empty())
            s.bytes = std::move(encoded.bytes);
    }
    s.unit = std::move(unit);
    return s;
}

// The prepared statements of one connection, compiled once in the constructor and then borrowed
// through Use. They are finalized before the connection is closed, since sqlite3_close_v2 would
// otherwise keep it alive until they were. Finalizing a null pointer does nothing, so a set that
// was only partly prepared can be dropped as well. A new statement must also be added to the
// destructor's list.
struct TranslationMemory::Statements {
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* findOriginal = nullptr;
    sqlite3_stmt* insertOriginal = nullptr;
    sqlite3_stmt* insertUnit = nullptr;
    sqlite3_stmt* unitsOf = nullptr;
    sqlite3_stmt* near = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* originals = nullptr;
    sqlite3_stmt* findTrigram = nullptr;
    sqlite3_stmt* addTrigram = nullptr;

    ~Statements()
    {
        for (sqlite3_stmt* s : {begin, commit, rollback, findOriginal, insertOriginal, insertUnit, unitsOf, near, count,
                                all, originals, findTrigram, addTrigram})
            Sql().sqlite3_finalize(s);
    }
};

namespace {

// ReadUnit takes these columns by position, 0 to 8, so the order here and the indexes there must
// change together. The unitsOf query adds u.id after them as column 9.
constexpr const char* kUnitColumns = "o.text, u.target, u.bytes, u.mode, u.language, u.file, u.tbl, u.key, u.changed";

Unit ReadUnit(sqlite3_stmt* s)
{
    Unit unit;
    unit.original = std::string(Column(s, 0));
    unit.target = std::string(Column(s, 1));
    // The type is asked because Column gives an empty view both for NULL (no bytes stored) and for
    // a translation of zero bytes.
    if (Sql().sqlite3_column_type(s, 2) != SQLITE_NULL)
        unit.bytes = std::string(Column(s, 2));
    // Insert writes 1 for Subtitle and 0 for Plain; any number but 1 reads as Plain.
    unit.mode = Sql().sqlite3_column_int(s, 3) == 1 ? Mode::Subtitle : Mode::Plain;
    unit.language = std::string(Column(s, 4));
    unit.origin = {std::string(Column(s, 5)), std::string(Column(s, 6)), std::string(Column(s, 7))};
    unit.when = Sql().sqlite3_column_int64(s, 8);
    return unit;
}

}  // namespace

// Ends in a throw on every path, so callers need nothing after it. The kind lets a caller tell the
// cases apart, and the message joins the file's path, what was being done and the cause.
void TranslationMemory::Throw(int code, const char* doing) const
{
    // An extended code carries its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xFF is 5, SQLITE_BUSY.
    const int primary = code & 0xFF;
    FaultKind kind = FaultKind::Other;
    // The connection's message is the more exact one but belongs to its latest call, so it is used
    // only if that call's code is the one reported; otherwise, or without a connection, the
    // general text for the code serves.
    std::string why =
        m_db && Sql().sqlite3_errcode(m_db) == code ? Sql().sqlite3_errmsg(m_db) : Sql().sqlite3_errstr(code);
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        kind = FaultKind::Locked;
        why = "locked by another program";
        break;
    case SQLITE_FULL:
        kind = FaultKind::Full;
        break;
    case SQLITE_IOERR:
        // A write past the largest file allowed fails as a full disk does.
        if (m_db && (Sql().sqlite3_system_errno(m_db) == ENOSPC || Sql().sqlite3_system_errno(m_db) == EFBIG)) {
            kind = FaultKind::Full;
            why = std::strerror(Sql().sqlite3_system_errno(m_db));
        }
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        kind = FaultKind::ReadOnly;
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        kind = FaultKind::Damaged;
        break;
    case SQLITE_CANTOPEN:
        kind = FaultKind::CannotOpen;
        break;
    default:
        break;
    }
    throw MemoryError(kind, m_path + ": " + doing + ": " + why);
}

TranslationMemory::TranslationMemory(const std::string& path, int busyTimeoutMs) : m_path(path)
{
    // The library has to be loaded first: even the destructor of Statements calls into it.
    LoadSqlite(SystemSqlite(), path);
    m_statements = std::make_unique<Statements>();
    const int opened = Sql().sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
        // A failed open can still leave a handle in m_db, so the throw happens inside the try,
        // whose handler closes it. The destructor does not run for a constructor that throws.
        if (opened != SQLITE_OK)
            Throw(opened, "cannot open the translation memory");
        Sql().sqlite3_extended_result_codes(m_db, 1);
        // Calls that meet another program's lock wait up to this long before they fail with
        // SQLITE_BUSY.
        Sql().sqlite3_busy_timeout(m_db, busyTimeoutMs);
        auto exec = [this](const char* sql, const char* doing) {
            if (const int rc = Sql().sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
                Throw(rc, doing);
        };
        auto version = [this] {
            sqlite3_stmt* s = nullptr;
            int rc = Sql().sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &s, nullptr);
            if (rc == SQLITE_OK)
                rc = Sql().sqlite3_step(s);
            // The value is read before the statement is finalized, and the statement is finalized
            // before any throw; -1 marks a failed read.
            const int v = rc == SQLITE_ROW ? Sql().sqlite3_column_int(s, 0) : -1;
            Sql().sqlite3_finalize(s);
            if (v < 0)
                Throw(rc, "cannot read the translation memory");
            return v;
        };
        version();  // a file that is no database fails here, before anything is written
        // SQLite opens a write-protected file read-only although READWRITE was asked for. The
        // switch to WAL would write to the file, so it is skipped there.
        if (!Sql().sqlite3_db_readonly(m_db, "main"))
            exec("PRAGMA journal_mode=WAL", "cannot switch the translation memory to WAL");
        // In WAL mode a commit is safe from a crash of the program without a sync to disk.
        exec("PRAGMA synchronous=NORMAL", "cannot set up the translation memory");
        // A new file has user_version 0. The tables and the version are written in one
        // transaction, so a failure part of the way leaves neither once the connection is closed.
        if (version() == 0) {
            // IMMEDIATE takes the write lock at once. Of two programs that open a new file
            // together, the second waits here, then finds the version set and commits without
            // creating anything.
            exec("BEGIN IMMEDIATE", "cannot create the translation memory");
            // Another program may have made the schema while this one waited for the lock.
            if (version() == 0) {
                exec(kSchema, "cannot create the translation memory");
                exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(),
                     "cannot create the translation memory");
            }
            exec("COMMIT", "cannot create the translation memory");
        }
        // Files of an older and of a newer schema are both refused, before any statement is
        // compiled against tables that may differ.
        if (const int v = version(); v != kSchemaVersion)
            throw MemoryError(FaultKind::Damaged, path + ": the translation memory has schema version " +
                                                      std::to_string(v) + ", this program knows " +
                                                      std::to_string(kSchemaVersion));
        // Compiling checks the SQL against the tables, so a missing table or column shows here and
        // not at the first search. The PERSISTENT flag tells SQLite that the statements will be
        // kept for long.
        auto prepare = [this](sqlite3_stmt*& s, const std::string& sql) {
            if (const int rc = Sql().sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                                        &s, nullptr);
                rc != SQLITE_OK)
                Throw(rc, "cannot read the translation memory");
        };
        Statements& st = *m_statements;
        prepare(st.begin, "BEGIN IMMEDIATE");
        prepare(st.commit, "COMMIT");
        prepare(st.rollback, "ROLLBACK");
        prepare(st.findOriginal, "SELECT id FROM original WHERE text = ?1");
        prepare(st.insertOriginal, "INSERT INTO original(text, length) VALUES (?1, ?2)");
        // A unit with the same original, target and mode as a stored one adds no row: it replaces
        // that row's bytes, language, origin and time, and the row keeps its id.
        prepare(st.insertUnit,
                "INSERT INTO unit(original, target, bytes, mode, language, file, tbl, key, changed) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(original, target, mode) DO UPDATE SET "
                "bytes = excluded.bytes, language = excluded.language, file = excluded.file, tbl = excluded.tbl, "
                "key = excluded.key, changed = excluded.changed");
        prepare(st.unitsOf, std::string("SELECT ") + kUnitColumns +
                                ", u.id FROM original o JOIN unit u ON u.original = o.id WHERE o.text = ?1");
        // ?4 leaves out the original that was asked for, whose units Suggest already has from
        // Exact. A better FTS5 rank is a lower number, so ascending order puts the best first and
        // LIMIT cuts off the worst.
        prepare(st.near, "SELECT o.text FROM original_trigrams t JOIN original o ON o.id = t.rowid "
                         "WHERE original_trigrams MATCH ?1 AND o.length BETWEEN ?2 AND ?3 AND o.text <> ?4 "
                         "ORDER BY t.rank LIMIT ?5");
        prepare(st.count, "SELECT count(*) FROM unit");
        prepare(st.findTrigram, "SELECT docs FROM trigram WHERE term = ?1");
        // Adds to a count already there: a trigram with 12 docs and 3 pending comes to 15.
        prepare(st.addTrigram, "INSERT INTO trigram(term, docs) VALUES (?1, ?2) "
                               "ON CONFLICT(term) DO UPDATE SET docs = docs + excluded.docs");
        prepare(st.originals, "SELECT text FROM original ORDER BY id");
        prepare(st.all, std::string("SELECT ") + kUnitColumns +
                            " FROM unit u JOIN original o ON o.id = u.original ORDER BY u.id");
    } catch (...) {
        m_statements.reset();
        Sql().sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

TranslationMemory::~TranslationMemory()
{
    m_statements.reset();
    Sql().sqlite3_close_v2(m_db);
}

// Takes the write lock at once, so a wait for another program comes before the first insert and
// not in the middle of a batch. SQLite refuses a BEGIN inside an open transaction, so a memory can
// have only one batch open at a time.
void TranslationMemory::Begin()
{
    m_pendingTrigrams.clear();
    Use use(m_statements->begin);
    if (const int rc = Sql().sqlite3_step(m_statements->begin); rc != SQLITE_DONE)
        Throw(rc, "cannot write to the translation memory");
}

void TranslationMemory::CommitWrite()
{
    // The trigrams' counts of a batch go in once each, not once per original.
    for (const auto& [term, docs] : m_pendingTrigrams) {
        sqlite3_stmt* s = m_statements->addTrigram;
        // Declared inside the loop so that the statement is reset and cleared after each trigram.
        Use use(s);
        Bind(s, 1, term);
        Sql().sqlite3_bind_int64(s, 2, docs);
        if (const int rc = Sql().sqlite3_step(s); rc != SQLITE_DONE)
            Throw(rc, "cannot write to the translation memory");
    }
    m_pendingTrigrams.clear();
    Use use(m_statements->commit);
    if (const int rc = Sql().sqlite3_step(m_statements->commit); rc != SQLITE_DONE)
        Throw(rc, "cannot write to the translation memory");
}

void TranslationMemory::Rollback()
{
    m_pendingTrigrams.clear();
    // Autocommit is on when no transaction is open, and a ROLLBACK would then be an error.
    if (Sql().sqlite3_get_autocommit(m_db))
        return;  // SQLite rolled back itself (a full disk, an I/O error)
    Use use(m_statements->rollback);
    // The result is not checked: this runs from the destructor of Batch, where a throw would end
    // the program.
    Sql().sqlite3_step(m_statements->rollback);
}

// Finds or adds the original, then adds or refreshes the unit that points at it. It belongs
// between Begin and CommitWrite, since the counts of new trigrams wait in m_pendingTrigrams until
// the commit.
void TranslationMemory::Insert(const Unit& unit)
{
    const Statements& st = *m_statements;
    // 0 means not found; the ids that SQLite assigns start at 1.
    sqlite3_int64 id = 0;
    {
        Use use(st.findOriginal);
        Bind(st.findOriginal, 1, unit.original);
        const int rc = Sql().sqlite3_step(st.findOriginal);
        if (rc == SQLITE_ROW)
            id = Sql().sqlite3_column_int64(st.findOriginal, 0);
        else if (rc != SQLITE_DONE)
            Throw(rc, "cannot write to the translation memory");
    }
    if (id == 0) {
        Use use(st.insertOriginal);
        Bind(st.insertOriginal, 1, unit.original);
        Sql().sqlite3_bind_int64(st.insertOriginal, 2, sqlite3_int64(CodePoints(unit.original).size()));
        if (const int rc = Sql().sqlite3_step(st.insertOriginal); rc != SQLITE_DONE)
            Throw(rc, "cannot write to the translation memory");
        // Read straight after the insert, as a later insert on this connection would change it.
        id = Sql().sqlite3_last_insert_rowid(m_db);
        // Only a new original is counted, so further units of the same original leave the docs
        // figures alone. The trigram index itself is filled by the schema's trigger.
        for (std::string& gram : Trigrams(unit.original))
            ++m_pendingTrigrams[std::move(gram)];
    }
    Use use(st.insertUnit);
    Sql().sqlite3_bind_int64(st.insertUnit, 1, id);
    Bind(st.insertUnit, 2, unit.target);
    // Without bytes, parameter 3 stays unbound and is stored as NULL, which works because Use
    // cleared what the unit before had bound.
    if (unit.bytes)
        Sql().sqlite3_bind_blob(st.insertUnit, 3, unit.bytes->data(), int(unit.bytes->size()), SQLITE_TRANSIENT);
    Sql().sqlite3_bind_int(st.insertUnit, 4, unit.mode == Mode::Subtitle ? 1 : 0);
    Bind(st.insertUnit, 5, unit.language);
    Bind(st.insertUnit, 6, unit.origin.file);
    Bind(st.insertUnit, 7, unit.origin.table);
    Bind(st.insertUnit, 8, unit.origin.key);
    Sql().sqlite3_bind_int64(st.insertUnit, 9, unit.when);
    if (const int rc = Sql().sqlite3_step(st.insertUnit); rc != SQLITE_DONE)
        Throw(rc, "cannot write to the translation memory");
}

void TranslationMemory::Add(std::span<const Unit> units)
{
    // All the units go in as one transaction: if one of them throws, the batch's destructor takes
    // back those before it.
    Batch batch(*this);
    for (const Unit& unit : units)
        batch.Add(unit);
    batch.Commit();
}

TranslationMemory::Batch::Batch(TranslationMemory& memory) : m_memory(memory)
{
    // If this throws, the Batch was never built, so its destructor does not run and no rollback is
    // tried.
    m_memory.Begin();
}

TranslationMemory::Batch::~Batch()
{
    // Still open means Commit was not reached or did not succeed.
    if (m_open)
        m_memory.Rollback();
}

void TranslationMemory::Batch::Add(const Unit& unit)
{
    m_memory.Insert(unit);
    // Counts the units taken in, including those that only refreshed a stored row.
    ++m_count;
}

void TranslationMemory::Batch::Commit()
{
    m_memory.CommitWrite();
    // Cleared only after the commit has succeeded; if CommitWrite throws, the destructor still
    // rolls back.
    m_open = false;
}

std::vector<Unit> TranslationMemory::Exact(std::string_view original, size_t limit)
{
    // Newest first, sorted here: SQLite would sort the one or two units an original
    // mostly has in a temporary b-tree, which costs more than finding them.
    struct Row {
        int64_t id;
        Unit unit;
    };
    std::vector<Row> rows;
    {
        sqlite3_stmt* s = m_statements->unitsOf;
        Use use(s);
        Bind(s, 1, original);
        int rc;
        // Column 9 is the u.id that follows the nine columns of ReadUnit.
        while ((rc = Sql().sqlite3_step(s)) == SQLITE_ROW)
            rows.push_back({Sql().sqlite3_column_int64(s, 9), ReadUnit(s)});
        if (rc != SQLITE_DONE)
            Throw(rc, "cannot read the translation memory");
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // The id settles equal times, the later row first, so the order is the same at every call.
        return a.unit.when != b.unit.when ? a.unit.when > b.unit.when : a.id > b.id;
    });
    std::vector<Unit> units;
    // limit may be far above the number of rows, and reserving for it could ask for too much
    // memory.
    units.reserve(std::min(limit, rows.size()));
    for (size_t i = 0; i < rows.size() && i < limit; ++i)
        units.push_back(std::move(rows[i].unit));
    return units;
}

std::vector<std::string> TranslationMemory::RarestTrigrams(std::string_view original)
{
    struct Counted {
        int64_t docs;
        std::string term;
    };
    std::vector<Counted> counted;
    sqlite3_stmt* s = m_statements->findTrigram;
    for (std::string& gram : Trigrams(original)) {
        // Each round needs its own Use, since the statement must be reset before the next trigram
        // is bound.
        Use use(s);
        Bind(s, 1, gram);
        const int rc = Sql().sqlite3_step(s);
        // A trigram without a row has no originals counted for it and is left out. If that goes
        // for all of them, the result is empty and Suggest ends with the exact matches.
        if (rc == SQLITE_ROW)
            counted.push_back({Sql().sqlite3_column_int64(s, 0), std::move(gram)});
        else if (rc != SQLITE_DONE)
            Throw(rc, "cannot read the translation memory");
    }
    // Equal counts stay in the order of the text, so the same text and counts give the same query.
    std::stable_sort(counted.begin(), counted.end(),
                     [](const Counted& a, const Counted& b) { return a.docs < b.docs; });
    std::vector<std::string> rarest;
    int64_t postings = 0;
    for (Counted& c : counted) {
        // With counts of 10, 20, 30, 40 and 7000, the first four are taken whatever they add up
        // to; the fifth would bring the sum from 100 to 7100, over the limit, and ends the choice.
        // As the counts ascend, no later one could fit either.
        if (rarest.size() >= kLeastTrigrams && postings + c.docs > kTrigramPostings)
            break;
        postings += c.docs;
        rarest.push_back(std::move(c.term));
    }
    return rarest;
}

// Gives the exact matches first, with score 100, then fills what is left of the limit with near
// ones. The trigram index picks the candidates, the similarity score decides which of them stay
// and in what order, and Exact fetches their units.
std::vector<Suggestion> TranslationMemory::Suggest(std::string_view original, Mode mode, int threshold, size_t limit)
{
    std::vector<Suggestion> out;
    if (limit == 0)
        return out;
    for (Unit& unit : Exact(original, limit))
        out.push_back(SuggestionOf(std::move(unit), mode, 100, true));
    const std::u32string text = CodePoints(original);
    // A threshold above 100 turns near matches off but still gives the exact ones.
    if (out.size() >= limit || threshold > 100)
        return out;
    const std::string query = TrigramQuery(RarestTrigrams(original));
    if (query.empty())
        return out;

    struct Near {
        int score;
        std::string original;
    };
    std::vector<Near> near;
    {
        sqlite3_stmt* s = m_statements->near;
        Use use(s);
        // The length test is part of the query, so originals of an unfit length are dropped before
        // LIMIT and take none of the candidates' places.
        const LengthRange lengths = LengthsReaching(text.size(), threshold);
        Bind(s, 1, query);
        Sql().sqlite3_bind_int64(s, 2, sqlite3_int64(lengths.min));
        // A max above INT64_MAX would turn negative in the cast, and BETWEEN would then match
        // nothing.
        Sql().sqlite3_bind_int64(s, 3, lengths.max > size_t(INT64_MAX) ? INT64_MAX : sqlite3_int64(lengths.max));
        Bind(s, 4, original);
        Sql().sqlite3_bind_int(s, 5, kCandidates);
        SimilarityTo similarity(text);
        int rc;
        while ((rc = Sql().sqlite3_step(s)) == SQLITE_ROW) {
            const std::string_view candidate = Column(s, 0);
            const int score = similarity(CodePoints(candidate), threshold);
            // The candidate's text is copied, as the view ends with the next step.
            if (score >= threshold)
                near.push_back({score, std::string(candidate)});
        }
        if (rc != SQLITE_DONE)
            Throw(rc, "cannot read the translation memory");
    }
    // Equal scores keep the order of the index's rank.
    std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.score > b.score; });
    for (const Near& n : near) {
        if (out.size() >= limit)
            break;
        // One original can bring several units, so each call gets only the room left: with a limit
        // of 5 and 3 found, at most 2 more.
        for (Unit& unit : Exact(n.original, limit - out.size()))
            out.push_back(SuggestionOf(std::move(unit), mode, n.score, false));
    }
    return out;
}

size_t TranslationMemory::Count()
{
    sqlite3_stmt* s = m_statements->count;
    Use use(s);
    const int rc = Sql().sqlite3_step(s);
    // count(*) gives a row even for an empty table, so anything else is a failure.
    if (rc != SQLITE_ROW)
        Throw(rc, "cannot read the translation memory");
    return size_t(Sql().sqlite3_column_int64(s, 0));
}

// Units are read one at a time, in the order of their ids, so the memory is not held in full. The
// callback must not call ForEach on the same memory, as both would step the same statement. If it
// throws, Use still resets the statement.
void TranslationMemory::ForEach(const std::function<void(const Unit&)>& each)
{
    sqlite3_stmt* s = m_statements->all;
    Use use(s);
    int rc;
    while ((rc = Sql().sqlite3_step(s)) == SQLITE_ROW)
        each(ReadUnit(s));
    if (rc != SQLITE_DONE)
        Throw(rc, "cannot read the translation memory");
}

void TranslationMemory::ForEachOriginal(const std::function<void(std::string_view original)>& each)
{
    sqlite3_stmt* s = m_statements->originals;
    Use use(s);
    int rc;
    // The view is good only during the callback, which must copy a text it wants to keep.
    while ((rc = Sql().sqlite3_step(s)) == SQLITE_ROW)
        each(Column(s, 0));
    if (rc != SQLITE_DONE)
        Throw(rc, "cannot read the translation memory");
}

}  // namespace memory
