// SPDX-License-Identifier: MIT
// tekimo-cli export and import, end to end: golden files, the round trip through
// gettext's own tools, and what import reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/gxtgen.h"
#include "cli/cli.h"
#include "cli/exchange_commands.h"
#include "exchange/charset.h"
#include "exchange/tables.h"
#include "gxt/gxt.h"
#include "tests/cli/clirun.h"
#include "tests/gxt/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

// The file is read in binary so that line endings arrive as stored; the tests compare whole files
// byte for byte. A file that cannot be opened gives an empty string and no error, so a missing
// file shows up as a failed comparison.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces a file of the same name. The stream is a temporary, closed at the end of the statement,
// so the bytes are on disk before the caller goes on to run a command that reads them.
void WriteAll(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Turns the generator's uint8_t bytes into a std::string, the type that File and WriteAll take and
// that keeps zero bytes.
std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Builds a table whose texts are stored in the order of its entries: textOrder becomes 0, 1, 2 and
// so on, one index for each entry.
gxtgen::Table MakeTable(std::string name, std::vector<gxtgen::Entry> entries)
{
    gxtgen::Table table{std::move(name), std::move(entries), {}};
    // The count comes from table.entries, since the entries parameter has been moved from by now.
    for (size_t i = 0; i < table.entries.size(); ++i)
        table.textOrder.push_back(static_cast<uint32_t>(i));
    return table;
}

// The translated file: every kind of text, in the subtitle codes where it is Japanese.
std::string TranslationFile()
{
    // Other tests rest on this layout. MAIN has 11 entries and EXTRA 1, which gives the 12 that
    // the summary and the template test count, and $00000004 is the fourth entry of the first
    // table, read back as Text(0, 3). A new entry changes those numbers and the golden files.
    return Bytes(gxtgen::Layout({
        MakeTable("MAIN",
                  {
                      {0x00000001, "~r~\x8B\x9D\xAE\x82~n~~k~~PED_FIREWEAPON~"},  // tokens around katakana
                      {0x00000002, "C:\\GAME"},                                   // a backslash, untranslated
                      {0x00000003, "\"\x80\x81\""},                               // quotes
                      {0x00000004, "\x80\x81\x82"},                               // katakana only
                      {0x00000005, "\xFD\xFE\xFF\xED\x40\x01\xE0"},               // bytes code page 932 cannot show
                      {0x00000006, ""},                                           // an empty text
                      {0x00000007, "one\ntwo\tthree\r"},                          // line breaks and a tab
                      {0x00000008, "NEW"},                                        // a key the original lacks
                      {0x00000009, ""},                                           // empty in both
                      {0x0000000A, "B"},     // a translation without the original's closing line break
                      {0x87AA5FA6, "\x8B"},  // LANDSTK, named by the names file
                  }),
        MakeTable("EXTRA", {{0x00000001, "ONLY HERE"}}),  // a table the original lacks
    }));
}

std::string OriginalFile()
{
    // Differs from the translation in both directions: it lacks $00000008 and the table EXTRA, so
    // these two entries export without an original, and it alone has $0000FFFF. The closing line
    // break of $0000000A is missing from the translation, a mismatch that a PO export marks fuzzy.
    return Bytes(gxtgen::Layout({
        MakeTable("MAIN",
                  {
                      {0x00000001, "~r~WASTED~n~Press ~k~~PED_FIREWEAPON~"},
                      {0x00000002, "C:\\GAME"},
                      {0x00000003, "Say \"yes\""},
                      {0x00000004, "ABC"},
                      {0x00000005, "\xA0x\xFF"},
                      {0x00000006, "Empty"},
                      {0x00000007, "1\n2"},
                      {0x00000009, ""},
                      {0x0000000A, "A\n"},
                      {0x87AA5FA6, "Land"},
                      {0x0000FFFF, "not in the translation"},
                  }),
    }));
}

// The comment line and the blank line do not count as names, and the spaces around MAIN do not
// stop it from being one, so an export reports 2 names. Only LANDSTK matches a key of the file,
// hence "1 keys named".
const char* const kNames = "# key names\r\n\r\nLANDSTK\r\n  MAIN  \r\n";

// An empty value takes the variable away.
void SetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    // Given an empty value, _putenv_s removes the variable by itself.
    _putenv_s(name, value);
#else
    // setenv would store an empty value as a variable that is set, so removal needs unsetenv. The
    // 1 lets setenv replace a value that is already there.
    if (*value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

// Asks the shell whether it can find a program. The name goes into the command line unquoted, so
// pass only plain program names, as the callers do with their literals.
bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Declared ahead because GeneratedPair in the fixture calls it, while its definition stands
// further down beside the other long texts.
std::string GeneratedLongFile(bool original);

// Gives each test a scratch folder of its own with the translated file, its original and the names
// file, and fixes the time that exports are dated with. The tests put whatever else they write
// into the same folder through File and Path, so TearDown can remove everything at once.
class ExchangeCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = NewScratchFolder("tekimo-exchange-");
        // An empty path means that no folder was made. Going on would write the files relative to
        // the current directory, so the fatal assertion ends SetUp here, and the test body is then
        // not run.
        ASSERT_FALSE(m_dir.empty());
        // Exports carry a date, which would differ at each run and spoil the comparison with the
        // golden files. 1700000000 seconds is 2023-11-14 22:13:20 UTC, the minute that the header
        // made by Po also shows.
        SetEnvironment("SOURCE_DATE_EPOCH", "1700000000");
        // The name matters as well as the contents: the state file in the last test holds the line
        // "file golden.gxt".
        m_file = File("golden.gxt", TranslationFile());
        m_original = File("original.gxt", OriginalFile());
        m_names = File("names.txt", kNames);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so without this the fixed time would stay
        // set for tests that run later.
        SetEnvironment("SOURCE_DATE_EPOCH", "");
        fs::remove_all(m_dir);
    }

    // Writes a file into the scratch folder and returns its path as a command line argument. Loops
    // call it again with the same name to replace the file of the round before.
    std::string File(const std::string& name, std::string_view bytes)
    {
        WriteAll(m_dir / name, bytes);
        return (m_dir / name).string();
    }
    // Only forms the path; nothing is created. Tests use it for outputs, and for files that are
    // meant to be missing.
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // A generated file of long texts and its original, as gen.gxt and gen-original.gxt.
    std::pair<std::string, std::string> GeneratedPair()
    {
        // Both calls start from the same seed, so the two files have the same tables and keys, and
        // each original text is "EN " followed by its translation.
        return {File("gen.gxt", GeneratedLongFile(false)), File("gen-original.gxt", GeneratedLongFile(true))};
    }

    // What resave writes for the translated file.
    std::string Resaved()
    {
        // The yardstick for an import that changes nothing. Its output is compared with this file
        // and not with m_file, whose layout comes from the generator and not from the program's
        // own writer.
        const std::string out = Path("resaved.gxt");
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this
        // function has to return a string.
        EXPECT_EQ(Cli({"resave", m_file, out}).status, 0);
        return ReadAll(out);
    }

    fs::path m_dir;
    std::string m_file, m_original, m_names;
};

