// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "memory/tmx.h"
#include "tests/gxt/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

using memory::Mode;
using memory::TmxPair;

// Binary mode keeps line ends as they are stored. A file that cannot be opened gives an empty
// string, so a caller sees the failure in its own comparison.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads text in pieces of `piece` bytes, so that a read across pieces is tested too.
memory::TmxResult Read(std::string_view text, std::vector<TmxPair>& pairs, size_t piece = 7)
{
    size_t at = 0;
    return memory::ReadTmx(
        [&](char* buffer, size_t size) {
            // The last piece is cut to what is left, and once everything is given the result is 0,
            // which marks the end of the input. With pieces of 7 and enough room in the buffer, 16
            // bytes arrive as 7, 7, 2 and then 0.
            const size_t n = std::min({size, piece, text.size() - at});
            std::copy_n(text.data() + at, n, buffer);
            at += n;
            return n;
        },
        "en", [&pairs](const TmxPair& p) { pairs.push_back(p); });
}

std::string Export(const std::vector<memory::Unit>& units)
{
    std::string out;
    memory::TmxWriter writer([&out](std::string_view bytes) { out += bytes; }, "en");
    for (const memory::Unit& u : units)
        writer.Add(u);
    // Finish comes after the last unit and before out is returned, so that the result holds the
    // complete document.
    writer.Finish();
    return out;
}

// Shared by the golden file test, the round trip and the pretranslate test. A change here also
// changes export.tmx and the literal values those tests expect.
std::vector<memory::Unit> GoldenUnits()
{
    // The translation is given as game bytes, not as UTF-8: 0x80 0x81 is exported as the two kana
    // the other tests look for. The original mixes tokens with & and <, which XML has to escape.
    memory::Unit a = memory::UnitFromBytes("Go to the ~r~car~s~ & <wait>.", "\x80\x81", Mode::Subtitle,
                                           {"main.gxt", "INTRO", "$0000ABCD"}, 1767225600);
    // Covers the opposite case: no origin, time 0, quotes, both kinds of line break and a control
    // character.
    memory::Unit b = memory::UnitFromText("Line one\nLine \"two\"\r\n\x01", "ligne", Mode::Plain, {}, 0);
    b.language = "fr-FR";
    return {a, b};
}

TEST(Tmx, ExportMatchesItsGoldenFile)
{
    std::string golden = ReadAll(fs::path(TEKIMO_GOLDEN_DIR) / "export.tmx");
    const std::string version = "creationtoolversion=\"" TEKIMO_VERSION "\"";
    const size_t at = golden.find("creationtoolversion=\"VERSION\"");
    // Stops here when the placeholder is absent, also when the golden file could not be read,
    // because replace throws when given npos as its position.
    ASSERT_NE(at, std::string::npos);
    // The golden file holds a placeholder for the version, so it stays valid when the version of
    // the build changes.
    golden.replace(at, std::strlen("creationtoolversion=\"VERSION\""), version);
    EXPECT_EQ(Export(GoldenUnits()), golden);
}

TEST(Tmx, ExportReadsBackAsItWasWritten)
{
    const std::vector<memory::Unit> units = GoldenUnits();
    std::vector<TmxPair> pairs;
    const memory::TmxResult result = Read(Export(units), pairs);
    ASSERT_TRUE(result.ok) << result.error;
    // The checks below index both pairs, so a wrong count has to end the test.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].source, units[0].original);
    EXPECT_EQ(pairs[0].target, "ｱｲ");
    EXPECT_EQ(pairs[0].mode, Mode::Subtitle);
    EXPECT_EQ(pairs[0].origin.file, "main.gxt");
    EXPECT_EQ(pairs[0].origin.table, "INTRO");
    EXPECT_EQ(pairs[0].origin.key, "$0000ABCD");
    EXPECT_EQ(pairs[0].when, 1767225600);
    EXPECT_EQ(pairs[0].line, 6u);  // the tu's own line
    // Line breaks come back as they were; the control travels as its display carrier.
    EXPECT_EQ(pairs[1].source, "Line one\nLine \"two\"\r\n\xEF\x9C\x81");
    EXPECT_EQ(pairs[1].language, "fr-FR");
    EXPECT_EQ(pairs[1].mode, Mode::Plain);
}

