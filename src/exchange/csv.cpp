// SPDX-License-Identifier: MIT

#include "exchange/csv.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "jp/cp932codec.h"
#include "text/shown.h"
#include "text/utf8.h"

namespace exchange {
namespace {

// Writes translation tables as CSV and reads them back. The writer quotes every field and names
// the mode in one more header cell. The reader first turns the file into UTF-8, then finds the
// separator, maps the header's cells to these names and hands each row that is not blank to the
// sink; a fault is thrown as ReadFailure and Read makes a result of it. The order here is both the
// written column order and the index the reader uses, so column[4] is the translation.
constexpr const char* kColumns[] = {"table", "key", "name", "original", "translation", "status"};

}  // namespace

CsvWriter::CsvWriter(const Header& header, Sink sink) : Writer(std::move(sink)), m_header(header)
{
    m_buffer = "\xEF\xBB\xBF";
    for (const char* column : kColumns)
        Field(column, ',');
    Field(std::string("mode=") + ModeName(header.mode), '\r');
}

// Doubles each quote inside the text, so a"b is written as "a""b"; a '\r' passed as after stands
// for a full CR LF line end.
void CsvWriter::Field(std::string_view text, char after)
{
    m_buffer += '"';
    for (size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
        m_buffer.append(text.substr(0, quote + 1));
        m_buffer += '"';
    }
    m_buffer.append(text);
    m_buffer += '"';
    m_buffer += after;
    if (after == '\r')
        m_buffer += '\n';
}

void CsvWriter::Add(const Entry& entry)
{
    Field(entry.table, ',');
    Field(entry.key, ',');
    Field(entry.name, ',');
    Field(entry.original.value_or(std::string_view()), ',');
    // An untranslated entry with an original gets an empty cell instead of its text, which then
    // cannot pass for a translation.
    const bool empty = m_header.emptyTranslations || (entry.original && entry.status == Status::Untranslated);
    Field(empty ? std::string_view() : entry.text, ',');
    Field(StatusName(entry.status), '\r');
    FlushIfLarge();
}

namespace {

class CsvReader {
public:
    CsvReader(std::string_view file, const RecordSink& sink) : m_file(file), m_sink(sink) {}

    // Rows reach the sink as they are parsed: when the fifth row is at fault, records from the
    // rows before it have already been delivered.
    ReadResult Read()
    {
        ReadResult result;
        try {
            // Must come first: the checks and offsets below work on the decoded text. An encoding
            // found here stays in the result even if they fail.
            Decode(result.encoding);
            if (std::memchr(m_file.data(), '\0', m_file.size()))
                Fail(LineAt(static_cast<const char*>(std::memchr(m_file.data(), '\0', m_file.size())) - m_file.data()),
                     "NUL byte", ReadFault::NotUtf8);
            if (const size_t bad = entrytext::FindInvalidUtf8(m_file); bad != std::string_view::npos)
                Fail(LineAt(bad), "invalid UTF-8", ReadFault::NotUtf8);
            Run(result.mode);
            result.ok = true;
        } catch (const ReadFailure& f) {
            result.line = f.line;
            result.error = f.error;
            result.fault = f.fault;
        }
        return result;
    }

private:
    [[noreturn]] static void Fail(size_t line, std::string error, ReadFault fault = ReadFault::Syntax)
    {
        throw ReadFailure{line, std::move(error), fault};
    }