TEST_F(ExchangeCliTest, ExportWritesTheGoldenFiles)
{
    // The options of a case go to the command as they are, except "--no-original". That one is a
    // mark for the loop below, which takes it out and leaves away the --original argument that the
    // other cases get.
    struct Case {
        const char* golden;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"golden-japanese.po", {"--japanese"}},
        {"golden-plain.csv", {}},
        {"golden-no-original.po", {"--no-original"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string out = Path(c.golden);
        std::vector<std::string> args = {"export", m_file, out, "--names", m_names};
        bool withOriginal = true;
        for (const std::string& option : c.options) {
            if (option == "--no-original")
                withOriginal = false;
            else
                args.push_back(option);
        }
        if (withOriginal) {
            args.push_back("--original");
            args.push_back(m_original);
        }
        const Result r = Cli(args);
        // Fatal, so that a failed export is reported by its own message and not by a comparison
        // with a file that was never written.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const fs::path golden = fs::path(TEKIMO_GOLDEN_DIR) / c.golden;
        // With this variable set, to whatever value, the fresh output becomes the golden file and
        // the comparison below then holds by itself. The result has to be judged from the change
        // in the golden files.
        if (std::getenv("TEKIMO_UPDATE_GOLDEN"))
            WriteAll(golden, ReadAll(out));
        EXPECT_EQ(ReadAll(out), ReadAll(golden)) << "compare " << out << " with " << golden;
    }
    const Result r = Cli({"export", m_file, Path("x.po"), "--original", m_original, "--names", m_names});
    // The three counts cover each entry once: 8 + 2 + 2 = 12, the 11 entries of MAIN and the one
    // of EXTRA. The 2 without original are $00000008 and the entry of EXTRA.
    EXPECT_EQ(r.out, "8 translated, 2 untranslated, 2 without original\n1 keys named from 2 names, 0 collisions\n");
}

TEST_F(ExchangeCliTest, DumpShowsTheNamesOfTheNamesFile)
{
    const Result plain = Cli({"dump", m_file});
    const Result named = Cli({"dump", m_file, "--names", m_names});
    ASSERT_EQ(named.status, 0) << named.err;
    // The expected dump is the plain one with a single replacement, so the test also fails if the
    // names change another line, for example through MAIN, which is in the names file but is no
    // key of this file.
    std::string expected = plain.out;
    const size_t at = expected.find("\n$87AA5FA6\t");
    ASSERT_NE(at, std::string::npos) << plain.out;
    // The search string begins with the line break before the key, so the key itself starts at at
    // + 1. It is 9 characters long, the dollar sign and 8 digits.
    expected.replace(at + 1, 9, "LANDSTK ($87AA5FA6)");
    EXPECT_EQ(named.out, expected);
}

TEST_F(ExchangeCliTest, AnUnchangedExportImportsBackAsResaveWrites)
{
    const std::string resaved = Resaved();
    // With the two modes and the original given or not, the three names make 12 exports. The
    // template is among them because its empty translations must leave the texts of the file as
    // they are, not clear them.
    for (const char* name : {"a.po", "a.pot", "a.csv"}) {
        for (bool japanese : {false, true}) {
            for (bool original : {false, true}) {
                SCOPED_TRACE(std::string(name) + (japanese ? " japanese" : " plain") +
                             (original ? " with original" : ""));
                std::vector<std::string> args = {"export", m_file, Path(name)};
                if (japanese)
                    args.push_back("--japanese");
                if (original) {
                    args.push_back("--original");
                    args.push_back(m_original);
                }
                // The options follow the two file arguments, and the export replaces the file of
                // the round before.
                ASSERT_EQ(Cli(args).status, 0);
                const std::string out = Path("back.gxt");
                const Result r = Cli({"import", m_file, Path(name), out});
                EXPECT_EQ(r.status, 0) << r.err;
                // Texts that were only exported must not raise warnings either, not even those
                // with bytes that code page 932 cannot show.
                EXPECT_EQ(r.err, "");
                // "0 changed," is exactly 10 characters. The rest of the summary is not compared
                // here, because the other counts are not what this test is about.
                EXPECT_EQ(r.out.substr(0, 10), "0 changed,") << r.out;
                EXPECT_EQ(ReadAll(out), resaved);
                // Otherwise an import that wrote nothing would be compared with the output of the
                // round before and pass.
                fs::remove(out);
            }
        }
    }
}

TEST_F(ExchangeCliTest, ATemplateHasNoTranslations)
{
    ASSERT_EQ(Cli({"export", m_file, Path("a.pot"), "--original", m_original}).status, 0);
    const std::string pot = ReadAll(Path("a.pot"));
    // Only the header's msgstr holds anything.
    EXPECT_EQ(pot.find("msgstr \"\"\n\"Project-Id-Version"), pot.find("msgstr"));
    size_t strings = 0;
    // The search begins with a line break so that it meets the keyword only at the start of a
    // line, and goes on from at + 1 to reach the next one.
    for (size_t at = pot.find("\nmsgstr "); at != std::string::npos; at = pot.find("\nmsgstr ", at + 1)) {
        ++strings;
        // The 11 characters are the line break, the 9 of msgstr with its empty string, and the
        // closing line break. The header passes too, since its first string is empty and its
        // fields follow on lines of their own.
        EXPECT_EQ(pot.compare(at, 11, "\nmsgstr \"\"\n"), 0) << pot.substr(at, 40);
    }
    EXPECT_EQ(strings, 13u);  // the header and 12 entries
}

TEST_F(ExchangeCliTest, GettextsOwnToolsAcceptEveryFileWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "gettext's tools are run here through a POSIX shell";
#endif
    // Missing tools skip the test and do not fail it, so a machine without gettext can still run
    // the others.
    if (!HaveTool("msgcat") || !HaveTool("msgfmt"))
        GTEST_SKIP() << "gettext's msgcat and msgfmt are not installed (scripts/install-deps.sh installs them)";
    const std::string resaved = Resaved();
    for (bool japanese : {false, true}) {
        for (const char* name : {"a.po", "a.pot", "b.po"}) {
            SCOPED_TRACE(std::string(name) + (japanese ? " japanese" : " plain"));
            std::vector<std::string> args = {"export", m_file, Path(name), "--names", m_names};
            if (japanese)
                args.push_back("--japanese");
            // The first letter of the name picks the variant: the two "a" files are exported with
            // the original, b.po without it.
            if (name[0] == 'a') {
                args.push_back("--original");
                args.push_back(m_original);
            }
            ASSERT_EQ(Cli(args).status, 0);
            const std::string po = Path(name);
            // With -c, msgfmt also checks the header and the agreement of each pair, such as line
            // breaks at the start and end of msgid and msgstr. Only the exit status counts, so the
            // compiled output is thrown away.
            EXPECT_EQ(std::system(("msgfmt -c -o /dev/null '" + po + "'").c_str()), 0);
            ASSERT_EQ(std::system(("msgcat --no-wrap -o '" + Path("cat.po") + "' '" + po + "'").c_str()), 0);
            // msgcat writes the entries anew in gettext's own layout. Equal bytes mean that the
            // export already has that layout, so a translator's tools will not cause changes in
            // lines nobody edited.
            EXPECT_EQ(ReadAll(Path("cat.po")), ReadAll(po));

            // msgcat's own wrapping at 79 columns (strings over continuation lines) imports the same.
            ASSERT_EQ(std::system(("msgcat -w 20 -o '" + Path("wrapped.po") + "' '" + po + "'").c_str()), 0);
            // The width of 20 given to msgcat is narrow enough to break even these short texts. If
            // it had broken none, the import below would read the same file again and show nothing
            // about continuation lines.
            ASSERT_NE(ReadAll(Path("wrapped.po")), ReadAll(po));
            const Result r = Cli({"import", m_file, Path("wrapped.po"), Path("back.gxt")});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out.substr(0, 10), "0 changed,");
            EXPECT_EQ(ReadAll(Path("back.gxt")), resaved);
        }
    }
}

