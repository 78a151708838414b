// SPDX-License-Identifier: MIT

#include "exchange/po.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "exchange/charset.h"
#include "exchange/powrap.h"
#include "exchange/states.h"
#include "text/utf8.h"

namespace exchange {
namespace {

bool IsCarried(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

void AppendEscaped(std::string& out, std::string_view text)
{
    size_t plain = 0;  // start of the bytes that go out as they are
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F)
            continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default: {
            // U+F700 + c in UTF-8.
            const unsigned code = 0xF700u + c;
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        }
    }
    out.append(text, plain, text.size() - plain);
}

// Where the pieces of a string break, kept from one to the next.
std::vector<size_t>& Breaks()
{
    thread_local std::vector<size_t> breaks;
    return breaks;
}

// Closes out[from..], one escaped piece of a string opened with its quote at column
// startColumn - 1, broken into lines where gettext's tools break it when wrap is on.
void CloseWrapped(std::string& out, size_t from, size_t startColumn, bool wrap)
{
    if (!wrap || FitsOnPoLine(std::string_view(out).substr(from), startColumn)) {
        out += "\"\n";
        return;
    }
    std::vector<size_t>& breaks = Breaks();
    FindPoBreaks(std::string_view(out).substr(from), startColumn, breaks);
    // Each break becomes a closing quote, a line feed and an opening quote: the lines
    // move right in place, the last first.
    size_t end = out.size();
    out.resize(end + 3 * breaks.size());
    char* data = out.data();
    for (size_t k = breaks.size(); k-- > 0;) {
        const size_t at = from + breaks[k], shift = 3 * (k + 1);
        std::memmove(data + at + shift, data + at, end - at);
        std::memcpy(data + at + shift - 3, "\"\n\"", 3);
        end = at;
    }
    out += "\"\n";
}

// A string laid out as gettext's tools lay it out: on the keyword's line when it is one
// piece (no line break but at its end) that fits; else "" there, and each piece from
// the next line on, on lines of its own.
void AppendString(std::string& out, std::string_view keyword, std::string_view text, bool wrap)
{
    out += keyword;
    const size_t newline = text.find('\n');
    if (newline == std::string_view::npos || newline + 1 == text.size()) {
        out += " \"";
        const size_t from = out.size();
        AppendEscaped(out, text);
        const std::string_view piece = std::string_view(out).substr(from);
        // Whether it breaks at all, which its first break tells.
        if (!wrap || FitsOnPoLine(piece, keyword.size() + 2) || !FindPoBreaks(piece, keyword.size() + 2, Breaks(), 1)) {
            out += "\"\n";
            return;
        }
        // The piece goes to a line of its own, as it is.
        out.insert(from, "\"\n\"");
        CloseWrapped(out, from + 3, 1, wrap);
        return;
    }
    out += " \"\"\n";
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        out += '"';
        const size_t from = out.size();
        AppendEscaped(out, text.substr(0, length));
        CloseWrapped(out, from, 1, wrap);
        text.remove_prefix(length);
    }
}

bool BeginsWithNewline(std::string_view s)
{
    return !s.empty() && s.front() == '\n';
}
bool EndsWithNewline(std::string_view s)
{
    return !s.empty() && s.back() == '\n';
}

}  // namespace

PoWriter::PoWriter(const Header& header, Sink sink) : Writer(std::move(sink)), m_header(header)
{
    const std::string lines = "Project-Id-Version: " + header.project + "\nPOT-Creation-Date: " + header.date +
                              "\nPO-Revision-Date: " + header.date +
                              "\nLast-Translator: \nLanguage-Team: \nLanguage: ja\nMIME-Version: 1.0\n"
                              "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n"
                              "Plural-Forms: nplurals=1; plural=0;\nX-Generator: " +
                              header.generator + "\nX-Tekimo-Mode: " + ModeName(header.mode) + "\n";
    m_buffer += "msgid \"\"\n";
    AppendString(m_buffer, "msgstr", lines, header.wrap);
}