TEST(Tmx, ReadsWhatOtherToolsWrite)
{
    // As a CAT tool writes it: an upper-case region, inline codes in a segment, a tu
    // with three languages, one without the source language, notes and props of its own.
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tmx SYSTEM "tmx11.dtd">
<tmx version="1.1">
  <header creationtool="Other" o-tmf="OmegaT TMX" adminlang="EN-US" datatype="plaintext" srclang="EN-US"/>
  <body>
    <tu changeid="someone" changedate="20240102T030405Z">
      <note>a note</note>
      <prop type="x-other">kept out</prop>
      <tuv lang="EN-US"><seg>Press <ph x="1">~k~</ph> now</seg></tuv>
      <tuv lang="JA"><seg>今 <ph x="1">~k~</ph> を押せ</seg></tuv>
      <tuv xml:lang="de"><seg>Jetzt drücken</seg></tuv>
    </tu>
    <tu><tuv xml:lang="fr"><seg>Seul</seg></tuv></tu>
  </body>
</tmx>
)";
    std::vector<TmxPair> pairs;
    const memory::TmxResult result = Read(text, pairs);
    ASSERT_TRUE(result.ok) << result.error;
    // The first tu gives one pair for each language beside the source, JA and de. The second has
    // no English text to pair with and gives none. The header's EN-US is accepted for the
    // requested en.
    ASSERT_EQ(pairs.size(), 2u);
    // The inline ph tags are dropped but their content stays, so the token remains in the text.
    EXPECT_EQ(pairs[0].source, "Press ~k~ now");
    EXPECT_EQ(pairs[0].target, "今 ~k~ を押せ");
    EXPECT_EQ(pairs[0].language, "JA");
    // No prop in this file tells the mode, so it is left unset instead of being given a default.
    EXPECT_FALSE(pairs[0].mode);
    EXPECT_EQ(pairs[0].when, memory::ParseTmxTime("20240102T030405Z"));
    EXPECT_EQ(pairs[1].language, "de");
    EXPECT_EQ(pairs[0].line, 6u);
}

TEST(Tmx, BadFilesFailWithTheirLine)
{
    struct Case {
        const char* text;
        size_t line;
        const char* error;
    };
    // Each row holds the input, the line to be reported and the start of the message. Line numbers
    // count from 1, even for empty input.
    const Case cases[] = {
        {"<tmx version=\"1.4\">\n<header srclang=\"en\"/>\n<body><tu></body></tmx>", 3, "not well-formed XML"},
        {"", 1, "not well-formed XML"},
        {"<?xml version=\"1.0\"?>\n<html><body/></html>", 2, "not a TMX file: the root element is <html>"},
        {"<tmx version=\"1.4\"><body/></tmx>", 1, "not a TMX file: no <header>"},
        {"<tmx>\n<header srclang=\"fr-FR\"/>\n</tmx>", 2, "the source language is fr-FR, the memory's is en"},
        {"<tmx>\n<header/>\n</tmx>", 2, "the header names no source language"},
        {"<tmx><header srclang=\"en\"/><body>\n<tu><tuv><seg>x</seg></tuv></tu></body></tmx>", 2,
         "a <tuv> names no language"},
    };
    for (const Case& c : cases) {
        std::vector<TmxPair> pairs;
        const memory::TmxResult result = Read(c.text, pairs);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.line, c.line) << c.text;
        // rfind from position 0 can match only at the start, so this tests for a prefix; the
        // message may go on with further detail.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.text << " -> " << result.error;
    }
}

// A large file goes through in pieces: the reader never asks for more than one at a time.
TEST(Tmx, ALargeFileIsStreamed)
{
    constexpr size_t kUnits = 20000;
    size_t made = 0, given = 0, largest = 0;
    const std::string head = "<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n";
    std::string pending = head;
    bool ended = false;
    std::vector<TmxPair> none;
    size_t pairs = 0;
    const memory::TmxResult result = memory::ReadTmx(
        [&](char* buffer, size_t size) {
            largest = std::max(largest, size);
            // Makes just enough text to fill the request, so the whole file is never held at once.
            // A short read can happen only after the closing tags were added.
            while (pending.size() < size && !ended) {
                if (made < kUnits)
                    pending += "<tu><tuv xml:lang=\"en\"><seg>Text " + std::to_string(made++) +
                               "</seg></tuv><tuv xml:lang=\"ja\"><seg>ﾃｷｽﾄ</seg></tuv></tu>\n";
                else
                    pending += "</body></tmx>\n", ended = true;
            }
            const size_t n = std::min(size, pending.size());
            std::copy_n(pending.data(), n, buffer);
            // What was made beyond this request stays in pending for the next call.
            pending.erase(0, n);
            given += n;
            return n;
        },
        "en", [&pairs](const TmxPair&) { ++pairs; });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(pairs, kUnits);
    // A unit takes about 104 bytes, so the file is some 2 MB, and this holds only while the
    // largest request stays under about 100 KB.
    EXPECT_GT(given, 20 * largest);  // the file was many pieces
}