// Texts long enough to be wrapped: sentences, subtitle katakana, code page 932's
// full-width characters, tokens and escapes at the breaks, runs with nowhere to break.
std::vector<gxtgen::Entry> LongTexts(bool original)
{
    // One copy is 78 characters with its closing space, close to a full line, so two or three
    // copies in a row have to be wrapped, and the space gives them a place to break.
    const std::string sentence = "Carl, you got to get over to Grove Street and see what those Ballas are doing ";
    const std::string kana = "\x80\x81\x82 \x8B\x9D\xAE\x82\x83 \x84\x85\x86\x87\x88\x89\x8A ";  // ｱｲｳ ｷﾝﾞｳｴ ...
    const std::string kanji =
        "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x8E\x9A\x96\x8B\x82\xC5\x82\xB7\x81\x42";  // 日本語の字幕です。
    std::string all[8];
    all[0] = sentence + sentence + "~n~" + sentence;
    for (int i = 0; i < 8; ++i)
        all[1] += kana + "~r~";
    for (int i = 0; i < 9; ++i)
        all[2] += kanji;
    // Quotes, the backslash and the tab take two characters each once they are escaped, so the
    // width of a line has to be measured on what is written and not on the text itself.
    all[3] = "Say \"" + sentence + "\" and \\ then \"" + sentence + "\"\t" + sentence;
    // A line break inside the text and another at its end: PO files start a new string after each,
    // whatever room is left on the line.
    all[4] = sentence + "\n" + sentence + sentence + "\n";
    // Neither run contains a space and both are longer than a line, so each must stay whole and
    // stick out beyond the width.
    all[5] = std::string(120, 'A') + " " + std::string(90, 'B');
    all[6] = "Two  spaces  at  every  gap  so  that  a  line  ends  in  them  somewhere  along    the  way  and  on";
    all[7] = kanji + kana + sentence + kanji + "~k~~PED_FIREWEAPON~" + kana + kanji;
    std::vector<gxtgen::Entry> entries;
    // The keys are 1 to 8 in both files, so each text finds its original. The prefix makes the
    // originals differ from the translations and moves their breaks by three columns, so msgid and
    // msgstr wrap at different places.
    for (uint32_t i = 0; i < 8; ++i)
        entries.push_back({i + 1, original ? "EN " + all[i] : all[i]});
    return entries;
}

// A file of the given size with texts of every kind up to a few hundred bytes long,
// the same each run.
std::string GeneratedLongFile(bool original)
{
    // 400 entries in the main table and 4 mission tables of 60 make 640, which the merge test
    // relies on when it asks for more than 600.
    std::vector<gxtgen::Table> tables =
        gxtgen::MakeTables({.mainEntries = 400, .missionTables = 4, .missionEntries = 60});
    // The fixed seed lets two calls draw the same numbers, so the translation and its original
    // match text for text. The generator is used directly with %, since the standard fixes the
    // sequence of mt19937 but leaves the results of its distributions to each library.
    std::mt19937 random(7);
    // The quote, the backslash, the line break, the tab and the control byte need escapes in a PO
    // string. The tokens, spaces and punctuation put the choice of where to break a line to the
    // test.
    const char* const pieces[] = {"the ", "Street", " ",  "  ", "~n~",  "~r~", "~k~~PED_FIREWEAPON~",
                                  "\"",   "\\",     "\n", "\t", "\x01", ".",   ", ",
                                  "(",    ")",      "!",  "-",  "/",    "%",   "$5"};
    for (gxtgen::Table& table : tables) {
        for (gxtgen::Entry& entry : table.entries) {
            // About one text in four aims at fewer than 40 bytes, the others at fewer than 320.
            // The length is a lower limit for the loop: it adds whole pieces to what the entry
            // already holds, so the last one may go past it, and a text that is long enough stays
            // as it is.
            const size_t length = random() % 4 == 0 ? random() % 40 : random() % 320;
            while (entry.text.size() < length) {
                switch (random() % 4) {
                case 0:
                    entry.text += pieces[random() % std::size(pieces)];
                    break;
                case 1:  // subtitle codes, shown as katakana in the Japanese mode
                    // Gives the bytes 0x80 to 0xAF.
                    entry.text += static_cast<char>(0x80 + random() % 0x30);
                    break;
                case 2:  // a two-byte character of code page 932 (or a pair it cannot show)
                    // The first byte is 0x88 to 0x9F and the second 0x40 to 0x7E. The second can
                    // therefore be 0x5C, the backslash of ASCII, which must not be taken for an
                    // escape when it is half of a character.
                    entry.text += static_cast<char>(0x88 + random() % 0x18);
                    entry.text += static_cast<char>(0x40 + random() % 0x3F);
                    break;
                default:
                    // The two draws are arguments of one call, so the compiler chooses which comes
                    // first. Both files of a pair come from the same build and still agree, but
                    // the texts may differ between compilers, so do not make golden files from
                    // them.
                    entry.text += std::string(1 + random() % 12, static_cast<char>('a' + random() % 26));
                }
            }
            // Added after the draws of this text, so the prefix does not shift the random
            // sequence, and the next entry gets the same text in both files.
            if (original)
                entry.text = "EN " + entry.text;
        }
    }
    return Bytes(gxtgen::Layout(tables));
}