void PoWriter::Add(const Entry& entry)
{
    // The mode is the translations' alone: a msgid is always the source text as the
    // plain mode shows it, so that templates of either mode merge with one another.
    std::string_view msgid = entry.source;
    std::string_view msgstr;
    bool fuzzy = false;
    // Needs review is gettext's fuzzy; an entry done as it stands has its original's
    // text as its translation, as a translator who kept the source gives it.
    const bool marked = entry.mark != entrytext::EntryMark::None;
    if (entry.original) {
        msgid = *entry.original;
        if (entry.status != Status::Untranslated || marked)
            msgstr = entry.text;
    } else if (m_header.withOriginal) {
        // A key the original lacks: its own translation.
        msgstr = entry.text;
    }
    fuzzy = entry.mark == entrytext::EntryMark::NeedsReview;
    if (m_header.emptyTranslations)
        msgstr = {};
    if (msgstr.empty())
        fuzzy = false;  // gettext knows no fuzzy entry without a translation
    // gettext refuses a translation that does not begin and end with a line break
    // where its source does; such a pair goes out marked for review, so that every
    // file written stays valid and an untouched one imports nothing from it.
    if (!msgstr.empty() && !msgid.empty() &&
        (BeginsWithNewline(msgid) != BeginsWithNewline(msgstr) || EndsWithNewline(msgid) != EndsWithNewline(msgstr)))
        fuzzy = true;

    m_buffer += '\n';
    if (!entry.comment.empty()) {
        // A translator comment, "# " and a line of it on each line.
        const std::string comment = CommentForFile(entry.comment);
        for (size_t start = 0; start <= comment.size();) {
            const size_t end = std::min(comment.find('\n', start), comment.size());
            m_buffer += end == start ? "#" : "# ";
            m_buffer.append(comment, start, end - start);
            m_buffer += '\n';
            start = end + 1;
        }
    }
    m_buffer += "#. table: ";
    AppendEscaped(m_buffer, entry.table);
    m_buffer += "\n#. key: ";
    m_buffer += entry.key;
    m_buffer += '\n';
    if (!entry.name.empty()) {
        m_buffer += "#. name: ";
        AppendEscaped(m_buffer, entry.name);
        m_buffer += '\n';
    }
    if (fuzzy)
        m_buffer += "#, fuzzy\n";
    m_buffer += "msgctxt \"";
    AppendEscaped(m_buffer, entry.table);
    m_buffer += '/';
    m_buffer += entry.key;
    m_buffer += "\"\n";
    AppendString(m_buffer, "msgid", msgid, m_header.wrap);
    AppendString(m_buffer, "msgstr", msgstr, m_header.wrap);
    FlushIfLarge();
}

namespace {

// One entry as it is being read.
struct PendingEntry {
    size_t line = 0;
    size_t strLine = 0;
    bool any = false;  // some keyword seen
    bool fuzzy = false;
    bool hasContext = false, hasId = false, hasPlural = false, hasStr = false, hasComment = false;
    std::string context, id, plural, str;
    std::string comment;          // the translator comment's lines, as the file has them
    std::string other;            // the strings of msgstr[1] and up, which nplurals=1 leaves unused
    std::string* last = nullptr;  // where a continuation line goes

    // Keeps the strings' room for the next entry.
    void Reset()
    {
        line = strLine = 0;
        any = fuzzy = hasContext = hasId = hasPlural = hasStr = hasComment = false;
        comment.clear();
        context.clear();
        id.clear();
        plural.clear();
        str.clear();
        other.clear();
        last = nullptr;
    }
};

class PoReader {
public:
    PoReader(std::string_view file, const RecordSink& sink) : m_file(file), m_sink(sink) {}

    ReadResult Read()
    {
        ReadResult result;
        try {
            Run();
            result.ok = true;
            result.mode = *m_mode;
            result.encoding = m_encoding;
        } catch (const ReadFailure& f) {
            result.line = f.line;
            result.error = f.error;
            result.fault = f.fault;
        }
        return result;
    }

private:
    [[noreturn]] void Fail(std::string error) const { throw ReadFailure{m_line, std::move(error)}; }
    [[noreturn]] void Fail(size_t line, std::string error) const { throw ReadFailure{line, std::move(error)}; }
    [[noreturn]] void Fail(size_t line, ReadFault fault, std::string error) const
    {
        throw ReadFailure{line, std::move(error), fault};
    }

    void Run()
    {
        std::string_view rest = m_file;
        if (rest.substr(0, 3) == "\xEF\xBB\xBF")
            rest.remove_prefix(3);
        else
            rest = Decode(rest);
        CheckBytes(rest);
        while (!rest.empty()) {
            ++m_line;
            const size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            Line(line);
        }
        FinishEntry();
        if (!m_headerSeen)
            Fail(1, ReadFault::NoMode, "no header entry (msgid \"\") naming the mode");
        if (!m_mode)
            Fail(m_headerLine, ReadFault::NoMode,
                 "the header names no mode (X-Tekimo-Mode: plain or japanese-subtitles)");
    }