TEST(Tmx, TimesRoundTrip)
{
    // Takes in the epoch itself and a leap day in a century year, where calendar arithmetic is
    // easiest to get wrong.
    for (int64_t when : {int64_t(0), int64_t(951782400) /* 2000-02-29 */, int64_t(1767225600), int64_t(4102444799)})
        EXPECT_EQ(memory::ParseTmxTime(memory::TmxTime(when)), when) << memory::TmxTime(when);
    EXPECT_EQ(memory::TmxTime(951782400), "20000229T000000Z");
    EXPECT_FALSE(memory::ParseTmxTime("2000-02-29"));
    // This one has the right shape, but its month is 13: the fields' ranges are checked too, not
    // just the layout.
    EXPECT_FALSE(memory::ParseTmxTime("20001329T000000Z"));
}

// Judges the configured path by its text alone: an empty one, or one containing NOTFOUND, counts
// as not installed. Nothing is run.
bool Have(const char* program)
{
    return std::string(program).find("NOTFOUND") == std::string::npos && !std::string(program).empty();
}

// The command's output is discarded. The result is what std::system returns, which on POSIX is a
// wait status and not the plain exit code, so compare it only with 0.
int Shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, but TearDown still runs; m_dir is
        // empty then, which is why TearDown checks it.
        if (!Have(TEKIMO_PO2TMX) || !Have(TEKIMO_PRETRANSLATE))
            GTEST_SKIP() << "translate-toolkit (po2tmx, pretranslate) is not installed";
        m_dir = NewScratchFolder("tekimo-tmx-");
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override
    {
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

TEST_F(ToolkitTest, ReadsWhatPo2tmxWrites)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the command reads it. The first entry, with an empty msgid, is the PO header that
    // states the charset.
    std::ofstream(m_dir / "in.po") << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                      "msgctxt \"MAIN/$0000ABCD\"\nmsgid \"Go to the <car> & wait.\"\n"
                                      "msgstr \"ｸﾙﾏﾍ\"\n\n"
                                      "msgid \"Line one\\nLine two\"\nmsgstr \"一\\n二\"\n\n"
                                      "#, fuzzy\nmsgid \"Fuzzy\"\nmsgstr \"ﾌｧｼﾞｰ\"\n";
    ASSERT_EQ(
        Shell(std::string(TEKIMO_PO2TMX) + " -l ja " + (m_dir / "in.po").string() + " " + (m_dir / "out.tmx").string()),
        0);
    std::vector<TmxPair> pairs;
    const memory::TmxResult result =
        memory::ReadTmxFile((m_dir / "out.tmx").string(), "en", [&pairs](const TmxPair& p) { pairs.push_back(p); });
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(pairs.size(), 2u);  // po2tmx leaves fuzzy entries out
    EXPECT_EQ(pairs[0].source, "Go to the <car> & wait.");
    EXPECT_EQ(pairs[0].target, "ｸﾙﾏﾍ");
    EXPECT_EQ(pairs[0].language, "ja");
    EXPECT_EQ(pairs[1].source, "Line one\nLine two");
    EXPECT_EQ(pairs[1].target, "一\n二");
}

// What the export writes, the toolkit's own pretranslate takes as its memory.
TEST_F(ToolkitTest, TheToolkitReadsTheExportBack)
{
    std::ofstream(m_dir / "memory.tmx") << Export(GoldenUnits());
    // The msgid equals the first golden unit's original and its msgstr is empty, so a translation
    // in done.po must have come from the exported memory.
    std::ofstream(m_dir / "todo.po") << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                        "msgid \"Go to the ~r~car~s~ & <wait>.\"\nmsgstr \"\"\n";
    // This version of pretranslate looks in its memory only with a template given.
    ASSERT_EQ(Shell(std::string(TEKIMO_PRETRANSLATE) + " --tm=" + (m_dir / "memory.tmx").string() + " -t " +
                    (m_dir / "todo.po").string() + " " + (m_dir / "todo.po").string() + " " +
                    (m_dir / "done.po").string()),
              0);
    // On failure the whole result is printed, as the search alone would not tell what was written
    // instead.
    EXPECT_NE(ReadAll(m_dir / "done.po").find("msgstr \"ｱｲ\""), std::string::npos) << ReadAll(m_dir / "done.po");
}

}  // namespace