    // What spreadsheets save, as UTF-8: a UTF-16 file (its BOM tells, and its byte
    // order), UTF-8, and else code page 932, as Japanese systems save "CSV".
    void Decode(std::string& encoding)
    {
        const auto byte = [this](size_t i) { return static_cast<unsigned char>(m_file[i]); };
        if (m_file.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
            const bool little = byte(0) == 0xFF;
            std::u16string wide;
            wide.reserve(m_file.size() / 2);
            for (size_t i = 2; i + 1 < m_file.size(); i += 2)
                wide += static_cast<char16_t>(little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1));
            if (m_file.size() % 2 != 0)
                Fail(LineAt(m_file.size()), "UTF-16 cut inside a character", ReadFault::NotUtf8);
            // A surrogate pair is taken as one character, so a value still in the surrogate range
            // is a half without its partner.
            for (size_t i = 0; i < wide.size(); i += entrytext::CharUnits(wide, i)) {
                const char32_t ch = entrytext::CodePoint(wide, i);
                if (ch >= 0xD800 && ch <= 0xDFFF)
                    Fail(size_t(std::count(wide.begin(), wide.begin() + ptrdiff_t(i), u'\n')) + 1, "invalid UTF-16",
                         ReadFault::NotUtf8);
                entrytext::AppendUtf8(ch, m_decoded);
            }
            m_file = m_decoded;
            encoding = "UTF-16";
            return;
        }
        // A file with a UTF-8 BOM or a NUL byte stays as it is even when it is not valid UTF-8, so
        // Read reports the fault instead of decoding it as code page 932.
        if (m_file.substr(0, 3) == "\xEF\xBB\xBF" || entrytext::FindInvalidUtf8(m_file) == std::string_view::npos ||
            std::memchr(m_file.data(), '\0', m_file.size()))
            return;
        m_decoded = entrytext::ToUtf8(cp932::Decode(m_file));
        m_file = m_decoded;
        encoding = "Shift_JIS (CP932)";
    }