    static std::string Upper(std::string_view s)
    {
        std::string upper(s);
        for (char& c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return upper;
    }
    static bool IsUtf8(std::string_view charset)
    {
        const std::string upper = Upper(charset);
        return upper == "UTF-8" || upper == "UTF8";
    }

    static size_t LineAt(std::string_view text, size_t offset)
    {
        return static_cast<size_t>(std::count(text.begin(), text.begin() + ptrdiff_t(offset), '\n')) + 1;
    }

    // The file as UTF-8 when its header declares another charset, which every
    // charset a PO file may use writes as ASCII does (the header is ASCII). The lines
    // keep their numbers.
    std::string_view Decode(std::string_view file)
    {
        // The header's field, at the start of one of its lines.
        size_t type = 0;
        for (;; type += 13) {
            type = file.find("Content-Type:", type);
            if (type == std::string_view::npos)
                return file;
            const std::string_view before = file.substr(0, type);
            if (before.ends_with("\n\"") || before.ends_with("\nmsgstr \"") || before == "msgstr \"")
                break;
        }
        const size_t end = file.find_first_of("\\\"\n", type);
        const size_t at = file.substr(0, end).find("charset=", type);
        if (at == std::string_view::npos)
            return file;
        const size_t from = at + 8;
        const std::string_view charset = file.substr(from, file.find_first_of("; \t\\\"\n", from) - from);
        if (charset.empty() || IsUtf8(charset))
            return file;
        if (const void* nul = std::memchr(file.data(), '\0', file.size()))
            Fail(LineAt(file, size_t(static_cast<const char*>(nul) - file.data())), ReadFault::NotUtf8, "NUL byte");
        CharsetResult converted = CharsetToUtf8(file, charset);
        if (!converted.ok) {
            const std::string name = ShowBytes(charset, 40);
            if (!ConvertsCharsets())
                Fail(LineAt(file, at), ReadFault::NotUtf8,
                     "charset " + name + ": this build reads UTF-8 only; save the file as UTF-8");
            if (!converted.unavailable.empty())
                Fail(LineAt(file, at), ReadFault::NotUtf8,
                     "charset " + name + ": " + converted.unavailable + "; save the file as UTF-8");
            if (!converted.known)
                Fail(LineAt(file, at), ReadFault::NotUtf8, "unknown charset " + name + "; save the file as UTF-8");
            const size_t line = LineAt(file, converted.bad);
            const size_t start = file.rfind('\n', converted.bad);
            Fail(line, ReadFault::NotUtf8,
                 "invalid " + name + " at column " +
                     std::to_string(converted.bad - (start == std::string_view::npos ? 0 : start + 1) + 1));
        }
        m_decoded = std::move(converted.text);
        m_encoding = std::string(charset);
        return m_decoded;
    }

    // A NUL byte or invalid UTF-8 anywhere refuses the file, at the line that holds it.
    void CheckBytes(std::string_view text) const
    {
        const void* nul = std::memchr(text.data(), '\0', text.size());
        const size_t zero = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
        const size_t bad = entrytext::FindInvalidUtf8(text.substr(0, zero));
        const size_t at = std::min(zero, bad);
        if (at >= text.size())
            return;
        size_t line = 1, start = 0;
        for (size_t i = text.find('\n'); i < at; i = text.find('\n', i + 1)) {
            ++line;
            start = i + 1;
        }
        if (at == zero)
            Fail(line, ReadFault::NotUtf8, "NUL byte");
        Fail(line, ReadFault::NotUtf8, "invalid UTF-8 at column " + std::to_string(at - start + 1));
    }

    void Line(std::string_view line)
    {
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty()) {
            FinishEntry();
            return;
        }
        if (trimmed[0] == '#') {
            // Untrimmed at the end: a translator comment keeps its spaces.
            Comment(line.substr(line.find('#')));
            return;
        }
        if (trimmed[0] == '"') {
            if (!m_entry.last)
                Fail("a string with no keyword before it");
            AppendQuoted(trimmed, *m_entry.last);
            return;
        }
        Keyword(trimmed);
    }

    void Comment(std::string_view line)
    {
        if (m_entry.hasStr)
            FinishEntry();  // a comment starts the next entry
        m_entry.last = nullptr;
        const char kind = line.size() > 1 ? line[1] : ' ';
        if (kind != ',' && kind != '.' && kind != ':' && kind != '|' && kind != '~') {
            // A translator comment: "#", one space, then the line.
            if (m_entry.hasComment)
                m_entry.comment += '\n';
            m_entry.hasComment = true;
            m_entry.comment.append(line.substr(line.size() > 1 && line[1] == ' ' ? 2 : 1));
            return;
        }
        if (kind != ',')
            return;  // extracted, reference, previous (#|) and obsolete (#~) lines carry nothing to import
        std::string_view flags = line.substr(2);
        while (!flags.empty()) {
            const size_t comma = flags.find(',');
            if (Trim(flags.substr(0, comma)) == "fuzzy")
                m_entry.fuzzy = true;
            flags.remove_prefix(comma == std::string_view::npos ? flags.size() : comma + 1);
        }
    }

