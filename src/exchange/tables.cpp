// SPDX-License-Identifier: MIT

#include "exchange/tables.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numeric>

#include "exchange/csv.h"
#include "exchange/po.h"
#include "text/key.h"
#include "text/utf8.h"

namespace exchange {
namespace {

// Looks up the original's texts by table name and key.
class OriginalIndex {
public:
    // Table names are kept as raw file bytes and sorted, so Select can search them in binary. The
    // stable sort leaves tables of one name in file order. Without an original the list stays
    // empty, so Select matches nothing, Find returns null for every key, and m_gxt is never
    // dereferenced.
    explicit OriginalIndex(const GXT* original) : m_gxt(original)
    {
        if (!original)
            return;
        for (size_t t = 0; t < original->TableCount(); ++t)
            m_tables.emplace_back(original->TableName(t), t);
        std::stable_sort(m_tables.begin(), m_tables.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Prepares Find for the table of that name.
    void Select(const std::string& name)
    {
        // Cleared before the name is looked up, so that Find after an unmatched name cannot answer
        // from the previously selected table.
        m_keys.clear();
        m_table = SIZE_MAX;
        auto it = std::lower_bound(m_tables.begin(), m_tables.end(), name,
                                   [](const auto& a, const std::string& n) { return a.first < n; });
        if (it == m_tables.end() || it->first != name)
            return;
        m_table = it->second;
        for (size_t i = 0; i < m_gxt->EntryCount(m_table); ++i)
            m_keys.emplace_back(m_gxt->Key(m_table, i), i);
        // Stable, so a key held twice keeps its table order and the lower_bound in Find lands on
        // the first of the two.
        std::stable_sort(m_keys.begin(), m_keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Searches the selected table only, so Select must come first. The pointer refers to m_text,
    // which the next successful Find overwrites: use the text before looking up another key.
    const std::string_view* Find(uint32_t key)
    {
        auto it =
            std::lower_bound(m_keys.begin(), m_keys.end(), key, [](const auto& a, uint32_t k) { return a.first < k; });
        if (it == m_keys.end() || it->first != key)
            return nullptr;
        m_text = m_gxt->Text(m_table, it->second);
        return &m_text;
    }

private:
    const GXT* m_gxt;
    std::vector<std::pair<std::string, size_t>> m_tables;
    std::vector<std::pair<uint32_t, size_t>> m_keys;
    size_t m_table = SIZE_MAX;
    std::string_view m_text;
};

// File bytes as shown in the mode, in UTF-8, into utf8; shown is scratch room.
void ShowUtf8(std::string_view bytes, Mode mode, std::string& shown, std::string& utf8)
{
    // Two steps: file bytes to the mode's shown bytes, then those to UTF-8. The second step
    // appends, hence the clear between them.
    entrytext::ToShownBytes(bytes, mode, shown);
    utf8.clear();
    entrytext::AppendShownUtf8(shown, utf8);
}

// The UTF-8 character that starts at offset i of valid UTF-8.
std::string_view CharAt(std::string_view utf8, size_t i)
{
    // The lead byte alone gives the length, for example 0xE3 gives 3 bytes. This holds only if i
    // is at the start of a character, not at a continuation byte.
    const auto lead = static_cast<unsigned char>(utf8[i]);
    return utf8.substr(i, lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
}

// Each of the characters, once, quoted; controls by their code.
std::string NameCharacters(std::string_view utf8, const std::vector<entrytext::CharAt>& chars)
{
    // Repeats are dropped by code point, in order of first appearance. A control such as 0x1B is
    // written as "U+001B", its two hex digits taken from the high and low four bits; other
    // characters are copied from utf8 at their recorded index.
    std::string names;
    std::vector<char32_t> named;
    for (const entrytext::CharAt& c : chars) {
        if (std::find(named.begin(), named.end(), c.ch) != named.end())
            continue;
        named.push_back(c.ch);
        if (!names.empty())
            names += ", ";
        names += '"';
        if (c.ch < 0x20) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            names += "U+00";
            names += kHex[c.ch >> 4];
            names += kHex[c.ch & 0xF];
        } else {
            names += CharAt(utf8, c.index);
        }
        names += '"';
    }
    return names;
}

// Caps instead of wrapping. A line number of 4294967296 cut to 32 bits would become 0, which
// m_firstLine reads as "not seen yet".
uint32_t Clamped(size_t n)
{
    return static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX));
}

}  // namespace

std::string HeaderDate()
{
    std::time_t now = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long value = std::strtoll(epoch, &end, 10);
        // The variable replaces the clock only if it is a number to its very end: an empty value
        // or "12x" leaves the current time in place.
        if (end != epoch && *end == '\0')
            now = static_cast<std::time_t>(value);
    }
    using namespace std::chrono;
    const sys_seconds at{seconds(now)};
    // Floored, not truncated, so the time of day is never negative even before 1970: -1 gives
    // 1969-12-31 23:59. Seconds are dropped, and the offset is always +0000 because sys_time
    // counts in UTC.
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d+0000", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()));
    return text;
}

std::string Generator()
{
    return std::string("Tekimo ") + TEKIMO_VERSION;
}

// Walks the tables in the GXT's order and the entries of each by ascending key, handing the writer
// one Entry at a time. Names, states and the original are optional parts of the request; without
// an original every entry counts as NoOriginal. The string buffers are declared outside the loops
// so that their storage is reused from entry to entry.
ExportCounts ExportTables(const GXT& gxt, const ExportRequest& request, const Sink& sink)
{
    Header header;
    header.project = request.project;
    header.date = request.date;
    header.generator = request.generator;
    header.mode = request.mode;
    header.withOriginal = request.original != nullptr;
    header.wrap = request.wrap;
    const std::unique_ptr<Writer> writer = MakeWriter(request.format, header, sink);

    ExportCounts counts;
    OriginalIndex original(request.original);
    std::string table, key, text, source, originalText, shown;
    std::vector<size_t> order;
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        const std::string name = gxt.TableName(t);
        ShowUtf8(name, Mode::Plain, shown, table);
        // Takes the raw name, not the UTF-8 in table, because the index is sorted by the
        // original's raw name bytes.
        original.Select(name);
        order.resize(gxt.EntryCount(t));
        std::iota(order.begin(), order.end(), size_t(0));
        // Only the indices are sorted, so i remains the entry's own index in the GXT, which Text,
        // Mark and Comment need. Equal keys stay in table order.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return gxt.Key(t, a) < gxt.Key(t, b); });
        for (size_t i : order) {
            const uint32_t k = gxt.Key(t, i);
            const std::string_view bytes = gxt.Text(t, i);
            key.clear();
            entrytext::AppendKey(key, k);
            ShowUtf8(bytes, request.mode, shown, text);
            Entry entry;
            // A source text is as the 原文 column shows it, whatever the translations' mode.
            if (request.mode == Mode::Plain) {
                entry.source = text;
            } else {
                ShowUtf8(bytes, Mode::Plain, shown, source);
                entry.source = source;
            }
            entry.table = table;
            entry.key = key;
            if (request.names)
                entry.name = request.names->NameOf(k);
            counts.named += !entry.name.empty();
            entry.text = text;
            if (request.states) {
                entry.mark = request.states->Mark(t, i);
                entry.comment = request.states->Comment(t, i);
            }
            if (const std::string_view* from = original.Find(k)) {
                ShowUtf8(*from, Mode::Plain, shown, originalText);
                entry.original = originalText;
                // Compared as raw file bytes, not as shown text, so two texts that merely look the
                // same in a mode still count as translated.
                entry.status = *from == bytes ? Status::Untranslated : Status::Translated;
                ++(entry.status == Status::Untranslated ? counts.untranslated : counts.translated);
            } else {
                entry.status = Status::NoOriginal;
                ++counts.noOriginal;
            }
            writer->Add(entry);
        }
    }
    // Called once after the last entry, also when the GXT has no entries at all.
    writer->Finish();
    return counts;
}

size_t ImportResult::Errors() const
{
    return static_cast<size_t>(
        std::count_if(problems.begin(), problems.end(), [](const Problem& p) { return !IsWarning(p.kind); }));
}

// Builds the lookup that Find uses: table names as UTF-8, sorted, and each table's keys sorted
// with their entry index. Every entry also gets one flat index across all tables, which
// m_firstLine, m_outcome and m_dropped share.
Importer::Importer(const GXT& gxt, size_t fileSize) : m_gxt(gxt)
{
    size_t entries = 0;
    std::string shown;
    m_tables.resize(gxt.TableCount());
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        // A name given twice in the target: the first table answers to it.
        std::string name;
        ShowUtf8(gxt.TableName(t), Mode::Plain, shown, name);
        m_tableByName.emplace_back(std::move(name), t);
        Table& table = m_tables[t];
        // The flat index of the table's first entry. With tables of 3 and 2 entries, first is 0
        // and 3, so entry 1 of the second table has flat index 4.
        table.first = entries;
        const size_t count = gxt.EntryCount(t);
        table.keys.reserve(count);
        for (size_t i = 0; i < count; ++i)
            table.keys.emplace_back(gxt.Key(t, i), static_cast<uint32_t>(i));
        // Files keep their keys in order; a table that does not is sorted here.
        auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(table.keys.begin(), table.keys.end(), byKey))
            std::stable_sort(table.keys.begin(), table.keys.end(), byKey);
        entries += count;
    }
    std::stable_sort(m_tableByName.begin(), m_tableByName.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A change's bytes are at most its UTF-8 text's: a file's size bounds them all.
    m_result.m_bytes.reserve(fileSize);
    // Zero stands for an entry no record has named yet, which Add tests to find repeats.
    m_firstLine.assign(entries, 0);
    m_outcome.assign(entries, Outcome::None);
    m_dropped.assign(entries, false);
}

