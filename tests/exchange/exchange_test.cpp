// SPDX-License-Identifier: MIT
// The PO and CSV units on their own: how strings are written, what the readers take
// from files as tools write them, and how records are matched with the target.
#include "exchange/csv.h"
#include "exchange/exchange.h"
#include "exchange/po.h"
#include "exchange/tables.h"

#include <gtest/gtest.h>

#include "bench/gxtgen.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

using exchange::Entry;
using exchange::Format;
using exchange::Record;

// A record with its views copied.
struct Got {
    // The line of the record's first keyword or cell, and the line of its msgstr. CSV records
    // leave textLine at 0.
    size_t line, textLine;
    // False when the context gives no table and key; both strings are then empty.
    bool identified;
    std::string table, key, text;
    // No value means that the record has no original, which is different from an empty one.
    std::optional<std::string> original;
    bool fuzzy;
    bool operator==(const Got&) const = default;
};

// Lets a failed EXPECT_EQ on a list of records print their fields instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Got& g)
{
    return os << "{" << g.line << "," << g.textLine << "," << g.identified << "," << g.table << "," << g.key << ",\""
              << g.text << "\"," << (g.original ? "\"" + *g.original + "\"" : "none") << "," << g.fuzzy << "}";
}

// The reader's verdict together with the records it handed out, in the order in which they came.
struct Read {
    exchange::ReadResult result;
    std::vector<Got> records;
};

Read ReadFile(Format format, std::string_view file)
{
    Read read;
    const exchange::RecordSink sink = [&read](const Record& r) {
        // Record holds views, so everything is copied here and the comparisons do not depend on
        // how long the reader keeps its buffers.
        read.records.push_back(
            {r.line, r.textLine, r.identified, std::string(r.table), std::string(r.key), std::string(r.text),
             r.original ? std::optional<std::string>(std::string(*r.original)) : std::nullopt, r.fuzzy});
    };
    read.result = format == Format::Csv ? exchange::ReadCsv(file, sink) : exchange::ReadPo(file, sink);
    return read;
}

// Writes the entries with a fixed header, so the result is the same on each run and can be
// compared byte for byte.
std::string Write(Format format, const std::vector<Entry>& entries, bool withOriginal = true)
{
    exchange::Header header;
    header.project = "t.gxt";
    header.date = "2024-01-02 03:04+0000";
    header.generator = "Tekimo 1";
    header.withOriginal = withOriginal;
    std::string out;
    // The writer hands its bytes to the callback, which joins them in out. Finish has to come
    // after the last Add and before out is returned.
    auto writer = exchange::MakeWriter(format, header, [&out](std::string_view bytes) { out.append(bytes); });
    for (const Entry& e : entries)
        writer->Add(e);
    writer->Finish();
    return out;
}

// The entry keeps views of both arguments, so the caller's strings must outlive it. Table and key
// are the same for each entry made here; a test that needs others changes them afterwards.
Entry Translated(std::string_view original, std::string_view text)
{
    Entry e;
    e.table = "MAIN";
    e.key = "$00000001";
    e.original = original;
    e.text = text;
    e.source = text;  // plain: shown as its translations are
    e.status = exchange::Status::Translated;
    return e;
}

// Takes a string, not a char, because the kana repeated below are several bytes each.
std::string Repeat(std::string_view piece, size_t times)
{
    std::string all;
    for (size_t i = 0; i < times; ++i)
        all += piece;
    return all;
}

// What the PO writer makes of one msgstr, between the msgid line and the end.
std::string MsgstrOf(std::string_view text)
{
    // The line searched for is 10 bytes long, so the result begins right after it, at msgstr.
    const std::string po = Write(Format::Po, {Translated("x", text)});
    return po.substr(po.find("msgid \"x\"\n") + 10);
}