TEST_F(ExchangeCliTest, ATemplateOfTheSubtitleModeAndAnOlderTranslationMergeWithoutOrphans)
{
#ifdef _WIN32
    GTEST_SKIP() << "gettext's tools are run here through a POSIX shell";
#endif
    if (!HaveTool("msgmerge"))
        GTEST_SKIP() << "gettext's msgmerge is not installed (scripts/install-deps.sh installs it)";
    const auto [translation, original] = GeneratedPair();
    // The template from the original alone, the translation made against it earlier.
    ASSERT_EQ(Cli({"export", original, Path("new.pot"), "--japanese"}).status, 0);
    ASSERT_EQ(Cli({"export", translation, Path("old.po"), "--japanese", "--original", original}).status, 0);
    ASSERT_EQ(std::system(("msgmerge --quiet -o '" + Path("merged.po") + "' '" + Path("old.po") + "' '" +
                           Path("new.pot") + "' 2>/dev/null")
                              .c_str()),
              0);
    const std::string merged = ReadAll(Path("merged.po")), old = ReadAll(Path("old.po"));
    // msgmerge keeps a translation that the template has no entry for as an obsolete entry, on
    // lines that start with "#~".
    EXPECT_EQ(merged.find("\n#~"), std::string::npos) << "an entry of the older translation is orphaned";
    const auto count = [](const std::string& po, const char* what) {
        size_t n = 0;
        for (size_t at = po.find(what); at != std::string::npos; at = po.find(what, at + 1))
            ++n;
        return n;
    };
    // Keeps the comparisons below from passing on a merge that is empty or nearly so. The header
    // has no msgctxt and is not counted.
    EXPECT_GT(count(merged, "\nmsgctxt "), 600u);
    EXPECT_EQ(count(merged, "\nmsgctxt "), count(old, "\nmsgctxt "));
    // msgmerge marks an entry fuzzy when it matched the msgid only roughly. old.po may have fuzzy
    // entries of its own, so the two counts are compared with each other and not with zero.
    EXPECT_EQ(count(merged, "#, fuzzy"), count(old, "#, fuzzy"));
    // Every translation survives the merge as it was.
    ASSERT_EQ(Cli({"resave", translation, Path("resaved.gxt")}).status, 0);
    const Result r = Cli({"import", translation, Path("merged.po"), Path("back.gxt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 10), "0 changed,") << r.out;
    EXPECT_EQ(ReadAll(Path("back.gxt")), ReadAll(Path("resaved.gxt")));
}

// A PO file of the translated file with the given entries, in the given mode. Its
// header takes lines 1 to 14 and a blank line: the first entry starts at line 16.
std::string Po(std::string_view entries, std::string_view mode = "japanese-subtitles",
               std::string_view charset = "UTF-8")
{
    std::string po = "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: golden.gxt\\n\"\n"
                     "\"POT-Creation-Date: 2023-11-14 22:13+0000\\n\"\n\"PO-Revision-Date: 2023-11-14 22:13+0000\\n\"\n"
                     "\"Last-Translator: Someone <someone@example.org>\\n\"\n\"Language-Team: Japanese\\n\"\n"
                     "\"Language: ja\\n\"\n\"MIME-Version: 1.0\\n\"\n";
    po += "\"Content-Type: text/plain; charset=" + std::string(charset) + "\\n\"\n";
    po += "\"Content-Transfer-Encoding: 8bit\\n\"\n\"Plural-Forms: nplurals=1; plural=0;\\n\"\n"
          "\"X-Generator: Poedit 3.2\\n\"\n";
    po += mode.empty() ? std::string("\"X-Comment: none\\n\"\n") : "\"X-Tekimo-Mode: " + std::string(mode) + "\\n\"\n";
    po += "\n";
    po += entries;
    return po;
}

TEST_F(ExchangeCliTest, LongTextsAreWrappedAsGettextsToolsWrapThem)
{
    // A single table of 8 entries. The file without the "EN " prefix is the one exported; the one
    // with it serves as the original in two of the three cases.
    const std::string file = File("long.gxt", Bytes(gxtgen::Layout({MakeTable("MAIN", LongTexts(false))})));
    const std::string original = File("long-original.gxt", Bytes(gxtgen::Layout({MakeTable("MAIN", LongTexts(true))})));
    struct Case {
        const char* golden;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"golden-long-japanese.po", {"--japanese", "--original", original}},
        {"golden-long-plain.po", {}},
        {"golden-long-no-wrap.po", {"--no-wrap", "--original", original}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string out = Path(c.golden);
        std::vector<std::string> args = {"export", file, out};
        // The paths inside the options are already complete, so they can go behind the two file
        // arguments unchanged.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const fs::path golden = fs::path(TEKIMO_GOLDEN_DIR) / c.golden;
        if (std::getenv("TEKIMO_UPDATE_GOLDEN"))
            WriteAll(golden, ReadAll(out));
        EXPECT_EQ(ReadAll(out), ReadAll(golden)) << "compare " << out << " with " << golden;
    }
}

TEST_F(ExchangeCliTest, MsgcatGivesBackEveryExportOfLongTextsUnchanged)
{
#ifdef _WIN32
    GTEST_SKIP() << "gettext's tools are run here through a POSIX shell";
#endif
    if (!HaveTool("msgcat"))
        GTEST_SKIP() << "gettext's msgcat is not installed (scripts/install-deps.sh installs it)";
    const auto [file, original] = GeneratedPair();
    const std::string longFile = File("long.gxt", Bytes(gxtgen::Layout({MakeTable("MAIN", LongTexts(false))})));
    // Two files, two modes, with and without an original, wrapped or not: 16 exports. The long
    // file is also exported against the generated original, which is not its own; that does no
    // harm, as only the layout is compared here.
    for (const std::string& gxt : {file, longFile}) {
        for (bool japanese : {false, true}) {
            for (bool withOriginal : {false, true}) {
                for (bool wrap : {true, false}) {
                    SCOPED_TRACE(gxt + (japanese ? " japanese" : " plain") + (withOriginal ? " with original" : "") +
                                 (wrap ? "" : " --no-wrap"));
                    const std::string po = Path("gen.po");
                    std::vector<std::string> args = {"export", gxt, po};
                    if (japanese)
                        args.push_back("--japanese");
                    if (withOriginal) {
                        args.push_back("--original");
                        args.push_back(original);
                    }
                    if (!wrap)
                        args.push_back("--no-wrap");
                    ASSERT_EQ(Cli(args).status, 0);
                    const std::string cat = Path("cat.po");
                    // msgcat gets --no-wrap just when the export did, since the two can agree only
                    // under the same wrapping. Its messages are hidden, but a failure still shows
                    // in the exit status.
                    ASSERT_EQ(std::system(("msgcat " + std::string(wrap ? "" : "--no-wrap ") + "-o '" + cat + "' '" +
                                           po + "' 2>/dev/null")
                                              .c_str()),
                              0);
                    const std::string written = ReadAll(po), back = ReadAll(cat);
                    // Two empty files would be equal as well, so the size is checked before the
                    // comparison.
                    ASSERT_GT(written.size(), 1000u);
                    if (written != back) {
                        // The files are too large to print in full. The loop finds the first byte
                        // that differs, and the message shows both files from the start of the
                        // entry around it to 200 bytes beyond it.
                        size_t at = 0;
                        while (at < written.size() && at < back.size() && written[at] == back[at])
                            ++at;
                        const size_t from = written.rfind("\nmsgctxt", at);
                        FAIL() << "msgcat changes the file from:\n"
                               << written.substr(from, at - from + 200) << "\n---- msgcat:\n"
                               << back.substr(from, at - from + 200);
                    }
                }
            }
        }
    }
}

TEST_F(ExchangeCliTest, ImportReportsEachProblemWithItsLine)
{
    struct Case {
        const char* what;
        std::string file;  // IN's contents; its name ends in .csv when it starts with "csv:"
        std::vector<std::string> options;
        int status;
        std::string summary;  // the standard output
        std::string errors;   // the error output, IN standing for IN's path
        std::string stored4;  // MAIN $00000004 afterwards in OUT, when written
    };
    // What $00000004 holds in the translated file, expected in the cases that write an output but
    // leave this text alone.
    const std::string kept = "\x80\x81\x82";
    const std::vector<Case> cases = {
        {"bad context",
         Po("msgctxt \"MAIN\"\nmsgid \"ABC\"\nmsgstr \"ｱ\"\n"),
         {},
         1,
         "0 changed, 0 unchanged, 1 skipped\n",
         "IN:16: error: bad context \"MAIN\" (TABLE/$HHHHHHHH expected)\n"
         "NOTHING",
         ""},
        {"missing context",
         Po("msgid \"ABC\"\nmsgstr \"ｱ\"\n"),
         {},
         1,
         "0 changed, 0 unchanged, 1 skipped\n",
         "IN:16: error: no msgctxt\nNOTHING",
         ""},
        {"bad key",
         Po("msgctxt \"MAIN/$0004\"\nmsgid \"ABC\"\nmsgstr \"ｱ\"\n"),
         {},
         1,
         "0 changed, 0 unchanged, 1 skipped\n",
         "IN:16: error: bad key \"$0004\"\nNOTHING",
         ""},
        {"unknown table",
         Po("msgctxt \"NOPE/$00000004\"\nmsgid \"ABC\"\nmsgstr \"ｱ\"\n"),
         {},
         1,
         "0 changed, 0 unchanged, 1 skipped\n",
         "IN:16: error: no table \"NOPE\"\nNOTHING",
         ""},
        {"unknown key",
         Po("msgctxt \"MAIN/$0000FFFF\"\nmsgid \"x\"\nmsgstr \"ｱ\"\n"),
         {},
         1,
         "0 changed, 0 unchanged, 1 skipped\n",
         "IN:16: error: no key $0000FFFF in table \"MAIN\"\nNOTHING",
         ""},
        {"given twice",
         Po("msgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"ｱ\"\n\nmsgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\n"
            "msgstr \"ｲ\"\n"),
         {"--skip-bad"},
         0,
         "0 changed, 0 unchanged, 2 skipped\n",
         "IN:16: error: MAIN/$00000004 given again at line 20; both skipped\n"
         "IN:20: error: MAIN/$00000004 given twice (first at line 16); both skipped\n",
         kept},
        {"full-width characters in the subtitle mode",
         Po("msgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"日本日ｱ\"\n"),
         {},
         1,
         "0 changed, 0 unchanged, 1 skipped\n",
         "IN:18: error: cannot be stored: \"日\", \"本\"\nNOTHING",
         ""},
        {"characters code page 932 lacks",
         Po("msgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"1€ \\000\"\n", "plain"),
         {},
         1,
         "0 changed, 0 unchanged, 1 skipped\n",
         "IN:18: error: cannot be stored: \"€\", \"U+0000\"\nNOTHING",
         ""},
        {"full-width is fine in plain mode",
         Po("msgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"日本\"\n", "plain"),
         {},
         0,
         "1 changed, 0 unchanged, 0 skipped\n",
         "",
         "\x93\xFA\x96\x7B"},
        {"tokens unlike the original's: a warning",
         Po("msgctxt \"MAIN/$00000004\"\nmsgid \"~r~ABC~n~\"\nmsgstr \"~g~ｱｲ~N~~k~~PED~\"\n"),
         {},
         0,
         "1 changed, 0 unchanged, 0 skipped\n",
         "IN:18: warning: tokens differ from the original: ~r~ missing, ~g~ extra, ~k~~PED~ extra\n",
         "~g~\x80\x81~N~~k~~PED~"},
        {"the rest with --skip-bad",
         Po("msgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"ｱｲ\"\n\nmsgctxt \"MAIN/$7\"\nmsgid \"x\"\nmsgstr "
            "\"y\"\n"),
         {"--skip-bad"},
         0,
         "1 changed, 0 unchanged, 1 skipped\n",
         "IN:20: error: bad key \"$7\"\n",
         "\x80\x81"},
        {"fuzzy imported, marked needs review",
         Po("#, fuzzy, c-format\nmsgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"ｱｲ\"\n"),
         {},
         0,
         "1 changed, 0 unchanged, 0 skipped\n",
         "",
         "\x80\x81"},
        {"fuzzy taken when asked",
         Po("#, fuzzy\nmsgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"ｱｲ\"\n"),
         {"--fuzzy"},
         0,
         "1 changed, 0 unchanged, 0 skipped\n",
         "",
         "\x80\x81"},
        {"empty msgstr and obsolete entries change nothing",
         Po("msgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"\"\n\n#~ msgctxt \"MAIN/$00000004\"\n#~ msgid "
            "\"ABC\"\n"
            "#~ msgstr \"ｲ\"\n"),
         {},
         0,
         "0 changed, 1 unchanged, 0 skipped\n",
         "",
         kept},
        {"what translation tools write",
         "\xEF\xBB\xBF" +
             Po("# translator's note\r\n#. table: MAIN\r\n#: somewhere:1\r\n#, fuzzy\r\n#| msgctxt "
                "\"MAIN/$00000004\"\r\n"
                "#| msgid \"AB\"\r\nmsgctxt \"MAIN/$00000004\"\r\nmsgid \"\"\r\n\"A\"\r\n\"BC\"\r\nmsgstr \"\"\r\n"
                "\"ｱ\"\r\n  \"ｲ\"\r\n\r\nmsgctxt \"MAIN/$00000003\"\r\nmsgid \"Say\"\r\n"
                "msgstr \"\\\"ｳ\\\"\"\r\n"),
         {"--fuzzy"},
         0,
         "2 changed, 0 unchanged, 0 skipped\n",
         "",
         "\x80\x81"},
        {"csv",
         "csv:table,key,translation,mode=japanese-subtitles\nMAIN,$00000004,ｲｱ\n\nMAIN,$00000003,\"a,\"\"b\"\"\nc\"\n"
         "MAIN,$000000004,x\nNOPE,$00000001,x\n,,\n",
         {"--skip-bad"},
         0,
         "2 changed, 0 unchanged, 2 skipped\n",
         "IN:6: error: bad key \"$000000004\"\nIN:7: error: no table \"NOPE\"\n",
         "\x81\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // rfind with position 0 looks only at the start of the string, so this asks whether it
        // begins with "csv:". The mark is cut off before the file is written, and the name's
        // ending tells the command which format to read.
        const bool csv = c.file.rfind("csv:", 0) == 0;
        const std::string in = File(csv ? "in.csv" : "in.po", csv ? c.file.substr(4) : c.file);
        const std::string out = Path("out.gxt");
        // An output left by the case before would make the check that nothing was written fail.
        fs::remove(out);
        std::vector<std::string> args = {"import", m_file, in, out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = Cli(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.summary);
        std::string errors = c.errors;
        // Replaces the two letters and keeps the colon. The search starts from the front each time
        // and comes to an end because the path put in ends in a lower-case file name and so leaves
        // no new "IN:" behind.
        for (size_t at; (at = errors.find("IN:")) != std::string::npos;)
            errors.replace(at, 2, in);
        // Stands for the closing message of a refused import. It speaks of 1 error, so a case may
        // use it only when exactly one entry is bad.
        if (const size_t at = errors.find("NOTHING"); at != std::string::npos)
            errors.replace(at, 7, "tekimo-cli: " + in + ": 1 error, nothing written (--skip-bad writes the rest)\n");
        EXPECT_EQ(r.err, errors);
        // An empty text stands for "no output expected", so a case cannot use it to say that
        // $00000004 itself became empty.
        if (c.stored4.empty()) {
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        GXT gxt;
        ASSERT_TRUE(LoadGxtFile(out, gxt, std::cerr));
        // Table 0 is MAIN and entry 3 its fourth, $00000004.
        EXPECT_EQ(gxt.Text(0, 3), c.stored4);
    }
}

TEST_F(ExchangeCliTest, ABrokenFileIsRefusedWholeWithItsLine)
{
    const std::string good = "msgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"ｱｲ\"\n\n";
    struct Case {
        const char* what;
        std::string file;
        std::string error;  // after "IN:"
    };
    const std::vector<Case> cases = {
        {"a charset no converter knows", Po(good, "japanese-subtitles", "X-NONE"),
         exchange::ConvertsCharsets()
             ? "10: error: unknown charset X-NONE; save the file as UTF-8"
             : "10: error: charset X-NONE: this build reads UTF-8 only; save the file as UTF-8"},
        {"a byte that is not of the charset",
         Po(good + "msgctxt \"MAIN/$00000003\"\nmsgid \"x\"\nmsgstr \"\x8E\"\n", "plain", "EUC-JP"),
         exchange::ConvertsCharsets()
             ? "22: error: invalid EUC-JP at column 9"
             : "10: error: charset EUC-JP: this build reads UTF-8 only; save the file as UTF-8"},
        {"a header whose charset is not the first the file declares",
         "msgctxt \"MAIN/$00000003\"\nmsgid \"\"\n\"Content-Type: text/plain; charset=ISO-8859-5\\n\"\nmsgstr "
         "\"\"\n\n" +
             Po(good, "japanese-subtitles", "UTF-8"),
         exchange::ConvertsCharsets()
             ? "6: error: charset UTF-8 is not the one the file was read in (ISO-8859-5); save the file as UTF-8"
             : "3: error: charset ISO-8859-5: this build reads UTF-8 only; save the file as UTF-8"},
        {"no mode", Po(good, ""), "1: error: the header names no mode (X-Tekimo-Mode: plain or japanese-subtitles)"},
        {"no header", good, "1: error: no header entry (msgid \"\") naming the mode"},
        {"a \\u escape", Po(good + "msgctxt \"MAIN/$00000003\"\nmsgid \"x\"\nmsgstr \"\\u30A2\"\n"),
         "22: error: \\u escapes are not accepted; write the character itself"},
        {"invalid UTF-8", Po(good + "msgctxt \"MAIN/$00000003\"\nmsgid \"x\"\nmsgstr \"\xB1\"\n"),
         "22: error: invalid UTF-8 at column 9"},
        {"an escape that makes invalid UTF-8", Po(good + "msgctxt \"MAIN/$00000003\"\nmsgid \"\\261\"\nmsgstr \"\"\n"),
         "21: error: an escape makes invalid UTF-8"},
        {"a NUL byte", Po(good + "msgctxt \"MAIN/$00000003\"\nmsgid \"x" + std::string(1, '\0') + "\"\n"),
         "21: error: NUL byte"},
        {"a truncated string", Po(good + "msgctxt \"MAIN/$00000003\"\nmsgid \"x\"\nmsgstr \"abc"),
         "22: error: string not closed"},
        {"an entry cut short", Po(good + "msgctxt \"MAIN/$00000003\"\nmsgid \"x\"\n"),
         "20: error: entry without msgstr"},
        {"a line of 10 MB", Po(good + std::string(10 << 20, 'x') + "\n"),
         "20: error: unknown keyword \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\""},
        {"csv: a quoted field not closed", "csv:table,key,translation,mode=plain\r\nMAIN,$00000004,\"abc\r\n\r\n",
         "2: error: quoted field not closed"},
        {"csv: no mode", "csv:table,key,translation\r\n",
         "1: error: the header row names no mode (a cell mode=plain or mode=japanese-subtitles)"},
        {"csv: a row cut short", "csv:table,key,translation,mode=plain\nMAIN,$00000004,ok\nMAIN,$00000003\n",
         "3: error: a row of 2 cells where the header names 3 columns: the file is cut short or not as written"},
        {"csv: a file cut inside its last row",
         "csv:table,key,translation,status,mode=plain\nMAIN,$00000004,ok,x\nMAIN,$",
         "3: error: a row of 2 cells where the header names 4 columns: the file is cut short or not as written"},
        {"a plural entry", Po(good + "msgctxt \"MAIN/$00000003\"\nmsgid \"x\"\nmsgid_plural \"xs\"\nmsgstr[0] \"\"\n"),
         "22: error: msgid_plural: the game's texts have no plural forms"},
        {"an unknown escape of a character", Po(good + "msgctxt \"MAIN/$00000003\"\nmsgid \"\\\xEF\xBD\xB1\"\n"),
         "21: error: unknown escape \\\xEF\xBD\xB1"},
    };
    const std::string before = ReadAll(m_file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool csv = c.file.rfind("csv:", 0) == 0;
        const std::string in = File(csv ? "in.csv" : "in.po", csv ? c.file.substr(4) : c.file);
        // The file is its own output here, so a write of any kind would damage the input, which
        // the last check compares with the bytes read before the loop.
        const Result r = Cli({"import", m_file, in, m_file});
        EXPECT_EQ(r.status, 1);
        // A refused file gets no summary, unlike a file with bad entries, whose skipped entries
        // are counted.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, in + ":" + c.error + "\ntekimo-cli: " + in + ": nothing imported\n");
        EXPECT_EQ(ReadAll(m_file), before);
    }
}

TEST_F(ExchangeCliTest, ImportReadsAPoFileInTheCharsetItsHeaderDeclares)
{
#ifdef _WIN32
    GTEST_SKIP() << "the fixtures are made by iconv through a POSIX shell";
#endif
    if (!HaveTool("iconv"))
        GTEST_SKIP() << "iconv is not installed";
    if (!exchange::ConvertsCharsets())
        GTEST_SKIP() << "this build reads UTF-8 PO files only";
    // Each file: an entry to store, then one for a table the file lacks, whose line the
    // report must give as in the file.
    struct Case {
        const char* charset;
        const char* mode;
        const char* text;  // in UTF-8
    };
    const std::vector<Case> cases = {
        {"EUC-JP", "japanese-subtitles", "キャットｶﾞ~n~ﾟ"},  // full-width as an input method gives it, and half-width
        {"Shift_JIS", "plain", "ソ表ｱｲ"},                    // ソ and 表 end in the byte of a backslash
        {"CP932", "plain", "日本①～"},                       // an NEC extension, and CP932's own mapping of ～
        {"ISO-8859-5", "plain", "Привет"},
        {"utf-8", "plain", "日本"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        const std::string entries = "msgctxt \"MAIN/$00000004\"\nmsgid \"ABC\"\nmsgstr \"" + std::string(c.text) +
                                    "\"\n\nmsgctxt \"NOPE/$00000001\"\nmsgid \"x\"\nmsgstr \"y\"\n";
        // What the same file in UTF-8 imports.
        const std::string utf8 = File("in.po", Po(entries, c.mode, "UTF-8"));
        // Run first, while in.po is in UTF-8. The converted file later takes the same name, so the
        // paths in the two error outputs agree and the texts can be compared whole.
        const Result expected = Cli({"import", m_file, utf8, Path("utf8.gxt"), "--skip-bad"});
        ASSERT_EQ(expected.status, 0) << expected.err;
        ASSERT_EQ(expected.out.substr(0, 10), "1 changed,");
        ASSERT_NE(expected.err.find("in.po:20: error: no table \"NOPE\""), std::string::npos) << expected.err;

        // Names the target charset in its header while its bytes are still UTF-8; iconv then makes
        // the statement true. It needs a name of its own because the shell empties in.po before
        // iconv starts to read.
        File("declared.po", Po(entries, c.mode, c.charset));
        ASSERT_EQ(std::system(("iconv -f UTF-8 -t " + std::string(c.charset) + " '" + Path("declared.po") + "' > '" +
                               utf8 + "'")
                                  .c_str()),
                  0);
        // Makes sure that iconv really changed the bytes, as otherwise the case would show
        // nothing. For utf-8 they stay the same, so an "x" is added to one side to let the check
        // pass.
        ASSERT_NE(ReadAll(utf8), ReadAll(Path("declared.po")) + (std::string(c.charset) == "utf-8" ? "x" : ""));
        const Result r = Cli({"import", m_file, utf8, Path("out.gxt"), "--skip-bad"});
        EXPECT_EQ(r.status, 0) << r.err;
        const bool other = std::string(c.charset) != "utf-8";
        // The extra line appears only when a conversion took place. The comparison is exact, so
        // the UTF-8 case has to be spelled "utf-8" here as in the list.
        EXPECT_EQ(r.out, (other ? "read as " + std::string(c.charset) + "\n" : std::string()) + expected.out);
        EXPECT_EQ(r.err, expected.err);
        EXPECT_EQ(ReadAll(Path("out.gxt")), ReadAll(Path("utf8.gxt")));
    }
}

TEST_F(ExchangeCliTest, GarbageIsRefusedWithoutTouchingTheTables)
{
    // ImportTables is called directly and not through the command line, so the tables in memory
    // can be looked at after the refusal, and not just the file.
    GXT gxt;
    ASSERT_TRUE(LoadGxtFile(m_file, gxt, std::cerr));
    std::mt19937_64 random(8);
    // 100 << 20 is 104857600 bytes, a multiple of 8, so the loop of 8-byte words fills the string
    // to its end. The fixed seed gives the same garbage at each run.
    std::string garbage(100 << 20, '\0');
    for (size_t i = 0; i + 8 <= garbage.size(); i += 8) {
        const uint64_t word = random();
        std::memcpy(garbage.data() + i, &word, 8);
    }
    for (exchange::Format format : {exchange::Format::Po, exchange::Format::Csv}) {
        const exchange::ImportResult outcome = exchange::ImportTables(gxt, garbage, format);
        EXPECT_FALSE(outcome.read.ok);
        // Even for input without sensible lines the error must name one, counted from 1.
        EXPECT_GE(outcome.read.line, 1u);
        EXPECT_FALSE(outcome.read.error.empty());
        EXPECT_EQ(outcome.changes.size(), 0u);
    }
    // The command line is not used here, so m_file is unchanged and a second load gives the texts
    // as they were before the two attempts.
    GXT fresh;
    ASSERT_TRUE(LoadGxtFile(m_file, fresh, std::cerr));
    for (size_t t = 0; t < fresh.TableCount(); ++t)
        for (size_t i = 0; i < fresh.EntryCount(t); ++i)
            EXPECT_EQ(gxt.Text(t, i), fresh.Text(t, i));
}

TEST_F(ExchangeCliTest, ExportAndImportRefuseWhatTheyCannotUse)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"export", m_file, Path("a.txt")},
         2,
         "tekimo-cli: " + Path("a.txt") + ": the name must end in .po, .pot or .csv\n"},
        {{"export", m_file}, 2, ""},
        {{"export", m_file, Path("a.po"), "--names"}, 2, ""},
        {{"import", m_file, Path("a.po")}, 2, ""},
        {{"import", m_file, Path("a.po"), Path("b.gxt"), "--all"}, 2, ""},
        {{"export", m_file, Path("a.po"), "--names", File("bad.txt", "OK\n\xC3(\n")},
         1,
         "tekimo-cli: " + Path("bad.txt") + ":2: invalid UTF-8\n"},
        {{"dump", m_file, "--names", File("bad.txt", "OK\n\xC3(\n")},
         1,
         "tekimo-cli: " + Path("bad.txt") + ":2: invalid UTF-8\n"},
        {{"import", m_file, Path("missing.po"), Path("b.gxt")},
         1,
         "tekimo-cli: " + Path("missing.po") + ": cannot read: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        // Names the case by its command and the number of its arguments, as the cases have no
        // titles.
        SCOPED_TRACE(c.args[0] + " " + std::to_string(c.args.size()));
        const Result r = Cli(c.args);
        EXPECT_EQ(r.status, c.status);
        // A wrong command line may be answered with the usage text, whose wording is not fixed
        // here; only its beginning is checked. The case of the wrong file ending gives a message
        // of its own.
        if (c.status == 2)
            EXPECT_EQ(r.err.rfind("usage: ", 0) == 0 || r.err == c.err, true) << r.err;
        else
            EXPECT_EQ(r.err, c.err);
    }
    // Two of the import cases name b.gxt as their output, and neither may leave it behind.
    EXPECT_FALSE(fs::exists(Path("b.gxt")));
}

}  // namespace

namespace {

// The entry states beside a file go out with an export and come back with an import:
// needs review as fuzzy (CSV needs-review), done as the original's text (CSV done), a
// comment of any bytes and line breaks as a translator comment (CSV comment).
TEST_F(ExchangeCliTest, TheEntryStatesGoOutAndComeBackThroughBothFormats)
{
    // The doubled backslashes put escapes into the file itself: the comment of $00000002 holds a
    // line break, a backslash, the bytes 0x01 and 0xFF and spaces at the end, in escaped form on
    // one line. $00000006 has a comment and no state, so the two are seen to travel independently.
    const std::string states = "tekimo-states 1\nfile golden.gxt\n[MAIN]\n$00000002 done\n"
                               "$00000002 comment first\\nsecond \"q\" \\\\ \\x01\\xFF\\r\\n  spaced  \n"
                               "$00000004 review\n$00000006 comment just a note\nend\n";
    // The states are read from the file's own name with .tekimo added, so this has to be there
    // before the export.
    WriteAll(fs::path(m_file + ".tekimo"), states);
    for (const std::string golden : {"golden-states.po", "golden-states.csv"}) {
        SCOPED_TRACE(golden);
        const std::string out = Path(golden);
        const Result r = Cli({"export", m_file, out, "--original", m_original});
        ASSERT_EQ(r.status, 0) << r.err;
        const fs::path expected = fs::path(TEKIMO_GOLDEN_DIR) / golden;
        if (std::getenv("TEKIMO_UPDATE_GOLDEN"))
            WriteAll(expected, ReadAll(out));
        EXPECT_EQ(ReadAll(out), ReadAll(expected)) << "compare " << out << " with " << expected;
        // msgfmt reads PO files only. If it is missing, just this check is left out and the rest
        // of the test still runs.
        if (golden.ends_with(".po") && HaveTool("msgfmt")) {
            EXPECT_EQ(std::system(("msgfmt -c -o /dev/null '" + out + "'").c_str()), 0);
        }

        // Into a file without states: the states come back beside the output.
        const std::string bare = Path("bare.gxt");
        // bare.gxt has the same texts but no state file beside it, so the states found after the
        // import can only have come through the exported file.
        ASSERT_EQ(Cli({"resave", m_file, bare}).status, 0);
        const std::string target = Path("imported.gxt");
        const Result back = Cli({"import", bare, out, target});
        ASSERT_EQ(back.status, 0) << back.err;
        // CSV gives them back as they were. PO adds the entries without an original,
        // whose translation is their own text, read as done, and the pair whose line
        // breaks differ, written fuzzy for gettext's sake, as needs review.
        std::string expectedStates = states;
        // The state file names the file it belongs to; both names are given by their file name
        // alone, and "golden.gxt" is 10 characters long.
        expectedStates.replace(expectedStates.find("golden.gxt"), 10, "imported.gxt");
        if (golden.ends_with(".po"))
            expectedStates.replace(expectedStates.find("end\n"), 4,
                                   "$00000008 done\n$0000000A review\n[EXTRA]\n$00000001 done\nend\n");
        EXPECT_EQ(ReadAll(fs::path(target + ".tekimo")), expectedStates);
        // The next format writes to the same target and must not find the states that this one
        // left.
        fs::remove(fs::path(target + ".tekimo"));
    }
}

}  // namespace