// Problems and m_problemEntry grow in step, one entry index for each problem, and Finish reads
// them by the same position. Add problems only through here.
void Importer::Report(size_t line, ProblemKind kind, std::string text, std::string subject, size_t entry)
{
    m_result.problems.push_back({line, kind, std::move(text), std::move(subject)});
    m_problemEntry.push_back(entry);
}

// Returns the entry's flat index and sets tableIndex and entry, or reports why the record matches
// nothing and returns SIZE_MAX, when the two outputs must not be used.
size_t Importer::Find(const Record& record, size_t& tableIndex, uint32_t& entry)
{
    if (!record.identified) {
        Report(record.line, ProblemKind::BadIdentity, record.why, {});
        return SIZE_MAX;
    }
    const std::optional<uint32_t> key = ParseFileKey(record.key);
    if (!key) {
        Report(record.line, ProblemKind::BadIdentity, "bad key \"" + std::string(record.key) + "\"",
               std::string(record.key));
        return SIZE_MAX;
    }
    // The table found last is tried first, since records of one table usually follow each other.
    // m_lastTable is a position in the sorted m_tableByName, not a table index; m_tableByName's
    // second member turns it into one.
    if (m_lastTable == SIZE_MAX || m_tableByName[m_lastTable].first != record.table) {
        auto named = std::lower_bound(m_tableByName.begin(), m_tableByName.end(), record.table,
                                      [](const auto& a, std::string_view name) { return a.first < name; });
        if (named == m_tableByName.end() || named->first != record.table) {
            Report(record.line, ProblemKind::UnknownTable, "no table \"" + std::string(record.table) + "\"",
                   std::string(record.table));
            return SIZE_MAX;
        }
        m_lastTable = static_cast<size_t>(named - m_tableByName.begin());
        m_lastKey = 0;
    }
    tableIndex = m_tableByName[m_lastTable].second;
    const Table& table = m_tables[tableIndex];
    // Tries the key right after the last match before the binary search, so a file in key order
    // needs no search for most records: after position 4, position 5 is tested first. The min
    // keeps the guess within the array, at worst at its end. Where a table holds a key twice, this
    // step can also reach the later one, which lower_bound alone would not.
    auto found = table.keys.begin() + static_cast<ptrdiff_t>(std::min(m_lastKey + 1, table.keys.size()));
    if (found == table.keys.end() || found->first != *key)
        found = std::lower_bound(table.keys.begin(), table.keys.end(), *key,
                                 [](const auto& a, uint32_t k) { return a.first < k; });
    if (found == table.keys.end() || found->first != *key) {
        Report(record.line, ProblemKind::UnknownKey,
               "no key " + std::string(record.key) + " in table \"" + std::string(record.table) + "\"",
               std::string(record.table) + '/' + std::string(record.key));
        return SIZE_MAX;
    }
    m_lastKey = static_cast<size_t>(found - table.keys.begin());
    entry = found->second;
    return table.first + found->second;
}