// Each text is written as the msgstr of a one-entry file, and everything after the msgid line is
// compared, so a wrong line break or a stray line at the end fails too.
TEST(PoWriter, StringsAreLaidOutAsGettextLaysThemOut)
{
    struct Case {
        std::string text;
        std::string written;
    };
    // The opening msgstr and quote take 8 columns. With 68 x, a space, y and the closing quote the
    // line is 8 + 68 + 2 + 1 = 79 and fits; with 69 it would be 80, so the string moves to a line
    // of its own. There, 38 full-width characters make 76 + 2 = 78 and one more would make 80,
    // while 77 half-width ones make exactly 79. A control c travels as U+F700 + c, so 0x01 becomes
    // U+F701, bytes EF 9C 81.
    const std::vector<Case> cases = {
        {"plain ｱｲ", "msgstr \"plain ｱｲ\"\n"},
        {"a\"b\\c\td\re", "msgstr \"a\\\"b\\\\c\\td\\re\"\n"},
        {"line\n", "msgstr \"line\\n\"\n"},  // a break at the end only: one line
        {"\n", "msgstr \"\\n\"\n"},
        {"a\nb", "msgstr \"\"\n\"a\\n\"\n\"b\"\n"},
        {"\na\n\nb\n", "msgstr \"\"\n\"\\n\"\n\"a\\n\"\n\"\\n\"\n\"b\\n\"\n"},
        // Controls that gettext refuses or writes raw travel as carriers; C1 controls stay.
        {"\x01\x04\x1b\x7f", "msgstr \"\xEF\x9C\x81\xEF\x9C\x84\xEF\x9C\x9B\xEF\x9D\xBF\"\n"},
        {"\xC2\x80\xEF\xA3\xB0", "msgstr \"\xC2\x80\xEF\xA3\xB0\"\n"},
        // Wrapped as msgcat wraps them: lines of at most 79 columns with their quotes, a
        // string that breaks starting on a line of its own, spaces ending the line they
        // break, full-width characters two columns and half-width katakana one, an
        // escape kept whole and never a break before the "\n" that ends a piece.
        {std::string(68, 'x') + " y", "msgstr \"" + std::string(68, 'x') + " y\"\n"},
        {std::string(69, 'x') + " y", "msgstr \"\"\n\"" + std::string(69, 'x') + " y\"\n"},
        {"Carl, you got to get over to Grove Street and see what those Ballas are doing now",
         "msgstr \"\"\n\"Carl, you got to get over to Grove Street and see what those Ballas are \"\n\"doing now\"\n"},
        {Repeat("あ", 40), "msgstr \"\"\n\"" + Repeat("あ", 38) + "\"\n\"ああ\"\n"},
        {Repeat("ｱ", 80), "msgstr \"\"\n\"" + Repeat("ｱ", 77) + "\"\n\"ｱｱｱ\"\n"},
        {std::string(70, 'x') + " \"quoted\" word",
         "msgstr \"\"\n\"" + std::string(70, 'x') + " \"\n\"\\\"quoted\\\" word\"\n"},
        {Repeat("word ", 15) + "end\n", "msgstr \"\"\n\"" + Repeat("word ", 15) + "\"\n\"end\\n\"\n"},
        {Repeat("~n~", 30), "msgstr \"" + Repeat("~n~", 30) + "\"\n"},          // nowhere to break
        {std::string(300, 'w'), "msgstr \"" + std::string(300, 'w') + "\"\n"},  // nor here
    };
    for (const Case& c : cases)
        EXPECT_EQ(MsgstrOf(c.text), c.written) << c.text;
}

// An untranslated entry gets an empty msgstr. One without an original has its own text as msgid
// and as msgstr, plus its name. The third is marked fuzzy because its msgid ends in a line break
// and its msgstr does not, which gettext's own check refuses.
TEST(PoWriter, WhatEachStatusWrites)
{
    Entry untranslated = Translated("Same", "Same");
    untranslated.status = exchange::Status::Untranslated;
    Entry lacking = Translated("", "Mine");
    // Translated("") set an empty original; reset takes it away, so that the entry has none at
    // all.
    lacking.original.reset();
    lacking.status = exchange::Status::NoOriginal;
    lacking.name = "NAMED";
    const Entry newline = Translated("Break\n", "Kept");

    const std::string po = Write(Format::Po, {untranslated, lacking, newline});
    // The header entry ends at the first blank line. Adding 2 steps over both line feeds, and the
    // date and generator stay out of the comparison.
    const std::string body = po.substr(po.find("\n\n") + 2);
    EXPECT_EQ(body, "#. table: MAIN\n#. key: $00000001\nmsgctxt \"MAIN/$00000001\"\nmsgid \"Same\"\nmsgstr \"\"\n\n"
                    "#. table: MAIN\n#. key: $00000001\n#. name: NAMED\nmsgctxt \"MAIN/$00000001\"\n"
                    "msgid \"Mine\"\nmsgstr \"Mine\"\n\n"
                    "#. table: MAIN\n#. key: $00000001\n#, fuzzy\nmsgctxt \"MAIN/$00000001\"\nmsgid \"Break\\n\"\n"
                    "msgstr \"Kept\"\n");

    // With no original at all, msgid is the text and nothing is translated yet.
    const std::string alone = Write(Format::Po, {lacking}, false);
    // The same entry without originals: msgstr is now empty, where above it repeated the text.
    EXPECT_NE(alone.find("#. name: NAMED\nmsgctxt \"MAIN/$00000001\"\nmsgid \"Mine\"\nmsgstr \"\"\n"),
              std::string::npos)
        << alone;
}

