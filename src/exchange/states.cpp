// SPDX-License-Identifier: MIT

#include "exchange/states.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "exchange/exchange.h"
#include "gxt/gxt.h"
#include "gxt/savefile.h"
#include "text/key.h"
#include "text/utf8.h"

namespace exchange {

namespace {

// Keeps a mark, a comment and unrecognised fields for entries of a GXT in a line-based text file
// beside it. Bind lays the tables' entries out in one flat numbering, which the marks, notes and
// twin maps share, so it has to come before a Read or the per-entry calls. Entries with equal keys
// in tables of one name are twins: they share one state, with the note stored under the first of
// them. Read fills this state from text and sets aside lines it cannot use, and Write puts those
// back around the lines it generates. Text passes through AppendEscaped on the way out and
// Unescaped on the way in.
constexpr std::string_view kMagic = "tekimo-states ";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kFileField = "file ";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kDone = "done";
constexpr std::string_view kReview = "review";
constexpr std::string_view kComment = "comment";
constexpr size_t kKeySize = 9;  // "$" and eight hex digits

// Takes an unsigned char so that the shift cannot bring in sign bits: 0x1F gives 1 and 15, written
// as \x1F.
void AppendHex(std::string& out, unsigned char byte)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

// Makes text fit on one line of valid UTF-8, in a form that Unescaped turns back into the same
// bytes. The backslash is doubled for that reason; a tab stays as it is.
void AppendEscaped(std::string& out, std::string_view text)
{
    while (!text.empty()) {
        // Works in stretches: the valid part up to the bad byte is copied, that one byte is
        // written as hex, and the search starts again behind it. "a", 0xFF, "b" comes out as
        // a\xFFb. One byte is removed each round, so the loop ends even on pure garbage.
        const size_t bad = entrytext::FindInvalidUtf8(text);
        for (const char c : text.substr(0, bad)) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '\\')
                out += "\\\\";
            else if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if ((u < 0x20 && c != '\t') || u == 0x7F)
                AppendHex(out, u);
            else
                out += c;
        }
        if (bad == std::string_view::npos)
            break;
        AppendHex(out, static_cast<unsigned char>(text[bad]));
        text.remove_prefix(bad + 1);
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Strict inverse of AppendEscaped: a lone backslash at the end, an unknown escape or an incomplete
// \x gives no value instead of a guess, and the caller decides what becomes of the line.
std::optional<std::string> Unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            // Both digits are checked against the end of the text first, so "\x4" at the end
            // yields -1 for the low digit and is refused. Lower-case digits are accepted too,
            // though AppendHex writes capitals.
            const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            // Lands on the second digit; the loop's own step then moves past it.
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// A field's name: lower-case letters, digits and '-', starting with a letter.
bool IsFieldName(std::string_view word)
{
    // The empty case has to come first, as word[0] is read next. Read relies on it: a line without
    // a readable key passes an empty field here.
    if (word.empty() || word[0] < 'a' || word[0] > 'z')
        return false;
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// A line's field name and the rest behind the space that ends it (the rest is none
// when there is no space).
std::pair<std::string_view, std::optional<std::string_view>> SplitField(std::string_view line)
{
    // "done" gives no rest, while "done " gives one that is present but empty. Read tells the two
    // apart and refuses the second as a mark.
    const size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return {line, std::nullopt};
    return {line.substr(0, space), line.substr(space + 1)};
}

}  // namespace

// Escapes line by line, leaving the line feeds as real line breaks, unlike EntryStates::Write,
// where a comment must stay on one line. An empty comment gives an empty text, and a final line
// feed is kept.
std::string CommentForFile(std::string_view comment)
{
    std::string out;
    for (size_t start = 0;;) {
        const size_t end = comment.find('\n', start);
        AppendEscaped(out, comment.substr(start, end - start));
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

// Undoes CommentForFile line by line. A line whose escapes do not parse is taken literally, so a
// stray backslash spoils neither that line nor the others.
std::string CommentFromFile(std::string_view text)
{
    std::string out;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        const std::optional<std::string> plain = Unescaped(line);
        out += plain ? std::string_view(*plain) : line;
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

// The suffix is added behind the existing extension, so "a.gxt" becomes "a.gxt.tekimo".
std::string StatesPath(std::string_view gxtPath)
{
    return std::string(gxtPath) + ".tekimo";
}

// The result is a view into path and lives no longer than it. "dir/a.gxt" gives "a.gxt", and a
// path that ends in a separator gives an empty name.
std::string_view FileNameOf(std::string_view path)
{
#ifdef _WIN32
    const size_t slash = path.find_last_of("/\\");
#else
    const size_t slash = path.rfind('/');
#endif
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The pointer goes into damage, so it is good until that vector changes; null means the fault did
// not occur.
const StatesDamage* StatesReadResult::Find(StatesFault fault) const
{
    for (const StatesDamage& d : damage)
        if (d.fault == fault)
            return &d;
    return nullptr;
}

std::string DescribeStatesDamage(const StatesReadResult& result)
{
    std::string text;
    for (const StatesDamage& d : result.damage) {
        if (!text.empty())
            text += "; ";
        text += "line " + std::to_string(d.line) + ": ";
        switch (d.fault) {
        case StatesFault::NotStates:
            text += "not a file of entry states";
            break;
        case StatesFault::Version:
            text += "version " + d.subject + ", not 1";
            break;
        case StatesFault::OtherFile:
            text += "made for " + d.subject;
            break;
        case StatesFault::NotUtf8:
            text += "not valid UTF-8";
            break;
        case StatesFault::Cut:
            text += "cut short";
            break;
        case StatesFault::UnknownTable:
            text += "no table " + d.subject;
            break;
        case StatesFault::UnknownKey:
            text += "no key " + d.subject;
            break;
        case StatesFault::BadLine:
            text += "not understood";
            break;
        }
        // Read reports an unknown table once, at its heading, and passes silently over the
        // readable lines below it, so here the count is one of tables.
        if (d.lines > 1)
            text += " (" + std::to_string(d.lines) + (d.fault == StatesFault::UnknownTable ? " tables)" : " lines)");
    }
    return text;
}

// Where each table name and key of the bound GXT is: by name the first table of
// that name, and for it every key of the name's tables with the flat index of its
// first entry, in key order.
struct EntryStates::Index {
    std::unordered_map<std::string, size_t> tableNamed;
    std::vector<size_t> firstTable;                                               // by table
    std::unordered_map<size_t, std::vector<std::pair<uint32_t, uint32_t>>> keys;  // by first table

    std::optional<uint32_t> Find(size_t table, uint32_t key) const
    {
        const auto it = keys.find(table);
        if (it == keys.end())
            return std::nullopt;
        const auto& sorted = it->second;
        // Pairs compare by key first, and 0 is the least flat index, so this lands on the key's
        // pair if there is one and otherwise on the next greater key, which the check below
        // rejects.
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(key, uint32_t{0}));
        if (at == sorted.end() || at->first != key)
            return std::nullopt;
        return at->second;
    }
};

// Drops the previous state and keeps a pointer to gxt, which must therefore outlive the binding
// and keep its tables and entry counts unchanged.
void EntryStates::Bind(const GXT& gxt)
{
    Clear();
    m_gxt = &gxt;
    m_base.resize(gxt.TableCount());
    uint32_t flat = 0;
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        // Running total of the entries before the table: tables of 3, 0 and 2 entries get the
        // bases 0, 3 and 3, and there are 5 marks in the end.
        m_base[t] = flat;
        flat += static_cast<uint32_t>(gxt.EntryCount(t));
    }
    m_marks.assign(flat, EntryMark::None);
}

// Puts off the cost of the index until a twin can matter. It runs once per binding, because
// MakeIndex appends to m_twins and a second pass would list each twin twice.
void EntryStates::FindTwins() const
{
    if (m_bTwinsFound || !m_gxt)
        return;
    m_bTwinsFound = true;
    MakeIndex(&m_firstTable, true);
}

// Groups the tables by name and sorts their keys. With findTwins it also fills m_firstOf and
// m_twins, which FindTwins alone asks for. When firstTable is given, the vector is moved there and
// the returned index has none.
EntryStates::Index EntryStates::MakeIndex(std::vector<size_t>* firstTable, bool findTwins) const
{
    Index index;
    const GXT& gxt = *m_gxt;
    index.firstTable.resize(gxt.TableCount());
    std::vector<std::vector<size_t>> tablesOf(gxt.TableCount());  // by the first table of a name
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        // try_emplace leaves an existing name alone, so the first table of a name wins: names A,
        // B, A give the first tables 0, 1, 0, and tablesOf[0] holds 0 and 2.
        const size_t first = index.tableNamed.try_emplace(gxt.TableName(t), t).first->second;
        index.firstTable[t] = first;
        tablesOf[first].push_back(t);
    }
    for (size_t first = 0; first < tablesOf.size(); ++first) {
        if (tablesOf[first].empty())
            continue;
        std::vector<std::pair<uint32_t, uint32_t>>& sorted = index.keys[first];
        for (const size_t t : tablesOf[first])
            for (size_t i = 0; i < gxt.EntryCount(t); ++i)
                sorted.emplace_back(gxt.Key(t, i), Flat(t, i));
        // Files hold their keys in ascending order; sort only where they are not.
        if (!std::is_sorted(sorted.begin(), sorted.end()))
            std::sort(sorted.begin(), sorted.end());
        // Of equal keys the first in file order (the least flat index) stands for all.
        auto out = sorted.begin();
        // Compacts in place; out never passes in. The pairs (5,0), (5,7), (9,2) shrink to (5,0),
        // (9,2), with 7 recorded as a twin of 0. The sort put the least flat index first among
        // equal keys.
        for (auto in = sorted.begin(); in != sorted.end(); ++in) {
            if (out != sorted.begin() && std::prev(out)->first == in->first) {
                if (findTwins) {
                    m_firstOf[in->second] = std::prev(out)->second;
                    m_twins[std::prev(out)->second].push_back(in->second);
                }
                continue;
            }
            *out++ = *in;
        }
        sorted.erase(out, sorted.end());
    }
    if (firstTable)
        *firstTable = std::move(index.firstTable);
    return index;
}

void EntryStates::Clear()
{
    m_gxt = nullptr;
    m_base.clear();
    m_bTwinsFound = false;
    m_firstTable.clear();
    m_marks.clear();
    m_notes.clear();
    m_firstOf.clear();
    m_twins.clear();
    ClearKept();
}

// Split from Clear because Read drops the kept lines but needs the binding and the twins to stay.
void EntryStates::ClearKept()
{
    m_keptHead.clear();
    m_keptOf.clear();
    m_keptTables.clear();
    m_keptTail.clear();
}

// Kept lines count as content too, so a state made of nothing but lines that Read could not use is
// not empty.
bool EntryStates::Empty() const
{
    return m_notes.empty() && m_keptHead.empty() && m_keptOf.empty() && m_keptTables.empty() && m_keptTail.empty() &&
           std::all_of(m_marks.begin(), m_marks.end(), [](EntryMark m) { return m == EntryMark::None; });
}

// Maps an entry to the twin that holds the shared state, or to itself when it has none or is the
// first.
uint32_t EntryStates::First(uint32_t flat) const
{
    FindTwins();
    if (m_firstOf.empty())
        return flat;
    const auto it = m_firstOf.find(flat);
    return it == m_firstOf.end() ? flat : it->second;
}

// Needs no detour through First, since SetMarkAt writes the mark to the twins as well.
EntryMark EntryStates::Mark(size_t table, size_t entry) const
{
    return m_marks[Flat(table, entry)];
}

// Expects the first of the twins, with FindTwins already run: given a later twin, it would find no
// list in m_twins and change that one mark alone.
void EntryStates::SetMarkAt(uint32_t first, EntryMark mark)
{
    m_marks[first] = mark;
    if (const auto it = m_twins.find(first); it != m_twins.end())
        for (const uint32_t twin : it->second)
            m_marks[twin] = mark;
}

void EntryStates::SetMark(size_t table, size_t entry, EntryMark mark)
{
    SetMarkAt(First(Flat(table, entry)), mark);
}

// A view into the marks of one table, twins included; it is valid until the next Bind, Clear or
// similar change of m_marks' storage.
std::span<const EntryMark> EntryStates::Marks(size_t table) const
{
    return {m_marks.data() + m_base[table], m_gxt->EntryCount(table)};
}

// Notes exist under the first twin only, hence the lookup through First. The view points into the
// note and ends with the next change to that comment.
std::string_view EntryStates::Comment(size_t table, size_t entry) const
{
    if (m_notes.empty())
        return {};
    const auto it = m_notes.find(First(Flat(table, entry)));
    return it == m_notes.end() ? std::string_view() : std::string_view(it->second.comment);
}

void EntryStates::SetComment(size_t table, size_t entry, std::string comment)
{
    const uint32_t first = First(Flat(table, entry));
    if (!comment.empty()) {
        m_notes[first].comment = std::move(comment);
        return;
    }
    const auto it = m_notes.find(first);
    if (it == m_notes.end())
        return;
    // The note may still carry unrecognised fields, which must survive for Write. Without them it
    // is erased, because Empty takes a note's mere presence as content.
    it->second.comment.clear();
    if (it->second.fields.empty())
        m_notes.erase(it);
}

StatesCounts EntryStates::Count() const
{
    StatesCounts counts;
    for (uint32_t f = 0; f < m_marks.size(); ++f) {
        // Twins carry copies of one mark, so the later ones are skipped and a state counts once.
        // No FindTwins is needed: SetMark and Read both run it before they set a mark.
        if (m_marks[f] == EntryMark::None || (!m_firstOf.empty() && m_firstOf.count(f)))
            continue;
        if (m_marks[f] == EntryMark::Done)
            ++counts.done;
        else
            ++counts.needsReview;
    }
    // A note may exist for its fields alone, so the comment itself is tested.
    for (const auto& [flat, note] : m_notes)
        counts.comments += note.comment.empty() ? 0 : 1;
    return counts;
}

// Replaces the whole state with what bytes say; a GXT must be bound. Damage does not stop the
// reading: the line goes to the kept lines of its section and the next one is tried.
StatesReadResult EntryStates::Read(std::string_view bytes, std::string_view gxtName)
{
    std::fill(m_marks.begin(), m_marks.end(), EntryMark::None);
    m_notes.clear();
    ClearKept();
    FindTwins();
    // The twins were found just above, so this index is built with findTwins off; otherwise they
    // would be appended again.
    const Index index = MakeIndex(nullptr, false);

    StatesReadResult result;
    // One slot per fault, indexed by the enumerator's value, which holds as long as BadLine stays
    // the last one.
    constexpr size_t kFaults = static_cast<size_t>(StatesFault::BadLine) + 1;
    std::array<StatesDamage, kFaults> found;
    const auto tell = [&found](StatesFault fault, size_t line, std::string_view subject = {}) {
        StatesDamage& d = found[static_cast<size_t>(fault)];
        if (d.lines++ == 0) {
            d.fault = fault;
            d.line = line;
            d.subject = std::string(subject);
        }
    };

    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (bytes.empty()) {
        tell(StatesFault::NotStates, 1);
        result.damage.push_back(found[static_cast<size_t>(StatesFault::NotStates)]);
        return result;
    }

    // Where a line that cannot be used goes: the head, a known table's, or a kept table's.
    // Lines behind the end, of a file that is none, or cut short are never taken: they
    // stay behind the end when written back.
    enum class Section { Head, Known, Kept, Tail } section = Section::Head;
    size_t table = 0;  // Known: the first table of the name
    const auto keep = [&](std::string_view line) {
        switch (section) {
        case Section::Head:
            m_keptHead.emplace_back(line);
            break;
        case Section::Known:
            m_keptOf[table].emplace_back(line);
            break;
        case Section::Kept:
            m_keptTables.back().lines.emplace_back(line);
            break;
        case Section::Tail:
            m_keptTail.emplace_back(line);
            break;
        }
    };

    bool notStates = false, seenEnd = false, seenFile = false;
    std::vector<bool> commented;  // by flat index, once a comment line was taken
    size_t number = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        ++number;
        const size_t newline = bytes.find('\n', pos);
        const bool whole = newline != std::string_view::npos;
        // Lines kept go back as found; a CR that an editor put before the LF is dropped
        // from what is read only.
        const std::string_view raw = bytes.substr(pos, whole ? newline - pos : std::string_view::npos);
        pos = whole ? newline + 1 : bytes.size();
        const std::string_view line = raw.ends_with('\r') ? raw.substr(0, raw.size() - 1) : raw;

        if (number == 1) {
            if (!line.starts_with(kMagic)) {
                notStates = true;
                tell(StatesFault::NotStates, 1);
            } else if (line.substr(kMagic.size()) != kVersion) {
                // Another version is reported, yet the rest is read as usual.
                tell(StatesFault::Version, 1, line.substr(kMagic.size()));
            }
            if (notStates) {
                // The whole text, this line included, moves behind the end, so that Write can put
                // a proper head before it and still lose nothing.
                section = Section::Tail;
                keep(raw);
            }
            continue;
        }
        if (notStates) {
            keep(raw);
            continue;
        }
        // "$0000001A comment ab" without its line feed could be the start of a longer comment, so
        // it is not taken. The end line is exempt, since nothing can be missing from it but the
        // line feed.
        if (!whole && line != kEnd) {  // the last line of a file cut short may be cut itself
            tell(StatesFault::Cut, number);
            section = Section::Tail;
            keep(raw);
            continue;
        }
        const bool utf8 = entrytext::FindInvalidUtf8(line) == std::string_view::npos;
        if (seenEnd) {
            tell(utf8 ? StatesFault::BadLine : StatesFault::NotUtf8, number);
            keep(raw);
            continue;
        }
        // A heading that is unreadable or names no table opens a kept section. Its lines must not
        // fall to the table before it, where the same keys might exist.
        if (line.starts_with('[')) {
            std::optional<std::string> name;
            if (!utf8)
                tell(StatesFault::NotUtf8, number);
            else if (!line.ends_with(']') || line.size() < 2 || !(name = Unescaped(line.substr(1, line.size() - 2))))
                tell(StatesFault::BadLine, number);
            const auto it = name ? index.tableNamed.find(*name) : index.tableNamed.end();
            if (it != index.tableNamed.end()) {
                section = Section::Known;
                table = it->second;
            } else {
                if (name)
                    tell(StatesFault::UnknownTable, number, *name);
                section = Section::Kept;
                m_keptTables.push_back({std::string(raw), {}});
            }
            continue;
        }
        if (!utf8) {
            tell(StatesFault::NotUtf8, number);
            keep(raw);
            continue;
        }
        // Tested before the kept sections take their lines; otherwise an unknown table at the
        // bottom would swallow the end and the file would pass for cut short.
        if (line == kEnd) {
            seenEnd = true;
            section = Section::Tail;
            continue;
        }
        // Blank lines and lines of kept tables go back without a report.
        if (line.empty() || section == Section::Kept) {
            keep(raw);
            continue;
        }
        if (section == Section::Head) {
            const auto [field, value] = SplitField(line);
            // The first file line is consumed, as Write makes a new one from gxtName; a different
            // name is reported but does not stop the reading. A second file line is a bad line.
            // Other well-formed fields are kept without complaint.
            if (line.starts_with(kFileField) && !seenFile) {
                seenFile = true;
                const std::optional<std::string> name = Unescaped(line.substr(kFileField.size()));
                if (!name)
                    tell(StatesFault::BadLine, number);
                else if (*name != gxtName)
                    tell(StatesFault::OtherFile, number, *name);
                if (!name)
                    keep(raw);
            } else {
                if (field == "file" || !IsFieldName(field))
                    tell(StatesFault::BadLine, number);
                keep(raw);
            }
            continue;
        }

        // An entry's line in a table the GXT has.
        const std::optional<uint32_t> key =
            line.size() > kKeySize && line[kKeySize] == ' ' ? ParseFileKey(line.substr(0, kKeySize)) : std::nullopt;
        // In "$0000001A comment a b" the key fills offsets 0 to 8 and the space is at 9; from 10
        // on the split gives the field "comment" and the value "a b".
        const auto [field, value] = key ? SplitField(line.substr(kKeySize + 1)) : SplitField({});
        if (!key || !IsFieldName(field)) {
            tell(StatesFault::BadLine, number);
            keep(raw);
            continue;
        }
        const std::optional<uint32_t> flat = index.Find(table, *key);
        if (!flat) {
            std::string subject(m_gxt->TableName(table));
            subject += '/';
            entrytext::AppendKey(subject, *key);
            tell(StatesFault::UnknownKey, number, subject);
            keep(raw);
            continue;
        }
        if (field == kDone || field == kReview) {
            // A mark takes no value, and the first one for a key wins: a later "review" after
            // "done" is reported and kept, not applied.
            if (value || m_marks[*flat] != EntryMark::None) {
                tell(StatesFault::BadLine, number);
                keep(raw);
                continue;
            }
            SetMarkAt(*flat, field == kDone ? EntryMark::Done : EntryMark::NeedsReview);
            ++result.used;
        } else if (field == kComment) {
            std::optional<std::string> comment = value ? Unescaped(*value) : std::nullopt;
            if (commented.empty())
                commented.resize(m_marks.size());
            // Tracked apart from m_notes, which cannot tell whether a comment was seen: an empty
            // one makes no note, and a note may hold other fields alone.
            if (!comment || commented[*flat]) {
                tell(StatesFault::BadLine, number);
                keep(raw);
                continue;
            }
            commented[*flat] = true;
            if (!comment->empty())
                m_notes[*flat].comment = std::move(*comment);
            ++result.used;
        } else {
            // A field this reader does not know stays with its entry as the raw line, key
            // included. It counts neither as damage nor as used.
            m_notes[*flat].fields.emplace_back(raw);
        }
    }
    // Running out of lines before the end line also means a cut, placed at the line that would
    // have come next.
    if (!notStates && !seenEnd && !found[static_cast<size_t>(StatesFault::Cut)].lines)
        tell(StatesFault::Cut, number + 1);
    for (StatesDamage& d : found)
        if (d.lines)
            result.damage.push_back(std::move(d));
    return result;
}

// Lines come out in the order of the GXT's tables and entries, not in that of the file read.
// Without a bound GXT the result is just a head and an end.
std::string EntryStates::Write(std::string_view gxtName) const
{
    // Also fills m_firstTable, which the loops below index by table even when no state was ever
    // set.
    FindTwins();
    std::string out;
    out.reserve(64 + m_marks.size() / 4);
    out += kMagic;
    out += kVersion;
    out += '\n';
    out += kFileField;
    AppendEscaped(out, gxtName);
    out += '\n';
    for (const std::string& line : m_keptHead)
        (out += line) += '\n';

    const GXT* gxt = m_gxt;
    const size_t tables = gxt ? gxt->TableCount() : 0;
    // The tables of each name, under its first.
    std::vector<std::vector<size_t>> later(tables);
    // Tables that share a name are written under one heading, matching Read, which looks a name up
    // as its first table.
    for (size_t t = 0; t < tables; ++t)
        if (m_firstTable[t] != t)
            later[m_firstTable[t]].push_back(t);

    std::string lines, key;
    const auto appendEntry = [&](size_t t, size_t i) {
        const uint32_t flat = Flat(t, i);
        const EntryMark mark = m_marks[flat];
        const Note* note = nullptr;
        if (!m_notes.empty())
            if (const auto it = m_notes.find(flat); it != m_notes.end())
                note = &it->second;
        // Later twins carry the mark as well and would repeat the line, which Read would then
        // refuse as a duplicate.
        if ((mark == EntryMark::None && !note) || (!m_firstOf.empty() && m_firstOf.count(flat)))
            return;
        key.clear();
        entrytext::AppendKey(key, gxt->Key(t, i));
        if (mark != EntryMark::None)
            (((lines += key) += ' ') += mark == EntryMark::Done ? kDone : kReview) += '\n';
        if (note && !note->comment.empty()) {
            (((lines += key) += ' ') += kComment) += ' ';
            // The escaping turns line breaks into \n, so the comment cannot spill into a line of
            // its own.
            AppendEscaped(lines, note->comment);
            lines += '\n';
        }
        if (note)
            for (const std::string& field : note->fields)
                (lines += field) += '\n';
    };
    for (size_t t = 0; t < tables; ++t) {
        if (m_firstTable[t] != t)
            continue;
        lines.clear();
        for (size_t i = 0; i < gxt->EntryCount(t); ++i)
            appendEntry(t, i);
        for (const size_t u : later[t])
            for (size_t i = 0; i < gxt->EntryCount(u); ++i)
                appendEntry(u, i);
        // A table without states but with kept lines still needs its heading, or those lines would
        // end up under another table.
        const auto kept = m_keptOf.find(t);
        if (lines.empty() && kept == m_keptOf.end())
            continue;
        out += '[';
        AppendEscaped(out, gxt->TableName(t));
        out += "]\n";
        out += lines;
        // Kept lines follow the entries' own, so one refused for repeating a mark still comes
        // after the mark that was taken, as long as that mark stands.
        if (kept != m_keptOf.end())
            for (const std::string& line : kept->second)
                (out += line) += '\n';
    }
    for (const KeptTable& kept : m_keptTables) {
        (out += kept.line) += '\n';
        for (const std::string& line : kept.lines)
            (out += line) += '\n';
    }
    out += kEnd;
    out += '\n';
    // Behind the end line, Read puts these into the tail again without interpreting them.
    for (const std::string& line : m_keptTail)
        (out += line) += '\n';
    return out;
}

// A file that does not exist gives no result and leaves states as it was; other failures to open
// or read are passed on as exceptions.
std::optional<StatesReadResult> ReadStatesFile(const std::string& path, EntryStates& states, std::string_view gxtName)
{
    std::string bytes;
    try {
        // Through the byte file, which refuses a FIFO or a device rather than wait on it.
        bytes = ReadWholeFile(path);
    } catch (const FileError& e) {
        if (e.op() == FileError::Op::Open && e.errnum() == ENOENT)
            return std::nullopt;
        throw;
    }
    return states.Read(bytes, gxtName);
}

void WriteStatesFile(const std::string& path, const EntryStates& states, std::string_view gxtName)
{
    // The text is complete before the save file is opened, so an exception while building it
    // leaves the path untouched.
    const std::string bytes = states.Write(gxtName);
    SaveFile file(path);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

}  // namespace exchange