    // The header line's first separator outside quotes: a comma, or the semicolon or
    // tab that spreadsheets of some locales and "Unicode text" use.
    void FindSeparator()
    {
        // Quotes toggle the state, so a separator inside a quoted name is passed over; a header
        // with none keeps the comma. For table;key the first stop becomes a semicolon.
        bool quoted = false;
        for (size_t i = m_pos; i < m_file.size() && (quoted || (m_file[i] != '\n' && m_file[i] != '\r')); ++i) {
            const char c = m_file[i];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == ',' || c == ';' || c == '\t')) {
                m_stops[0] = c;
                return;
            }
        }
    }

    size_t LineAt(size_t offset) const
    {
        size_t line = 1;
        for (size_t i = 0; i < offset; ++i)
            line += m_file[i] == '\n';
        return line;
    }

    // The next row's cells into m_cells; false at the end of the file.
    bool Row()
    {
        if (m_pos >= m_file.size())
            return false;
        // Kept apart from m_line, which moves on with line breaks inside quoted cells, so a fault
        // can name the row's first line.
        m_rowLine = m_line;
        m_count = 0;
        for (;;) {
            // The cells' strings are kept from row to row, with their room.
            if (m_count == m_cells.size())
                m_cells.emplace_back();
            std::string& cell = m_cells[m_count++];
            cell.clear();
            if (m_pos < m_file.size() && m_file[m_pos] == '"') {
                // An unclosed quote swallows the rest of the file; the error names the line where
                // it opened.
                const size_t begin = m_line;
                ++m_pos;
                for (;;) {
                    // Stops at line breaks too, only to count them; the break stays in the cell.
                    const size_t stop = FindAnyOf(m_file, m_pos, "\"\n");
                    if (stop == std::string_view::npos)
                        Fail(begin, "quoted field not closed");
                    cell.append(m_file, m_pos, stop - m_pos);
                    m_pos = stop + 1;
                    if (m_file[stop] == '\n') {
                        cell += '\n';
                        ++m_line;
                    } else if (m_pos < m_file.size() && m_file[m_pos] == '"') {
                        cell += '"';
                        ++m_pos;
                    } else {
                        break;
                    }
                }
            } else {
                // The length is given because m_stops has no terminating NUL.
                const size_t stop = FindAnyOf(m_file, m_pos, std::string_view(m_stops, 4));
                const size_t end = stop == std::string_view::npos ? m_file.size() : stop;
                cell.append(m_file, m_pos, end - m_pos);
                m_pos = end;
                if (m_pos < m_file.size() && m_file[m_pos] == '"')
                    Fail(m_line, "a quote inside a field that does not begin with one");
            }
            if (m_pos >= m_file.size())
                return true;
            const char c = m_file[m_pos++];
            if (c == m_stops[0])
                continue;
            // A row ends at LF or CR LF. Any other character here, a lone CR included, is refused.
            if (c == '\r' && m_pos < m_file.size() && m_file[m_pos] == '\n')
                ++m_pos;
            else if (c != '\n')
                Fail(m_line, "text after a quoted field's closing quote");
            ++m_line;
            return true;
        }
    }

    void Run(Mode& mode)
    {
        if (m_file.substr(0, 3) == "\xEF\xBB\xBF")
            m_pos = 3;
        FindSeparator();
        if (!Row())
            Fail(1, "no header row");
        std::array<int, 6> column;
        column.fill(-1);
        bool moded = false;
        for (size_t i = 0; i < m_count; ++i) {
            const std::string& cell = m_cells[i];
            // Columns may stand in any order; when a name occurs twice the first one counts.
            for (size_t c = 0; c < column.size(); ++c)
                if (cell == kColumns[c] && column[c] < 0)
                    column[c] = static_cast<int>(i);
            if (cell.rfind("mode=", 0) == 0) {
                const std::optional<Mode> named = ModeNamed(std::string_view(cell).substr(5));
                if (!named)
                    Fail(1, "unknown mode \"" + cell.substr(5) + "\"", ReadFault::NoMode);
                mode = *named;
                moded = true;
            }
        }
        // Table, key and translation are required; name, original and status may be missing.
        for (size_t c : {0, 1, 4})
            if (column[c] < 0)
                Fail(1, std::string("the header row has no column \"") + kColumns[c] + "\"");
        if (!moded)
            Fail(1, "the header row names no mode (a cell mode=plain or mode=japanese-subtitles)", ReadFault::NoMode);
        // A row with fewer cells was cut short, as a file cut inside its last row is.
        const size_t columns = m_count - 1;

        // Each row overwrites m_count, so columns is taken before the loop: the writer's header
        // has 7 cells, less the mode cell gives 6, and a row of 5 is refused.
        while (Row()) {
            bool blank = true;
            for (size_t i = 0; i < m_count; ++i)
                blank = blank && m_cells[i].empty();
            // Comes before the width check, so an empty line is skipped and not taken for a cut
            // row.
            if (blank)
                continue;
            if (m_count < columns)
                Fail(m_rowLine, "a row of " + std::to_string(m_count) + " cells where the header names " +
                                    std::to_string(columns) + " columns: the file is cut short or not as written");
            // The views point into m_cells and hold only until the next Row call.
            auto cell = [&](int c) -> std::optional<std::string_view> {
                if (c < 0 || static_cast<size_t>(c) >= m_count)
                    return std::nullopt;
                return m_cells[static_cast<size_t>(c)];
            };
            Record record;
            record.line = m_rowLine;
            record.mode = mode;
            const auto table = cell(column[0]), key = cell(column[1]), text = cell(column[4]);
            // An empty key or translation is accepted, an empty table name is not. A row that
            // fails still goes to the sink, with the reason in why.
            record.identified = table && key && text && !table->empty();
            if (record.identified) {
                record.table = *table;
                record.key = *key;
                record.text = *text;
            }
            if (!record.identified)
                record.why = !table || table->empty() ? "no table name" : !key ? "no key" : "no translation cell";
            // The writer gives a missing original and an empty one the same empty cell; the status
            // tells them apart, and without a status column the cell counts as an original.
            const auto status = cell(column[5]);
            if (!(status && *status == StatusName(Status::NoOriginal)))
                record.original = cell(column[3]);
            m_sink(record);
        }
    }

    // The caller's bytes until Decode converts them, then a view of m_decoded, which must not
    // change after that.
    std::string_view m_file;
    const RecordSink& m_sink;
    size_t m_pos = 0;
    size_t m_line = 1;
    size_t m_rowLine = 1;
    std::string m_decoded;                     // the file as UTF-8, when it is not
    char m_stops[4] = {',', '\r', '\n', '"'};  // the separator first
    std::vector<std::string> m_cells;          // the first m_count are the row's
    size_t m_count = 0;
};

}  // namespace

ReadResult ReadCsv(std::string_view file, const RecordSink& sink)
{
    return CsvReader(file, sink).Read();
}

}  // namespace exchange