// Writes every text as an original and as a translation, in both formats, and reads it back. The
// fuzzy flag is not compared, since a pair here can differ in its final line break, as "\n\n" does
// once x is added.
TEST(Readers, EveryTextWrittenComesBack)
{
    std::vector<std::string> texts = {
        "", "\"\"", "\\", "a\r\nb", "\n\n", "\r", "ｱ,\"ｲ\"\n", "\xEF\xA3\xB1\xEF\x9F\xA0", "\xEF\x9C\x81"};
    // Each ASCII character except zero, between two marks, so that no reader can lose it by
    // trimming the ends.
    for (int c = 1; c < 0x80; ++c)
        texts.push_back(std::string("<") + static_cast<char>(c) + ">");
    std::vector<std::string> originals, translations;
    for (const std::string& t : texts) {
        // The prefix and the suffix keep both strings from being empty and make them differ from
        // each other, even for the empty text.
        originals.push_back("~r~" + t);
        translations.push_back(t + "x");
    }
    // Built in a second loop once both lists are full. The entries hold views, and a push_back
    // that moves a short string would leave its view pointing at freed memory.
    std::vector<Entry> entries;
    for (size_t i = 0; i < texts.size(); ++i) {
        entries.push_back(Translated(originals[i], translations[i]));
        // The name itself contains "/$", so in PO the context has two places that look like the
        // start of the key. It must be split at the last slash for the name to come back whole.
        entries.back().table = "M\x1F\"A/$";  // a table's name is a text like any other
    }
    for (Format format : {Format::Po, Format::Csv}) {
        SCOPED_TRACE(format == Format::Po ? "po" : "csv");
        const Read read = ReadFile(format, Write(format, entries));
        ASSERT_TRUE(read.result.ok) << read.result.line << ": " << read.result.error;
        ASSERT_EQ(read.records.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            // A carrier read from a file stands for its control character.
            const std::string want = texts[i] == "\xEF\x9C\x81" && format == Format::Po ? "\x01" : texts[i];
            EXPECT_EQ(read.records[i].text, want + "x") << i;
            EXPECT_EQ(read.records[i].original, "~r~" + want) << i;
            EXPECT_TRUE(read.records[i].identified);
            EXPECT_EQ(read.records[i].table, "M\x1F\"A/$");
            EXPECT_EQ(read.records[i].key, "$00000001");
        }
    }
}

// Of the private-use characters U+F700 to U+F77F only the carriers of controls stand
// for their controls; any other is a character of the text and comes back as it was.
TEST(PoReader, APrivateUseCharacterThatCarriesNoControlIsKept)
{
    // Encodes a code point as three UTF-8 bytes, which is right from U+0800 to U+FFFF. U+F701
    // gives EF, 9C, 81.
    const auto utf8 = [](unsigned code) {
        return std::string{char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)), char(0x80 | (code & 0x3F))};
    };
    std::vector<std::string> texts, want;                   // the entries point into texts
    for (unsigned code = 0xF701; code <= 0xF77F; ++code) {  // U+F700 would carry a zero, which no text holds
        const unsigned char c = static_cast<unsigned char>(code - 0xF700);
        // Tab, line feed and carriage return have escapes of their own in PO and need no carrier.
        // So U+F701 comes back as the byte 0x01, while U+F709 comes back as itself.
        const bool carrier = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
        texts.push_back("<" + utf8(code) + ">");
        want.push_back(carrier ? std::string("<") + char(c) + ">" : texts.back());
    }
    std::vector<Entry> entries;
    // Runs after texts is complete, for the views would not survive its growth.
    for (const std::string& text : texts)
        entries.push_back(Translated("o", text));
    const Read read = ReadFile(Format::Po, Write(Format::Po, entries));
    ASSERT_TRUE(read.result.ok) << read.result.line << ": " << read.result.error;
    ASSERT_EQ(read.records.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(read.records[i].text, want[i]) << std::hex << 0xF701 + i;
}