    void Keyword(std::string_view line)
    {
        size_t space = 0;
        while (space < line.size() && line[space] != ' ' && line[space] != '\t' && line[space] != '"')
            ++space;
        const std::string_view word = line.substr(0, space);
        const std::string_view value = Trim(line.substr(space));
        // msgctxt, or a msgid without one, starts the next entry.
        if (word == "msgctxt" || (word == "msgid" && !(m_entry.hasContext && !m_entry.hasId))) {
            if (m_entry.hasStr)
                FinishEntry();
            else if (m_entry.any)
                Fail("msgstr missing before this line");
        }
        if (!m_entry.any) {
            m_entry.line = m_line;
            m_entry.any = true;
        }
        std::string* target;
        if (word == "msgctxt") {
            if (m_entry.hasContext || m_entry.hasId)
                Fail("msgctxt out of place");
            m_entry.hasContext = true;
            target = &m_entry.context;
        } else if (word == "msgid") {
            if (m_entry.hasId)
                Fail("msgid given twice");
            m_entry.hasId = true;
            target = &m_entry.id;
        } else if (word == "msgid_plural") {
            if (!m_entry.hasId || m_entry.hasPlural || m_entry.hasStr)
                Fail("msgid_plural out of place");
            Fail("msgid_plural: the game's texts have no plural forms");
            m_entry.hasPlural = true;
            target = &m_entry.plural;
        } else if (word == "msgstr" || word.substr(0, 7) == "msgstr[") {
            if (!m_entry.hasId)
                Fail("msgstr without msgid");
            const bool first = word == "msgstr" || word == "msgstr[0]";
            if (word != "msgstr" && !ValidIndex(word.substr(7)))
                Fail("bad plural index in " + std::string(word));
            if (first && m_entry.hasStr)
                Fail("msgstr given twice");
            if (!first && !m_entry.hasStr)
                Fail(std::string(word) + " before msgstr[0]");
            if (first)
                m_entry.strLine = m_line;
            m_entry.hasStr = true;
            target = first ? &m_entry.str : &m_entry.other;
        } else {
            Fail("unknown keyword \"" + ShowBytes(word, 40) + "\"");
        }
        if (value.empty() || value[0] != '"')
            Fail("a quoted string must follow " + std::string(word));
        m_entry.last = target;
        AppendQuoted(value, *target);
    }

    static bool ValidIndex(std::string_view rest)
    {
        if (rest.size() < 2 || rest.back() != ']')
            return false;
        for (char c : rest.substr(0, rest.size() - 1))
            if (c < '0' || c > '9')
                return false;
        return true;
    }

    static std::string_view Trim(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    }