// Takes one record: finds its entry, handles a repeat, then has Convert turn the text into a
// change and collects the comment and mark as a state. What was already collected for an entry
// repeated later stays in the result until Finish removes it.
void Importer::Add(const Record& record)
{
    size_t tableIndex = 0;
    uint32_t entry = 0;
    const size_t index = Find(record, tableIndex, entry);
    if (index == SIZE_MAX) {
        ++m_result.skipped;
        return;
    }

    if (m_firstLine[index] != 0) {
        const std::string identity = std::string(record.table) + '/' + std::string(record.key);
        // Neither occurrence is taken: which one is meant cannot be told.
        const size_t first = m_firstLine[index];
        // Moves the first occurrence over to the skipped count. One already skipped was counted
        // then, and None means an earlier repeat has done this. An entry given three times, first
        // with a changed text, thus adds 1 + 1 at the second record and 1 at the third: three
        // skipped.
        switch (m_outcome[index]) {
        case Outcome::Changed:
            ++m_result.skipped;
            break;
        case Outcome::Unchanged:
            --m_result.unchanged;
            ++m_result.skipped;
            break;
        case Outcome::Skipped:
        case Outcome::None:
            break;
        }
        if (m_outcome[index] != Outcome::None)
            Report(first, ProblemKind::GivenTwice,
                   identity + " given again at line " + std::to_string(record.line) + "; both skipped", identity);
        m_outcome[index] = Outcome::None;  // reported once for the first occurrence
        m_dropped[index] = true;
        m_anyDropped = true;
        ++m_result.skipped;
        Report(record.line, ProblemKind::GivenTwice,
               identity + " given twice (first at line " + std::to_string(first) + "); both skipped", identity);
        return;
    }
    m_firstLine[index] = Clamped(record.line);

    StateImport state;
    state.table = static_cast<uint32_t>(tableIndex);
    state.entry = entry;
    if (record.comment)
        state.comment = CommentFromFile(*record.comment);
    // An empty text leaves the entry's text alone and never blanks it. Its mark is not taken
    // either, but a comment still is.
    if (record.text.empty()) {
        m_outcome[index] = Outcome::Unchanged;
        ++m_result.unchanged;
        if (state.comment)
            m_result.states.push_back(std::move(state));
        return;
    }
    // A textLine of 0 means the record gives no separate line for its text, so the record's own
    // line is reported.
    const uint32_t line = Clamped(record.textLine != 0 ? record.textLine : record.line);
    const Outcome outcome = Convert(record, tableIndex, entry, index, line);
    m_outcome[index] = outcome;
    if (outcome == Outcome::Unchanged)
        ++m_result.unchanged;
    else if (outcome == Outcome::Skipped)
        ++m_result.skipped;
    // A text that cannot be stored brings neither its mark nor its comment along.
    if (outcome == Outcome::Skipped)
        return;
    // Done as it stands: the file's translation is the original's text.
    bool asOriginal = false;
    // Relies on m_encoded as Convert left it for this same record, so no other conversion into it
    // may come between. A text matched only by its shown form may have failed to convert, which is
    // why ok is asked again.
    if (!record.fuzzy && !record.done && record.original && m_encoded.ok()) {
        entrytext::Utf8ToFileBytes(*record.original, Mode::Plain, m_originalEncoded);
        asOriginal = m_originalEncoded.ok() && m_originalEncoded.bytes == m_encoded.bytes;
    }
    // Fuzzy wins over done when a record carries both. A state with mark None is still added.
    state.mark = record.fuzzy                ? entrytext::EntryMark::NeedsReview
                 : record.done || asOriginal ? entrytext::EntryMark::Done
                                             : entrytext::EntryMark::None;
    m_result.states.push_back(std::move(state));
}