const char* const kHeader = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=utf-8\\n\"\n"
                            "\"X-Tekimo-Mode: japanese-subtitles\\n\"\n\n";  // 5 lines

// Covers comments of each kind, wrapped strings, missing blank lines, obsolete entries and bad
// contexts in one file. The last two entries are still handed out, without table and key, so one
// bad context does not refuse the file.
TEST(PoReader, TakesWhatTranslationToolsWrite)
{
    const std::string file = std::string("# header comment\n#, fuzzy\n") + kHeader +
                             "# translator comment\n"           // 8
                             "#. table: MAIN\n"                 // 9
                             "#: file.c:1\n"                    // 10
                             "#, fuzzy, c-format\n"             // 11
                             "#| msgctxt \"MAIN/$00000001\"\n"  // 12
                             "#| msgid \"old\"\n"               // 13
                             "msgctxt \"MAIN/$00000001\"\n"     // 14
                             "msgid \"\"\n"                     // 15
                             "\"wrapped \"\n"                   // 16
                             "\"source\"\n"                     // 17
                             "msgstr \"\"\n"                    // 18
                             "\"wrapped \"\n"                   // 19
                             "  \"text\"  \n"                   // 20
                             "msgctxt \"A/B/$0000000a\"\n"      // 21: no blank line between entries
                             "msgid \"one\"\n"                  // 22
                             "\"\"\n"                           // 23
                             "msgstr \"\\x41\\101\\a\\'\"\n"    // 24
                             "\"\"\n"                           // 25
                             "\n"
                             "#~ msgctxt \"MAIN/$00000002\"\n"  // obsolete entries pass unseen
                             "#~ msgid \"gone\"\n"
                             "#~ msgstr \"gone\"\n"
                             "\n"
                             "msgctxt \"MAIN/00000003\"\n"  // 31
                             "msgid \"bad\"\n"
                             "msgstr \"\"\n"
                             "\n"
                             "msgid \"no context\"\n"  // 35
                             "msgstr \"x\"\n";
    // The same file with LF and with CR LF must give the same records, so the CR may neither get
    // into a string nor change the line count.
    for (const bool crlf : {false, true}) {
        std::string bytes = file;
        if (crlf) {
            bytes.clear();
            for (char c : file)
                bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        const Read read = ReadFile(Format::Po, bytes);
        ASSERT_TRUE(read.result.ok) << read.result.line << ": " << read.result.error;
        EXPECT_EQ(read.result.mode, exchange::Mode::Subtitle);
        // The first number is the line of msgctxt, or of msgid where there is no context, not of
        // the comments above it. "A/B/$0000000a" is split at its last slash, and the key keeps its
        // small letter. "MAIN/00000003" lacks the dollar sign and so names nothing.
        const std::vector<Got> want = {
            {14, 18, true, "MAIN", "$00000001", "wrapped text", "wrapped source", true},
            {21, 24, true, "A/B", "$0000000a", "AA\a'", "one", false},
            {31, 33, false, "", "", "", "bad", false},
            {35, 36, false, "", "", "x", "no context", false},
        };
        EXPECT_EQ(read.records, want);
    }
}

// Each body is added to a good header, so the refusal comes from the body alone. The line and the
// whole message are compared, because they tell the user where to look.
TEST(PoReader, RefusesAFileThatIsNotPo)
{
    struct Case {
        std::string body;  // after the header's 5 lines
        size_t line;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"\"\n", 7, "msgstr missing before this line"},
        {"msgctxt \"M/$00000001\"\nmsgctxt \"x\"\n", 7, "msgstr missing before this line"},
        {"msgstr \"a\"\n", 6, "msgstr without msgid"},
        {"msgid \"a\"\nmsgstr \"a\"\nmsgstr \"b\"\n", 8, "msgstr given twice"},
        {"msgid \"a\"\nmsgstr[1] \"a\"\n", 7, "msgstr[1] before msgstr[0]"},
        {"msgid \"a\"\nmsgstr[x] \"a\"\n", 7, "bad plural index in msgstr[x]"},
        {"msgid \"a\"\nmsgstr \"\"\nmsgid_plural \"b\"\n", 8, "msgid_plural out of place"},
        {"msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"\"\n", 7, "msgid_plural: the game's texts have no plural forms"},
        {"msgid \"a\\\xEF\xBD\xB1\"\n", 6, "unknown escape \\\xEF\xBD\xB1"},  // the whole character
        {"msgid \"a\\\x01\"\n", 6, "unknown escape \\\\x01"},
        {"\"loose\"\n", 6, "a string with no keyword before it"},
        {"msgid a\n", 6, "a quoted string must follow msgid"},
        {"msgid \"a\" x\n", 6, "text after the closing quote"},
        {"msgid \"a\\q\"\n", 6, "unknown escape \\q"},
        {"msgid \"a\\x\"\n", 6, "\\x without hexadecimal digits"},
        {"msgid \"\\400\"\n", 6, "octal escape above \\377"},
        {"msgid \"\\U0001F600\"\n", 6, "\\U escapes are not accepted; write the character itself"},
        {"msgid \"a\\\"\n", 6, "string not closed"},
        {"msgid \"\"\nmsgstr \"X-Tekimo-Mode: plain\\n\"\n", 6, "a second header entry"},
        {"msgid \"a\"\n\nmsgstr \"\"\n", 6, "entry without msgstr"},
        {"msgid \"a\"\nmsgstr \"\"\n\xEF\xBB\xBF\n", 8, "unknown keyword \"\xEF\xBB\xBF\""},  // a BOM only leads
    };
    for (const Case& c : cases) {
        const Read read = ReadFile(Format::Po, kHeader + c.body);
        EXPECT_FALSE(read.result.ok) << c.body;
        EXPECT_EQ(read.result.line, c.line) << c.body;
        EXPECT_EQ(read.result.error, c.error) << c.body;
    }
    // The header itself can be refused: for a mode the reader does not know, or, below, because an
    // empty file has no header to name one.
    const Read unknown = ReadFile(Format::Po, "msgid \"\"\nmsgstr \"X-Tekimo-Mode: fancy\\n\"\n");
    EXPECT_EQ(unknown.result.error, "unknown mode \"fancy\"");
    EXPECT_EQ(ReadFile(Format::Po, "").result.error, "no header entry (msgid \"\") naming the mode");
}

