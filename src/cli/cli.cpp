// SPDX-License-Identifier: MIT

#include "cli/cli.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/check.h"
#include "cli/exchange_commands.h"
#include "cli/memory_commands.h"
#include "cli/states_beside.h"
#include "gxt/gxt.h"
#include "gxt/savefile.h"
#include "text/key.h"
#include "text/shown.h"

namespace {

// The commands, each with its synopsis and what it does; the general usage and each
// command's own --help are made from this table.
struct CommandDef {
    const char* name;
    // The printers put "tekimo-cli " before the first line only, so a synopsis of several lines
    // carries its own indent and program name on the later ones, as that of memory does.
    const char* synopsis;
    const char* summary;
};
// The order here is the order in the usage and the help. A new row also needs a branch in RunCli
// or RunFileCommand: without one the name is recognised, its --help works, and running it ends in
// the usage error.
constexpr CommandDef kCommands[] = {
    {"info", "info FILE",
     "List the tables of FILE: index, name, entries and text bytes, then the totals, and with FILE.tekimo beside it "
     "the entries marked done, marked as needing review and commented."},
    {"dump", "dump FILE [--japanese] [--names NAMES]",
     "Print each table as a [NAME] line and its entries as KEY<TAB>TEXT lines in UTF-8; "
     "--japanese maps the texts as the editor's subtitle mode does; with NAMES (one name a line) a key "
     "whose name is listed shows as NAME ($KEY)."},
    {"resave", "resave IN OUT [--force]",
     "Read IN and write it to OUT with every offset recomputed; OUT is replaced whole. A file with bytes that no "
     "table holds, which the write would drop, is refused unless --force."},
    {"export", "export FILE OUT [--original ORIG] [--japanese] [--names NAMES] [--no-wrap]",
     "Write every entry of FILE to OUT for translation tools (.po, or .pot with every translation empty) or "
     "spreadsheets (.csv): tables in file order, entries in key order, the text of ORIG's entry of the same "
     "table and key as the original, a key's name from NAMES (one name a line); --japanese writes the "
     "translations as the editor's subtitle mode shows them. The entry states beside FILE (FILE.tekimo) go "
     "with them: needs review as a fuzzy entry (CSV status needs-review), done as the translation even where "
     "it is the original (CSV status done), a comment as a translator comment (CSV column comment). PO lines "
     "are wrapped at 79 columns as gettext's tools wrap them; --no-wrap writes each string on one line (a new "
     "line after each \\n), as msgcat --no-wrap does."},
    {"import", "import FILE IN OUT [--fuzzy] [--skip-bad] [--force]",
     "Store the translations of the PO or CSV file IN in FILE's entries of the same table and key and write "
     "the result to OUT (which may be FILE) as resave does, and the entry states beside FILE, with those IN "
     "gives, beside OUT (OUT.tekimo): a fuzzy entry is stored and marked needs review, one whose translation "
     "is its original marked done, a comment kept; empty translations change no text. --fuzzy is accepted "
     "for older scripts and changes nothing: fuzzy entries are always imported, marked needs review. Each "
     "problem is reported with its line; with any error nothing is written unless --skip-bad. A FILE with bytes "
     "that no table holds is refused unless --force, as by resave."},
    {"check", "check FILE [--original ORIG]",
     "Check the ~x~ tokens of every text of FILE against the same table and key of ORIG, and without ORIG "
     "for an odd number of ~ and ~k~ without ~NAME~; with ORIG, also entries translated differently from another "
     "entry of the same original. Print TABLE $KEY: reason per text with a problem, and TABLE: keys not in "
     "ascending order for a table whose keys the game cannot all find. "
     "Exit status 1 when there is any. A damaged FILE.tekimo beside FILE is a warning."},
    {"memory",
     "memory add TRANSLATION --original ORIG [--japanese] [--memory PATH]\n"
     "       tekimo-cli memory import FILE [--japanese] [--memory PATH]\n"
     "       tekimo-cli memory export OUT [--memory PATH]",
     "The translation memory. add stores each entry of TRANSLATION that differs from ORIG's entry of the same "
     "table and key (--japanese: TRANSLATION is made in the subtitle mode); import reads a TMX (.tmx) or PO "
     "(.po) file, --japanese for the texts of a TMX file that does not name its mode; export writes every unit "
     "to a TMX 1.4 file. PATH is the memory's database, by default tekimo-memory.sqlite beside the program when "
     "it may write there, else $XDG_DATA_HOME/tekimo/memory.sqlite."},
    {"pretranslate", "pretranslate FILE --original ORIG OUT [--min N] [--memory PATH] [--japanese]",
     "Fill each untranslated entry of FILE (its text still ORIG's) from the translation memory and from the "
     "entries of FILE translated from the same original, and write the result to OUT as resave does: an exact "
     "match as translated, else the best of at least N% similarity (75 by default) as needing review, in "
     "OUT.tekimo beside OUT with the states of FILE.tekimo. A match whose translation the mode cannot store "
     "(--japanese: the subtitle mode) is never used. Prints the counts."},
};

constexpr const char* kExitStatus = "Exit status: 0 done, 1 a file could not be read or written, 2 a usage error.\n";

// Returns a pointer into the constant table, which stays valid for the whole run, or null for a
// name that is not listed. The match is exact and case-sensitive.
const CommandDef* FindCommand(const std::string& name)
{
    for (const CommandDef& c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

// The bare word "help" is not included: RunCli accepts it only in the command's place, so a file
// of that name can still be an argument.
bool IsHelp(const std::string& word)
{
    return word == "--help" || word == "-h";
}

void PrintUsage(std::ostream& os)
{
    // The lead becomes seven spaces after the first command, the width of "usage: ", so that the
    // synopses line up.
    const char* lead = "usage: ";
    for (const CommandDef& c : kCommands) {
        os << lead << "tekimo-cli " << c.synopsis << '\n';
        lead = "       ";
    }
    os << "       tekimo-cli COMMAND --help\n"
          "       tekimo-cli --help | --version\n";
}

void PrintHelp(std::ostream& os)
{
    PrintUsage(os);
    os << "\nThe command-line companion of the Tekimo editor, for GXT files (San Andreas layout).\n\n";
    // Names are padded to the longest one plus two spaces. With "pretranslate" (12 letters) the
    // longest, "info" is followed by 12 + 2 - 4 = 10 spaces.
    size_t width = 0;
    for (const CommandDef& c : kCommands)
        width = std::max(width, std::strlen(c.name));
    for (const CommandDef& c : kCommands)
        os << "  " << c.name << std::string(width + 2 - std::strlen(c.name), ' ') << c.summary << '\n';
    os << '\n' << kExitStatus;
}

void PrintCommandHelp(const CommandDef& c, std::ostream& os)
{
    os << "usage: tekimo-cli " << c.synopsis << "\n\n" << c.summary << "\n\n" << kExitStatus;
}

// Returns the exit status of a usage error, so that a caller can print and leave in one statement.
// With a command only its own synopsis is shown, without one the whole list.
int Usage(std::ostream& err, const CommandDef* command = nullptr)
{
    if (command)
        err << "usage: tekimo-cli " << command->synopsis << '\n';
    else
        PrintUsage(err);
    return 2;
}

void Fail(std::ostream& err, const std::string& path, const std::string& reason)
{
    err << "tekimo-cli: " << path << ": " << reason << '\n';
}

std::string Reason(const FileError& e)
{
    // The starting value only serves an operation that the switch does not list. The verb is used
    // together with an errno, as in "cannot open: No such file or directory"; otherwise it is
    // dropped.
    const char* verb = "cannot read";
    switch (e.op()) {
    case FileError::Op::Open:
        verb = "cannot open";
        break;
    case FileError::Op::Read:
        verb = "cannot read";
        break;
    case FileError::Op::Write:
        verb = "cannot write";
        break;
    case FileError::Op::Seek:
        verb = "cannot seek";
        break;
    case FileError::Op::Close:
        verb = "cannot close";
        break;
    }
    // Without an errno the byte file's own words are the whole reason.
    return e.errnum() != 0 ? std::string(verb) + ": " + std::strerror(e.errnum()) : std::string(e.what());
}

std::string Reason(const ReadFailure& why)
{
    std::string reason = std::string("cannot read: ") + DescribeReadError(why.error);
    // What the file is, not where it breaks.
    if (why.error == ReadError::ViceCityLayout || why.error == ReadError::ThreeLayout ||
        why.error == ReadError::WideCharacters)
        return reason;
    // Room for the longer form at its widest: 18 fixed characters, 19 digits for a table number
    // that is not negative, 20 for the offset and the closing zero make 58.
    char where[64];
    // A negative table number means that the failure belongs to no table, so only the offset is
    // given.
    if (why.table >= 0)
        std::snprintf(where, sizeof where, " (table %" PRId64 ", offset %" PRIu64 ")", why.table, why.offset);
    else
        std::snprintf(where, sizeof where, " (offset %" PRIu64 ")", why.offset);
    return reason + where;
}

// The table set of a command. It is never destroyed: the process ends after the
// command, and the kernel drops its memory at once, where freeing the blocks of a
// large file one by one would take a good part of a resave. The next command (in
// tests, which run several in one process) reads over it.
GXT& TableSet()
{
    // Info and Dump share this one object, so a reference from an earlier call sees what the
    // latest command read. Check needs two sets at the same time and keeps its own.
    static GXT* const gxt = new GXT;
    return *gxt;
}

void WarnDirectory(const std::string& path, const ReadNotes& notes, uint32_t directorySize, std::ostream& err)
{
    // A size of 30, for example, is two entries of 12 bytes and 6 bytes over. The reader has
    // already decided this in its notes; here it is only reported, and the command goes on.
    if (notes.directoryRunsIntoRecord)
        err << "warning: " << path << ": the directory size " << directorySize
            << " is not a whole number of 12-byte entries; its extra bytes are read as the start of a table, "
               "as the game reads them\n";
}

// Reads a whole file; on failure says why on err and returns false.
bool Load(const std::string& path, GXT& gxt, std::ostream& err)
{
    // Failures arrive in two ways: bad contents as a zero from Read, with the details in
    // LastFailure, and file or memory trouble as an exception. Both end as one line on err and
    // false, after which the callers here leave without using gxt.
    try {
        DiskFile file(path, DiskFile::Mode::Read);
        // The reader's warnings are written as they come, so they can stand before the line that
        // reports a failure.
        if (gxt.Read(file, [&err](const std::string& text) { err << "warning: " << text << '\n'; }) == 0) {
            Fail(err, path, Reason(gxt.LastFailure()));
            return false;
        }
        WarnDirectory(path, gxt.Notes(), gxt.tabl.dwSize, err);
        return true;
    } catch (const FileError& e) {
        Fail(err, path, Reason(e));
    } catch (const std::bad_alloc&) {
        Fail(err, path, "cannot read: out of memory");
    }
    return false;
}

// Texts without a zero byte are read to the end of their table's data; each is
// written out as a copy of that tail, closed by a zero, which may take far more room.
void WarnUnterminated(size_t open, std::ostream& err)
{
    // Nothing is printed for a count of zero, so callers pass the count without testing it.
    if (open)
        err << "warning: " << open << (open == 1 ? " text has" : " texts have") << " no terminating zero byte\n";
}

// Shown bytes appended to out in UTF-8, with the characters that would break the
// one-line-per-entry form escaped; utf8 is scratch room reused from text to text.
void AppendDisplayed(std::string& out, std::string_view shown, std::string& utf8)
{
    // AppendShownUtf8 adds to the end of its target, so the scratch string has to be emptied
    // first, or the previous text would be written again.
    utf8.clear();
    entrytext::AppendShownUtf8(shown, utf8);
    // run is the start of the stretch not yet copied. For a, tab, b the tab at index 1 copies "a",
    // adds the two characters \t and sets run to 2; the last append brings "b". Going byte by byte
    // cannot split a character, since UTF-8 uses these byte values for nothing but the characters
    // themselves.
    size_t run = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char* escape = nullptr;
        switch (utf8[i]) {
        case '\\':
            // The backslash is doubled so that a text holding a backslash and a "t" can be told
            // from an escaped tab.
            escape = "\\\\";
            break;
        case '\t':
            escape = "\\t";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        default:
            // This continues the for loop, not just the switch: an ordinary byte stays in the
            // pending stretch and is copied with it later.
            continue;
        }
        out.append(utf8, run, i - run);
        out += escape;
        run = i + 1;
    }
    // Copies what follows the last escape, or the whole text when there was none. When the text
    // ends in an escaped character run equals the size, and this adds nothing.
    out.append(utf8, run);
}

// For single names, where a scratch string per call does not matter; Dump calls AppendDisplayed
// itself to reuse its strings over all entries.
std::string Displayed(std::string_view bytes)
{
    std::string out, utf8;
    AppendDisplayed(out, bytes, utf8);
    return out;
}

// Only exactly one takes the singular: "1 entry", but "0 entries".
std::string Count(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

int Info(const std::string& path, std::ostream& out, std::ostream& err)
{
    GXT& gxt = TableSet();
    // Load has already written the reason to err, so the status is all that is left to return.
    if (!Load(path, gxt, err))
        return 1;
    size_t entries = 0;
    size_t bytes = 0;
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        // Summed per table for its own row, then added to the totals. The bytes are those of the
        // texts as stored, before any mapping or escaping.
        size_t tableBytes = 0;
        for (size_t i = 0; i < gxt.EntryCount(t); ++i)
            tableBytes += gxt.Text(t, i).size();
        out << t << '\t' << Displayed(gxt.TableName(t)) << '\t' << Count(gxt.EntryCount(t), "entry", "entries") << '\t'
            << Count(tableBytes, "byte", "bytes") << '\n';
        entries += gxt.EntryCount(t);
        bytes += tableBytes;
    }
    out << "total\t" << Count(gxt.TableCount(), "table", "tables") << '\t' << Count(entries, "entry", "entries") << '\t'
        << Count(bytes, "byte", "bytes") << '\n';
    // This row and the two below appear only when there is something to tell, so a script should
    // go by the first word of a row and not by its position.
    if (const size_t open = gxt.UnterminatedTexts())
        out << "unterminated\t" << Count(open, "text", "texts") << '\n';
    if (const uint64_t uncovered = gxt.Notes().uncoveredBytes)
        out << "uncovered\t" << Count(uncovered, "byte", "bytes") << " that no table holds\n";
    // An empty result leaves the row out and the status at 0; err is passed along for what the
    // reading has to report.
    if (const auto states = ReadStatesBeside(path, gxt, err))
        out << "states\t" << states->done << " done\t" << states->needsReview << " needs review\t"
            << Count(states->comments, "comment", "comments") << '\n';
    return 0;
}

int Dump(const std::string& path, bool japanese, const std::string& namesPath, std::ostream& out, std::ostream& err)
{
    std::optional<entrytext::KeyNames> names;
    // The assignment inside the condition loads the names and tests the result in one step; an
    // empty path skips it and leaves names empty. Doing this before the table file is read lets a
    // bad names file end the command early.
    if (!namesPath.empty() && !(names = LoadNamesFile(namesPath, err)))
        return 1;
    GXT& gxt = TableSet();
    if (!Load(path, gxt, err))
        return 1;
    // Goes to err, so that the entries on out stay free of messages.
    WarnUnterminated(gxt.UnterminatedTexts(), err);
    const entrytext::Mode mode = japanese ? entrytext::Mode::Subtitle : entrytext::Mode::Plain;
    // Lines gather in a buffer that goes out in large writes.
    constexpr size_t kFlushAt = 1 << 16;
    // Declared outside the loops so that their storage is reused from entry to entry.
    std::string lines, shown, utf8;
    // The size is tested only after a whole entry has been added, so the buffer can pass 65536
    // bytes by the last lines. The extra 4096 usually spare it from growing then; a longer line
    // still fits, at the cost of a reallocation.
    lines.reserve(kFlushAt + 4096);
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        lines += '[';
        AppendDisplayed(lines, gxt.TableName(t), utf8);
        lines += "]\n";
        for (size_t i = 0; i < gxt.EntryCount(t); ++i) {
            const uint32_t key = gxt.Key(t, i);
            if (names)
                entrytext::AppendNamedKey(lines, key, names->NameOf(key));
            else
                entrytext::AppendKey(lines, key);
            lines += '\t';
            // The mapping for the mode comes before the escaping: AppendDisplayed expects shown
            // bytes, not the stored ones.
            entrytext::ToShownBytes(gxt.Text(t, i), mode, shown);
            AppendDisplayed(lines, shown, utf8);
            lines += '\n';
            if (lines.size() >= kFlushAt) {
                // The result is not tested here. A failed write stays in the state of the stream,
                // and RunCli looks at that at the end.
                out.write(lines.data(), std::streamsize(lines.size()));
                lines.clear();
            }
        }
    }
    // Sends what is left below the limit; without it a small file would print nothing.
    out.write(lines.data(), std::streamsize(lines.size()));
    return 0;
}

// Writes the table set in OUT's place: OUT is either the old file or the whole new one.
bool Save(GXT& gxt, const std::string& path, std::ostream& err)
{
    try {
        SaveFile file(path);
        // Commit has to be the last step. When Write throws, it is skipped, and the old file stays
        // in place.
        gxt.Write(file);
        file.Commit();
        return true;
    } catch (const FileError& e) {
        Fail(err, path, Reason(e));
    } catch (const std::bad_alloc&) {
        Fail(err, path, "cannot write: out of memory");
    }
    return false;
}

int Check(const std::string& path, const std::string& originalPath, std::ostream& out, std::ostream& err)
{
    // Both sets are needed together, so neither can be the shared one of TableSet.
    GXT translation, original;
    // The original is read only when one was named. A file that cannot be read gives status 1, the
    // same as problems found; the message on err tells the two apart.
    if (!Load(path, translation, err) || (!originalPath.empty() && !Load(originalPath, original, err)))
        return 1;
    // Called for its warnings alone: the result is dropped and does not touch the exit status.
    ReadStatesBeside(path, translation, err);
    // The game finds keys by binary search: some entries of these tables never show.
    for (size_t t : translation.Notes().unorderedTables)
        out << Displayed(translation.TableName(t)) << ": keys not in ascending order\n";
    // A null original, and not an empty table set, is what limits CheckTokens to the faults a text
    // has by itself.
    const size_t problems = CheckTokens(translation, originalPath.empty() ? nullptr : &original, out);
    // Tables with keys out of order are not part of problems, so they are tested separately: a
    // file whose texts all pass still gives 1 for such a table.
    return problems > 0 || !translation.Notes().unorderedTables.empty() ? 1 : 0;
}

// Tells whether the write may go on. With 5 uncovered bytes and force it prints "warning: FILE: 5
// bytes that no table holds would be lost" and returns true; without force the line starts with
// the program's name, says that nothing was written, and the result is false.
bool CheckNothingDropped(uint64_t uncovered, const std::string& path, bool force, std::ostream& err)
{
    if (!uncovered)
        return true;
    err << (force ? "warning: " : "tekimo-cli: ") << path << ": " << Count(uncovered, "byte", "bytes")
        << " that no table holds would be lost"
        << (force ? "\n" : "; nothing written (--force writes the file without them)\n");
    return force;
}

// Reads IN and writes OUT one table at a time; OUT is either the old file or the
// whole new one.
int Resave(const std::string& in, const std::string& outPath, bool force, std::ostream& err)
{
    try {
        DiskFile file(in, DiskFile::Mode::Read);
        // Opened before anything is read, because the tables are written while they are read. Each
        // return before Commit leaves the old OUT as it was.
        SaveFile out(outPath);
        GXT::Resaved resaved;
        if (!GXT::Resave(file, out, resaved, [&err](const std::string& text) { err << "warning: " << text << '\n'; })) {
            Fail(err, in, Reason(resaved.failure));
            return 1;
        }
        WarnDirectory(in, resaved.notes, resaved.directorySize, err);
        // The uncovered bytes are known only once the whole of IN has been read, so the refusal
        // comes after the new contents were produced but before they replace OUT.
        if (!CheckNothingDropped(resaved.notes.uncoveredBytes, in, force, err))
            return 1;
        WarnUnterminated(resaved.unterminatedTexts, err);
        // Windows renames over no file that is open, and IN may be OUT.
        file.Close();
        out.Commit();
        return 0;
    } catch (const FileError& e) {
        // The writer's own refusals (a file too large) name no file: they are OUT's.
        const std::string& path = !e.path().empty() ? e.path() : e.op() == FileError::Op::Read ? in : outPath;
        // The error's own path is preferred. When it has none, a failed read is put down to IN and
        // each other operation to OUT.
        Fail(err, path, Reason(e));
    } catch (const std::bad_alloc&) {
        Fail(err, in, "cannot read: out of memory");
    }
    return 1;
}

// info, dump, resave and check: files and, for dump, --japanese and --names, for check, --original.
int RunFileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage)
{
    // The caller guarantees at least the command's name in args; the words after it are sorted
    // into options and files below.
    const std::string& command = args[0];
    std::vector<std::string> files;
    bool japanese = false, force = false;
    std::string original, names;
    for (size_t i = 1; i < args.size(); ++i) {
        // An option counts only for the command that has it. One that belongs elsewhere, lacks its
        // value or comes a second time with a value already set falls through to the test for a
        // leading dash and ends in the usage error: "dump a.gxt --names" does, for instance. A
        // lone "-" and an empty word are taken as file names.
        if (args[i] == "--japanese" && command == "dump")
            japanese = true;
        else if (args[i] == "--force" && command == "resave")
            force = true;
        else if (args[i] == "--names" && command == "dump" && i + 1 < args.size() && names.empty())
            names = args[++i];
        else if (args[i] == "--original" && command == "check" && i + 1 < args.size() && original.empty())
            original = args[++i];
        else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-")
            return usage();
        else
            files.push_back(args[i]);
    }
    // The number of files must match exactly; one too few or too many runs past these tests to the
    // usage error.
    if (command == "info" && files.size() == 1)
        return Info(files[0], out, err);
    if (command == "dump" && files.size() == 1)
        return Dump(files[0], japanese, names, out, err);
    if (command == "resave" && files.size() == 2)
        return Resave(files[0], files[1], force, err);
    if (command == "check" && files.size() == 1)
        return Check(files[0], original, out, err);
    return usage();
}

}  // namespace