    static int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // A whole quoted string (the line holds nothing else behind it) onto out.
    void AppendQuoted(std::string_view s, std::string& out) const
    {
        const size_t start = out.size();
        bool raw = false;  // a byte written as a number, which may break the UTF-8 around it
        size_t i = 1;
        for (;;) {
            // The closing quote, or an escape before it.
            const size_t stop = FindAnyOf(s, i, "\"\\");
            if (stop == std::string_view::npos)
                Fail("string not closed");
            out.append(s, i, stop - i);
            i = stop + 1;
            if (s[stop] == '"')
                break;
            if (i >= s.size())
                Fail("string not closed");
            const char e = s[i++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case '\\':
            case '"':
            case '\'':
            case '?':
                out += e;
                break;
            case 'x': {
                int value = 0, digits = 0;
                for (int d; i < s.size() && digits < 2 && (d = HexDigit(s[i])) >= 0; ++i, ++digits)
                    value = value * 16 + d;
                if (digits == 0)
                    Fail("\\x without hexadecimal digits");
                out += static_cast<char>(value);
                raw = true;
                break;
            }
            case 'u':
            case 'U':
                Fail(m_line, ReadFault::Escape,
                     std::string("\\") + e + " escapes are not accepted; write the character itself");
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int digits = 1; digits < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++digits)
                        value = value * 8 + (s[i++] - '0');
                    if (value > 0xFF)
                        Fail("octal escape above \\377");
                    out += static_cast<char>(value);
                    raw = true;
                    break;
                }
                Fail("unknown escape \\" + ShowBytes(s.substr(i - 1, s[i - 1] & 0x80 ? 4 : 1), 1));
            }
        }
        if (!Trim(s.substr(i)).empty())
            Fail("text after the closing quote");
        // The rest comes from the file, which is valid UTF-8, cut at ASCII bytes.
        if (raw && entrytext::FindInvalidUtf8(std::string_view(out).substr(start)) != std::string_view::npos)
            Fail(m_line, ReadFault::NotUtf8, "an escape makes invalid UTF-8");
    }

    // The carriers of characters a PO string cannot hold, back to those characters.
    static void Uncarry(std::string& s)
    {
        if (s.find('\xEF') == std::string::npos)
            return;
        size_t out = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\xEF' && i + 2 < s.size() && (s[i + 1] == '\x9C' || s[i + 1] == '\x9D')) {
                const unsigned code = 0xF000u | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6 |
                                      (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
                if (code >= 0xF700 && IsCarried(static_cast<unsigned char>(code - 0xF700))) {
                    s[out++] = static_cast<char>(code - 0xF700);
                    i += 2;
                    continue;
                }
            }
            s[out++] = s[i];
        }
        s.resize(out);
    }

    void FinishEntry()
    {
        PendingEntry& e = m_entry;
        if (!e.any) {
            e.Reset();
            return;
        }
        if (!e.hasStr)
            Fail(e.line, "entry without msgstr");
        if (!e.hasContext && e.id.empty()) {
            Header();
            // Entries before the header wait for the mode it names.
            if (m_mode) {
                for (const PendingEntry& held : m_held)
                    Emit(held);
                m_held = {};
            }
        } else {
            Uncarry(e.context);
            Uncarry(e.id);
            Uncarry(e.str);
            if (m_mode)
                Emit(e);
            else
                m_held.push_back(e);
        }
        e.Reset();
    }

    void Emit(const PendingEntry& e) const
    {
        Record record;
        record.line = e.line;
        record.textLine = e.strLine;
        record.text = e.str;
        record.original = e.id;
        record.fuzzy = e.fuzzy;
        record.comment = e.comment;
        record.mode = *m_mode;
        const size_t slash = e.context.rfind("/$");
        if (e.hasContext && slash != std::string::npos && slash > 0) {
            record.identified = true;
            record.table = std::string_view(e.context).substr(0, slash);
            record.key = std::string_view(e.context).substr(slash + 1);
        } else {
            record.why = e.hasContext ? "bad context \"" + e.context + "\" (TABLE/$HHHHHHHH expected)" : "no msgctxt";
        }
        m_sink(record);
    }

    void Header()
    {
        if (m_headerSeen)
            Fail(m_entry.line, "a second header entry");
        m_headerSeen = true;
        m_headerLine = m_entry.line;
        std::string_view fields = m_entry.str;
        while (!fields.empty()) {
            const size_t end = fields.find('\n');
            const std::string_view field = fields.substr(0, end);
            fields.remove_prefix(end == std::string_view::npos ? fields.size() : end + 1);
            const size_t colon = field.find(':');
            if (colon == std::string_view::npos)
                continue;
            const std::string_view name = Trim(field.substr(0, colon));
            const std::string_view value = Trim(field.substr(colon + 1));
            if (name == "Content-Type") {
                const size_t at = value.find("charset=");
                if (at == std::string_view::npos)
                    continue;
                const std::string_view charset = value.substr(at + 8, value.find_first_of("; \t", at + 8) - (at + 8));
                // The charset the file was read in (the first Content-Type of the file names it).
                if (Upper(charset) != Upper(m_encoding) && !(IsUtf8(charset) && IsUtf8(m_encoding)))
                    Fail(m_headerLine, ReadFault::NotUtf8,
                         "charset " + ShowBytes(charset, 40) + " is not the one the file was read in (" + m_encoding +
                             "); save the file as UTF-8");
            } else if (name == "X-Tekimo-Mode") {
                m_mode = ModeNamed(value);
                if (!m_mode)
                    Fail(m_headerLine, ReadFault::NoMode, "unknown mode \"" + std::string(value) + "\"");
            }
        }
    }

    std::string_view m_file;
    std::string m_decoded;             // the file made UTF-8, when it is in another charset
    std::string m_encoding = "UTF-8";  // the charset it was read in
    const RecordSink& m_sink;
    size_t m_line = 0;
    PendingEntry m_entry;
    std::vector<PendingEntry> m_held;
    bool m_headerSeen = false;
    size_t m_headerLine = 0;
    std::optional<Mode> m_mode;
};

}  // namespace

ReadResult ReadPo(std::string_view file, const RecordSink& sink)
{
    return PoReader(file, sink).Read();
}

}  // namespace exchange