TEST(CsvReader, TakesWhatASpreadsheetSavesAgain)
{
    // No BOM, LF, quotes only where needed, columns moved, an extra column, padded rows.
    const std::string file = "status,translation,key,table,original,mode=plain,note\n"
                             "translated,\"two\nlines\",$00000001,MAIN,orig,,\n"  // 2-3
                             ",,,,,,\n"                                           // 4: blank
                             "no-original,new,$00000002,MAIN,,,\n"                // 5
                             "untranslated,,$00000003,MAIN,same,\r\n"             // 6
                             "translated,last,$00000004,MAIN,o,";                 // 7: no line end
    const Read read = ReadFile(Format::Csv, file);
    ASSERT_TRUE(read.result.ok) << read.result.line << ": " << read.result.error;
    EXPECT_EQ(read.result.mode, exchange::Mode::Plain);
    // A record is placed at the line where its row starts, so the row with the quoted line break
    // is at 2 and the next at 5, after the blank row. The no-original row has an empty original
    // cell and yields no original, not an empty one.
    const std::vector<Got> want = {
        {2, 0, true, "MAIN", "$00000001", "two\nlines", "orig", false},
        {5, 0, true, "MAIN", "$00000002", "new", std::nullopt, false},
        {6, 0, true, "MAIN", "$00000003", "", "same", false},
        {7, 0, true, "MAIN", "$00000004", "last", "o", false},
    };
    EXPECT_EQ(read.records, want);
}