// Turns the record's text into file bytes and compares them with the entry's present text. Returns
// Unchanged without a report, Skipped with one, or Changed after appending a change; warnings
// about enlarged kana or tokens do not stop the change.
Importer::Outcome Importer::Convert(const Record& record, size_t table, uint32_t entry, size_t index, uint32_t line)
{
    const Mode mode = record.mode;
    const std::string_view current = m_gxt.Text(table, entry);
    entrytext::Utf8ToFileBytes(record.text, mode, m_encoded);
    const bool storable = m_encoded.ok();
    if (storable && m_encoded.bytes == current)
        return Outcome::Unchanged;
    // A text shown as it was exported is left alone, even where its shown form would
    // not give its bytes back.
    if (!storable || !entrytext::ShowsLosslessly(current, mode)) {
        ShowUtf8(current, mode, m_shown, m_shownUtf8);
        if (m_shownUtf8 == record.text)
            return Outcome::Unchanged;
    }
    if (!storable) {
        std::string named = NameCharacters(record.text, m_encoded.Refused());
        Report(line, ProblemKind::CannotStore, "cannot be stored: " + named, named, index);
        return Outcome::Skipped;
    }
    if (!m_encoded.enlarged.empty()) {
        std::string pairs;
        for (const entrytext::Enlarged& e : m_encoded.enlarged) {
            if (!pairs.empty())
                pairs += ' ';
            entrytext::AppendUtf8(e.from, pairs);
            pairs += "\xE2\x86\x92";  // →
            entrytext::AppendUtf8(e.to, pairs);
        }
        Report(line, ProblemKind::Enlarged, "small kana stored large: " + pairs, pairs, index);
    }
    if (record.original) {
        entrytext::Utf8ToFileBytes(*record.original, Mode::Plain, m_originalEncoded);
        if (m_originalEncoded.ok()) {
            entrytext::ParseTokens(m_originalEncoded.bytes, m_originalTokens);
            entrytext::ParseTokens(m_encoded.bytes, m_tokens);
            entrytext::CompareTokens(m_originalTokens, m_tokens, m_difference);
            // A lone ~ is reported only if the original parses without any fault, so that a
            // translation is not blamed for what its original already has.
            const bool unpaired = m_originalTokens.faults.empty() && !m_tokens.faults.empty() &&
                                  std::any_of(m_tokens.faults.begin(), m_tokens.faults.end(), [](const auto& f) {
                                      return f.kind == entrytext::TokenFault::UnpairedTilde;
                                  });
            if (!m_difference.empty() || unpaired) {
                std::string text = "tokens differ from the original:", tokens;
                for (std::string_view t : m_difference.missing) {
                    text.append(" ").append(t).append(" missing,");
                    tokens.append(tokens.empty() ? "" : " ").append(t);
                }
                for (std::string_view t : m_difference.extra) {
                    text.append(" ").append(t).append(" extra,");
                    tokens.append(tokens.empty() ? "" : " ").append(t);
                }
                if (unpaired) {
                    text += " an unpaired ~,";
                    tokens.append(tokens.empty() ? "" : " ").append("~");
                }
                // Each part above ends in a comma and at least one was added, so this removes the
                // last: "X missing, Y extra," loses its final comma.
                text.pop_back();
                Report(line, ProblemKind::Tokens, std::move(text), std::move(tokens), index);
            }
        }
    }
    Change change;
    change.table = static_cast<uint32_t>(table);
    change.entry = entry;
    change.line = line;
    // The change holds a position and a size in the shared m_bytes, so bytes may only be appended
    // there: removing any would shift the texts of later changes.
    change.m_offset = m_result.m_bytes.size();
    change.m_size = Clamped(m_encoded.bytes.size());
    m_result.m_bytes += m_encoded.bytes;
    m_result.changes.push_back(change);
    return Outcome::Changed;
}