// Makes the file-local Load callable from other source files, so that they read files with the
// same warnings and error lines.
bool LoadGxtFile(const std::string& path, GXT& gxt, std::ostream& err)
{
    return Load(path, gxt, err);
}

bool CheckNothingDropped(const GXT& gxt, const std::string& path, bool force, std::ostream& err)
{
    // The count as first argument selects the overload above, so this does not call itself. The
    // notes come from the last read, so gxt must have been loaded before.
    return CheckNothingDropped(gxt.Notes().uncoveredBytes, path, force, err);
}

bool SaveGxtFile(GXT& gxt, const std::string& path, std::ostream& err)
{
    // Takes over Save's promise for OUT: on false the reason is already on err.
    return Save(gxt, path, err);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // args starts with the command, without the program's name; no words at all is a usage error.
    if (args.empty())
        return Usage(err);
    const std::string& command = args[0];
    if (IsHelp(command) || command == "help") {
        PrintHelp(out);
        return 0;
    }
    if (command == "--version") {
        out << "tekimo-cli " TEKIMO_VERSION "\nCopyright (C) 2026 Tekimo developers\n"
               "License: MIT License (see the LICENSE file)\n";
        return 0;
    }
    const CommandDef* def = FindCommand(command);
    if (!def) {
        // The usage comes first, so that the actual reason is the last line in the terminal.
        Usage(err);
        err << "tekimo-cli: unknown command: " << command << '\n';
        return 2;
    }
    // Looked for before the command sees its words, so --help wins over wrong options beside it.
    // It also means that --help and -h cannot be the value of an option or a file name.
    for (size_t i = 1; i < args.size(); ++i) {
        if (IsHelp(args[i])) {
            PrintCommandHelp(*def, out);
            return 0;
        }
    }
    // Lets each command report a usage error under its own synopsis without knowing the table. err
    // is held by reference, which is enough because the function is called before RunCli returns.
    const UsageError usage = [&err, def] { return Usage(err, def); };
    // Set by each branch below; the last one takes info, dump, resave and check.
    int status;
    if (command == "export")
        status = RunExport(args, out, err, usage);
    else if (command == "import")
        status = RunImport(args, out, err, usage);
    else if (command == "memory")
        status = RunMemory(args, out, err, usage);
    else if (command == "pretranslate")
        status = RunPretranslate(args, out, err, usage);
    else
        status = RunFileCommand(args, out, err, usage);

    // Buffered output can fail as late as this, so the flush has to come before the test. A dump
    // into a full disk thus ends with 1 although Dump returned 0.
    out.flush();
    if (!out) {
        err << "tekimo-cli: cannot write the output\n";
        return 1;
    }
    return status;
}