// What spreadsheets save: code page 932 ("CSV" on Japanese systems), UTF-16 with its
// BOM and tabs ("Unicode text"), semicolons where the comma is the decimal mark.
TEST(CsvReader, TakesTheEncodingsAndSeparatorsSpreadsheetsWrite)
{
    // Puts the byte order mark first and then each unit as two bytes, low byte first when little
    // is set: U+30C6 becomes C6 30, or 30 C6 the other way. It takes units as they are, and the
    // texts below need no surrogate pairs.
    const auto utf16 = [](std::u16string_view text, bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : text) {
            const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
            bytes += little ? std::string{low, high} : std::string{high, low};
        }
        return bytes;
    };
    // Five files that hold the same single record, so that one set of expectations serves for all.
    // In the first, 83 65, 83 42 and 93 FA are the three characters in code page 932. The byte 83
    // cannot start a UTF-8 character, so that file is not valid UTF-8.
    const struct {
        const char* what;
        std::string file;
        std::string encoding;
    } cases[] = {
        {"code page 932", "table,key,translation,mode=plain\r\nMAIN,$00000001,\x83\x65\x83\x42\x93\xFA\r\n",
         "Shift_JIS (CP932)"},
        {"UTF-8 without a BOM", "table,key,translation,mode=plain\nMAIN,$00000001,ティ日\n", "UTF-8"},
        {"UTF-8 with a BOM", "\xEF\xBB\xBFtable;key;translation;mode=plain\nMAIN;$00000001;ティ日\n", "UTF-8"},
        {"UTF-16LE with tabs", utf16(u"table\tkey\ttranslation\tmode=plain\r\nMAIN\t$00000001\tティ日\r\n", true),
         "UTF-16"},
        {"UTF-16BE with semicolons", utf16(u"\"table\";key;translation;mode=plain\nMAIN;$00000001;\"ティ日\"\n", false),
         "UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadFile(Format::Csv, c.file);
        ASSERT_TRUE(read.result.ok) << read.result.line << ": " << read.result.error;
        // Both byte orders are reported under the one name, UTF-16.
        EXPECT_EQ(read.result.encoding, c.encoding);
        ASSERT_EQ(read.records.size(), 1u);
        EXPECT_EQ(read.records[0].line, 2u);
        EXPECT_EQ(read.records[0].key, "$00000001");
        EXPECT_EQ(read.records[0].text, "ティ日");
    }
    // A mark of 2 bytes, nine units of 2 and one byte more make 21, so the last unit is only half
    // there.
    const Read odd = ReadFile(Format::Csv, utf16(u"table,key", true) + "x");
    EXPECT_FALSE(odd.result.ok);
    EXPECT_EQ(odd.result.error, "UTF-16 cut inside a character");
}

TEST(CsvReader, RefusesAFileThatIsNotCsv)
{
    struct Case {
        std::string file;
        size_t line;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"table,key,translation,mode=plain\nMAIN,$00000001,a\"b\"\n", 2,
         "a quote inside a field that does not begin with one"},
        {"table,key,translation,mode=plain\nMAIN,$00000001,\"a\"b\n", 2, "text after a quoted field's closing quote"},
        {"table,key,translation,mode=plain\r\nMAIN,$00000001,\"a\r\n\r\nb\"\"\r\n", 2, "quoted field not closed"},
        {"table,translation,mode=plain\n", 1, "the header row has no column \"key\""},
        {"table,key,translation,mode=latin\n", 1, "unknown mode \"latin\""},
        {"table,key,translation,mode=plain\nMAIN,$1,\na" + std::string(1, '\0'), 3, "NUL byte"},
        // Cut short: in its last row (minimal quoting, as spreadsheets write), or a row
        // lacking the cells its header names, the mode cell aside.
        {"table,key,translation,status,mode=plain\r\nMAIN,$00000001,whole,translated\r\nMAIN,$00000002,cut he", 3,
         "a row of 3 cells where the header names 4 columns: the file is cut short or not as written"},
        {"", 1, "no header row"},
    };
    for (const Case& c : cases) {
        const Read read = ReadFile(Format::Csv, c.file);
        EXPECT_FALSE(read.result.ok) << c.file;
        EXPECT_EQ(read.result.line, c.line) << c.file;
        EXPECT_EQ(read.result.error, c.error) << c.file;
    }
}

// A table set read from tables laid out as the game's files are.
GXT Target(const std::vector<gxtgen::Table>& tables)
{
    const std::vector<uint8_t> bytes = gxtgen::Layout(tables);
    MemoryFile file(bytes);
    GXT gxt;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
    // functions. Read answers 0 on failure.
    EXPECT_NE(gxt.Read(file), 0);
    return gxt;
}

// Lays the texts in the order of the entries: three entries get the order 0, 1, 2. The loop counts
// table.entries, since the parameter has been moved from.
gxtgen::Table MakeTable(std::string name, std::vector<gxtgen::Entry> entries)
{
    gxtgen::Table table{std::move(name), std::move(entries), {}};
    for (size_t i = 0; i < table.entries.size(); ++i)
        table.textOrder.push_back(static_cast<uint32_t>(i));
    return table;
}