ImportResult Importer::Finish(ReadResult read)
{
    // The result is moved out and the member reset, so the importer is finished after this call.
    ImportResult result = std::move(m_result);
    m_result = {};
    result.read = std::move(read);
    // A failed read yields no part of the import: records taken before the failure are discarded
    // with their counts, and only the read's own verdict is returned.
    if (!result.read.ok) {
        result.changes.clear();
        result.states.clear();
        result.problems.clear();
        result.m_bytes.clear();
        result.unchanged = result.skipped = 0;
        return result;
    }
    if (m_anyDropped) {
        // An entry given twice keeps neither its change nor what was said of its text.
        std::erase_if(result.changes, [this](const Change& c) { return m_dropped[m_tables[c.table].first + c.entry]; });
        std::erase_if(result.states,
                      [this](const StateImport& s) { return m_dropped[m_tables[s.table].first + s.entry]; });
        size_t kept = 0;
        // Compacts in place while i still matches m_problemEntry, so this must run before the sort
        // below. With problems 0, 1, 2 and 1 dropped, 2 moves to slot 1 and the size becomes 2.
        // SIZE_MAX marks a problem tied to no entry's text, which is always kept.
        for (size_t i = 0; i < result.problems.size(); ++i) {
            const size_t entry = m_problemEntry[i];
            if (entry != SIZE_MAX && m_dropped[entry])
                continue;
            if (kept != i)
                result.problems[kept] = std::move(result.problems[i]);
            ++kept;
        }
        result.problems.resize(kept);
    }
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return result;
}

// The reader calls the sink for each record it parses, and Add works on it at once. Finish comes
// after the reader returns, since it needs the verdict to decide whether the collected changes
// count.
ImportResult ImportTables(const GXT& gxt, std::string_view file, Format format)
{
    Importer importer(gxt, file.size());
    const RecordSink sink = [&importer](const Record& r) { importer.Add(r); };
    ReadResult read = format == Format::Csv ? ReadCsv(file, sink) : ReadPo(file, sink);
    return importer.Finish(std::move(read));
}

}  // namespace exchange
