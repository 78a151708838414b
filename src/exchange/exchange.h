// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/progress.h"
#include "text/shown.h"
#include "text/typed.h"

// What the PO and CSV units share: entries as the formats carry them (all texts in
// UTF-8, as shown) and the records a reader hands on. Nothing here knows bytes of a
// GXT file: tables.h turns table sets into entries and records into changes.
namespace exchange {

// How the translations in a file were written (the original is always plain): the
// editor's modes.
using Mode = entrytext::Mode;
using entrytext::ModeName;
using entrytext::ModeNamed;

enum class Status { Untranslated, Translated, NoOriginal };
const char* StatusName(Status status);  // "untranslated", "translated", "no-original"

// One entry on its way out. The views must stay valid for the call that takes it.
struct Entry {
    std::string_view table;                    // table name as shown
    std::string_view key;                      // the key as the list shows it, "$HHHHHHHH"
    std::string_view name;                     // the key's name, empty when none is known
    std::optional<std::string_view> original;  // the original's text as shown; none: the original lacks the key
    std::string_view text;                     // the text as shown in the file's mode
    std::string_view source;                   // the text as the plain mode shows it, the 原文 column's form
    Status status = Status::NoOriginal;
    entrytext::EntryMark mark = entrytext::EntryMark::None;  // the translator's (exchange/states.h)
    std::string_view comment;                                // the translator's comment, any bytes; empty: none
};

// What a writer puts in front of the entries.
struct Header {
    std::string project;    // the GXT file's name
    std::string date;       // "YYYY-MM-DD HH:MM+ZZZZ"
    std::string generator;  // "Tekimo VERSION"
    Mode mode = Mode::Plain;
    bool withOriginal = false;       // an original was given (else every entry's msgid is its own text)
    bool emptyTranslations = false;  // a template: every translation left empty
    bool wrap = true;                // PO strings broken into lines as gettext's tools break them (else
                                     // one line for each piece that ends in a line break)
};

// Receives a writer's output in pieces.
using Sink = std::function<void(std::string_view bytes)>;

// A format's writer: entries go into a buffer that goes to the sink in large pieces.
class Writer {
public:
    explicit Writer(Sink sink) : m_sink(std::move(sink)) {}
    virtual ~Writer() = default;
    virtual void Add(const Entry& entry) = 0;
    // Hands the rest to the sink; call once, after the last Add.
    void Finish();

protected:
    void FlushIfLarge();
    std::string m_buffer;

private:
    Sink m_sink;
};

enum class Format { Po, Pot, Csv };
// The format a file name's suffix (".po", ".pot", ".csv", any case) asks for.
std::optional<Format> FormatOfPath(std::string_view path);
// The writer of a format; its first output goes to sink at Finish or once enough has piled up.
std::unique_ptr<Writer> MakeWriter(Format format, const Header& header, Sink sink);

// One entry as a reader found it. The views are valid during the call that hands it on.
struct Record {
    size_t line = 0;                           // where the entry starts, from 1
    size_t textLine = 0;                       // where its translation starts
    bool identified = false;                   // table and key were given in the expected form
    std::string why;                           // when not: what is wrong with them
    std::string_view table;                    // when identified
    std::string_view key;                      // when identified: "$" and eight hex digits as given
    std::string_view text;                     // the translation; empty: change nothing
    std::optional<std::string_view> original;  // the original it was made from, when the file says
    bool fuzzy = false;                        // marked for review: imported as "要確認"
    bool done = false;                         // said to be done as it stands (a CSV status "done")
    std::optional<std::string_view> comment;   // the translator's comment as the file carries it
                                               // (CommentForFile), when the format has a place for one
    Mode mode = Mode::Plain;                   // the file's, from its header, which is read before any record goes out
};
using RecordSink = std::function<void(const Record& record)>;

// A reader's verdict on the file as a whole. A file that fails is to be left
// unused entirely, whatever records went out before the failure.
// What kind of fault makes a file unusable, for a report in other words than error's.
enum class ReadFault {
    Syntax,   // not a PO or CSV file as written
    NotUtf8,  // invalid UTF-8, a NUL byte, or a charset other than UTF-8
    Escape,   // a \u or \U escape
    NoMode,   // no header naming the mode, or an unknown mode
};

// What a reader throws where a file turns out unusable, to end its read; the read's
// ReadResult then carries it.
struct ReadFailure {
    size_t line;
    std::string error;
    ReadFault fault = ReadFault::Syntax;
};

struct ReadResult {
    bool ok = false;
    size_t line = 0;    // where it failed
    std::string error;  // why, in English
    ReadFault fault = ReadFault::Syntax;
    Mode mode = Mode::Plain;
    std::string encoding = "UTF-8";  // how the file was read: "UTF-16", "Shift_JIS (CP932)", a PO charset
};

enum class ProblemKind {
    BadIdentity,  // a missing or malformed context or key
    UnknownTable,
    UnknownKey,
    GivenTwice,   // the same table and key in more than one entry: all of them skipped
    CannotStore,  // the text holds characters the file cannot store
    Tokens,       // the text's tokens differ from the original's (a warning)
    Enlarged,     // small kana the game cannot draw were stored large (a warning)
};
inline bool IsWarning(ProblemKind kind)
{
    return kind == ProblemKind::Tokens || kind == ProblemKind::Enlarged;
}

struct Problem {
    size_t line = 0;
    ProblemKind kind = ProblemKind::BadIdentity;
    std::string text;     // the whole report, in English, for the command line
    std::string subject;  // what it is about in the file's own terms, for a report in other words:
                          // the table, "TABLE/$KEY", the characters named, the tokens that differ
};

// A key as a file gives it, as the list shows it: "$" and eight hexadecimal digits
// (either case).
std::optional<uint32_t> ParseFileKey(std::string_view text);

// Bytes of a file for a message: whole UTF-8 characters as they are, and every byte
// that cannot be shown (a control, a byte outside valid UTF-8) as \xNN; at most about
// `most` bytes of text, never cutting a character.
std::string ShowBytes(std::string_view bytes, size_t most = SIZE_MAX);

// The offset of the first of the given bytes in text from `from` on, or npos
// (string_view::find_first_of asks memchr once for every byte it passes).
size_t FindAnyOf(std::string_view text, size_t from, std::string_view bytes);

}  // namespace exchange