// Eight records go in and each is counted once: two changes and six skipped.
TEST(Importer, MatchesByTableAndKeyOnly)
{
    // Keys out of order, and a table name given twice: the first answers.
    const GXT target = Target({
        MakeTable("MAIN", {{30, "old"}, {10, "old"}, {20, "old"}}),
        MakeTable("SIDE", {{10, "old"}}),
        MakeTable("MAIN", {{10, "old"}}),
    });
    exchange::Importer matcher(target);
    // Stands in for a reader: it sets only what a test varies and marks the record as identified,
    // without which table and key would not count.
    auto add = [&matcher](size_t line, std::string_view table, std::string_view key, std::string_view text,
                          bool fuzzy = false) {
        Record r;
        r.line = line;
        r.identified = true;
        r.table = table;
        r.key = key;
        r.text = text;
        r.fuzzy = fuzzy;
        matcher.Add(r);
    };
    add(1, "MAIN", "$00000014", "twenty");
    add(2, "SIDE", "$0000000a", "side");
    add(3, "MAIN", "$0000001E", "");
    add(4, "MAIN", "$0000000A", "ten", true);
    add(5, "SIDE", "$0000000A", "again");
    add(6, "MAIN", "$0000001E", "thirty");
    add(7, "SIDE", "$0000000A", "third");
    add(8, "main", "$0000001E", "x");
    exchange::ReadResult read;
    read.ok = true;
    const exchange::ImportResult plan = matcher.Finish(read);
    ASSERT_EQ(plan.changes.size(), 2u);
    EXPECT_EQ(plan.changes[0].table, 0u);
    EXPECT_EQ(plan.changes[0].entry, 2u);
    EXPECT_EQ(plan.Bytes(plan.changes[0]), "twenty");
    // A fuzzy entry is taken, and marked for review.
    EXPECT_EQ(plan.Bytes(plan.changes[1]), "ten");
    ASSERT_EQ(plan.states.size(), 2u);
    EXPECT_EQ(plan.states[0].mark, entrytext::EntryMark::None);
    EXPECT_EQ(plan.states[1].mark, entrytext::EntryMark::NeedsReview);
    EXPECT_EQ(plan.unchanged, 0u);
    EXPECT_EQ(plan.skipped, 6u);  // five given twice, one unknown table
    std::vector<std::pair<size_t, exchange::ProblemKind>> problems;
    for (const exchange::Problem& p : plan.problems)
        problems.emplace_back(p.line, p.kind);
    using K = exchange::ProblemKind;
    EXPECT_EQ(problems, (std::vector<std::pair<size_t, K>>{{2, K::GivenTwice},
                                                           {3, K::GivenTwice},
                                                           {5, K::GivenTwice},
                                                           {6, K::GivenTwice},
                                                           {7, K::GivenTwice},
                                                           {8, K::UnknownTable}}));
}

}  // namespace

