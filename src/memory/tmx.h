// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "memory/memory.h"

// TMX 1.4 in and out, through expat. The reader takes what other translation tools
// write (one tu per pair, a tuv per language, the text in seg; the content of inline
// codes such as ph and bpt is read as text) and streams it: a tu goes on as soon as
// it ends, and no more than one piece of the file is held at a time. The writer
// writes TMX 1.4b with Tekimo's own facts in x-tekimo-* props, which it reads back.
namespace memory {

// One pair of a tu: the source language's text and one other language's.
struct TmxPair {
    size_t line = 0;  // where the tu starts, from 1
    std::string source;
    std::string target;
    std::string language;         // the target's, as the file gives it
    std::optional<Mode> mode;     // from x-tekimo-mode
    Origin origin;                // from x-tekimo-file, -table and -key
    std::optional<int64_t> when;  // from the tu's changedate, else its creationdate
};

struct TmxResult {
    bool ok = false;
    size_t line = 0;    // where it failed
    std::string error;  // why, in English
};

// Whether two language tags name the same language: their first subtags, in any case
// ("EN-US" and "en").
bool SameLanguage(std::string_view a, std::string_view b);

// Reads TMX through read (which fills a buffer and gives how much, 0 at the end, and
// throws to give up), handing each pair to sink. sourceLanguage: the language the
// memory's originals are in; a file whose header names another (other than "*all*")
// is refused. What sink throws ends the read and passes on.
TmxResult ReadTmx(const std::function<size_t(char* buffer, size_t size)>& read, std::string_view sourceLanguage,
                  const std::function<void(const TmxPair&)>& sink);
// The same from a file on disk; a file that cannot be read fails with the reason.
TmxResult ReadTmxFile(const std::string& path, std::string_view sourceLanguage,
                      const std::function<void(const TmxPair&)>& sink);

// Writes units as TMX 1.4b into sink, in pieces.
class TmxWriter {
public:
    using Sink = std::function<void(std::string_view bytes)>;
    TmxWriter(Sink sink, std::string_view sourceLanguage);
    void Add(const Unit& unit);
    // Closes the document and hands the rest to sink; call once, after the last Add.
    void Finish();

private:
    void Flush(bool always);
    Sink m_sink;
    std::string m_sourceLanguage;
    std::string m_buffer;
};

// A time as TMX writes it, "YYYYMMDDThhmmssZ", and back (none when malformed).
std::string TmxTime(int64_t when);
std::optional<int64_t> ParseTmxTime(std::string_view text);

}  // namespace memory