namespace {

// What an import makes of one translation of MAIN $00000001, by what the entry holds.
TEST(Importer, EachTranslationMadeBytesAsItArrives)
{
    using K = exchange::ProblemKind;
    // Each case imports one record into a table with one entry. CannotStore leaves the entry as it
    // is, while Enlarged and Tokens are reported and the change is made all the same. The original
    // is not compared with the entry's bytes: "AI" against "old" raises nothing. In the kana cases
    // ｱ is 0x80 and ｲ 0x81, so the small ｨ that ends up as 0x81 has become the large one.
    const struct Case {
        const char* what;
        std::string holds;  // the entry's bytes
        exchange::Mode mode;
        std::string text, original;
        std::string stored;  // empty: no change
        std::vector<K> problems;
    } cases[] = {
        {"katakana in the subtitle codes", "old", exchange::Mode::Subtitle, "ｱｲ", "AI", "\x80\x81", {}},
        {"the text it holds", "\x80\x81", exchange::Mode::Subtitle, "ｱｲ", "AI", "", {}},
        // 0xB0 shows as the prolonged sound mark, which stores as 0x60: shown as
        // exported, it is left as it is.
        {"shown as it was exported", "\xB0", exchange::Mode::Subtitle, "ｰ", "-", "", {}},
        {"the same mark typed anew", "x", exchange::Mode::Subtitle, "ｰ", "-", "`", {}},
        {"full-width in the subtitle mode", "old", exchange::Mode::Subtitle, "日", "x", "", {K::CannotStore}},
        {"full-width in the plain mode", "old", exchange::Mode::Plain, "日", "x", "\x93\xFA", {}},
        {"an input method's kana", "old", exchange::Mode::Subtitle, "キュ", "x", "\x86\x5C", {}},
        {"small kana made large", "old", exchange::Mode::Subtitle, "ﾌｨ", "x", "\x9B\x81", {K::Enlarged}},
        {"marks without game codes", "old", exchange::Mode::Subtitle, "｢ｱ｣～", "x", "", {K::CannotStore}},
        // The original is compared as stored: ｱ~r~ holds the tokens of A~r~.
        {"tokens compared as stored", "old", exchange::Mode::Subtitle, "ｱ~r~", "A~r~", "\x80~r~", {}},
        {"tokens that differ as stored", "old", exchange::Mode::Subtitle, "ｱ~r~", "A~n~", "\x80~r~", {K::Tokens}},
        {"tokens the original lacks", "old", exchange::Mode::Plain, "~r~A~", "A", "~r~A~", {K::Tokens}},
        {"tokens in another order", "old", exchange::Mode::Plain, "~n~A~r~", "~r~B~n~", "~n~A~r~", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GXT target = Target({MakeTable("MAIN", {{1, c.holds}})});
        // A new target and importer for each case, so nothing counted or reported in one reaches
        // the next.
        exchange::Importer importer(target, false);
        Record r;
        r.line = 3;
        r.identified = true;
        r.table = "MAIN";
        r.key = "$00000001";
        r.text = c.text;
        r.original = c.original;
        // The mode goes with the record and decides how its text is stored: the same 日 is refused
        // in the subtitle mode and becomes 93 FA in the plain one.
        r.mode = c.mode;
        importer.Add(r);
        exchange::ReadResult read;
        read.ok = true;
        const exchange::ImportResult result = importer.Finish(read);
        std::vector<K> problems;
        for (const exchange::Problem& p : result.problems)
            problems.push_back(p.kind);
        EXPECT_EQ(problems, c.problems);
        // An empty stored means that no change may be listed, whether the text was held already or
        // could not be stored.
        if (c.stored.empty()) {
            EXPECT_TRUE(result.changes.empty());
        } else {
            ASSERT_EQ(result.changes.size(), 1u);
            EXPECT_EQ(result.Bytes(result.changes[0]), c.stored);
        }
        // The one record must land in exactly one of the three counts.
        EXPECT_EQ(result.changes.size() + result.unchanged + result.skipped, 1u);
    }
}

TEST(Importer, AnEntryGivenTwiceKeepsNothingOfEither)
{
    // What was said of the first text goes with it; a refused file keeps nothing at all.
    const GXT target = Target({MakeTable("MAIN", {{1, "old"}, {2, "old"}})});
    // The same three records both times; only the reader's verdict given to Finish differs.
    for (const bool fileOk : {true, false}) {
        exchange::Importer importer(target, false);
        Record r;
        r.identified = true;
        r.table = "MAIN";
        r.mode = exchange::Mode::Subtitle;
        for (auto [line, key, text] :
             {std::tuple{1, "$00000001", "日"}, std::tuple{5, "$00000002", "ｱ"}, std::tuple{9, "$00000001", "ｲ"}}) {
            r.line = size_t(line);
            r.key = key;
            r.text = text;
            importer.Add(r);
        }
        exchange::ReadResult read;
        read.ok = fileOk;
        const exchange::ImportResult result = importer.Finish(read);
        // Finish is where a refused file is dropped: the records were added as usual, and neither
        // changes nor problems remain.
        if (!fileOk) {
            EXPECT_TRUE(result.changes.empty());
            EXPECT_TRUE(result.problems.empty());
            continue;
        }
        ASSERT_EQ(result.changes.size(), 1u);
        EXPECT_EQ(result.changes[0].entry, 1u);
        EXPECT_EQ(result.Bytes(result.changes[0]), "\x80");
        ASSERT_EQ(result.problems.size(), 2u);
        EXPECT_EQ(result.problems[0].kind, exchange::ProblemKind::GivenTwice);
        EXPECT_EQ(result.problems[1].kind, exchange::ProblemKind::GivenTwice);
        EXPECT_EQ(result.skipped, 2u);
    }
}

TEST(PoReader, EntriesBeforeTheHeaderGetItsMode)
{
    std::vector<std::pair<size_t, exchange::Mode>> got;
    const exchange::ReadResult read = exchange::ReadPo("msgctxt \"MAIN/$00000001\"\nmsgid \"A\"\nmsgstr \"B\"\n\n"
                                                       "msgid \"\"\nmsgstr \"X-Tekimo-Mode: japanese-subtitles\\n\"\n",
                                                       [&got](const Record& r) { got.emplace_back(r.line, r.mode); });
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(got, (std::vector<std::pair<size_t, exchange::Mode>>{{1, exchange::Mode::Subtitle}}));
}

}  // namespace
