// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A text as the editor shows it and back. The file's bytes are shown as code page 932
// through the lossless display codec, in the Japanese subtitle mode after the
// subtitle byte mapping; the bytes in between ("shown bytes") are what the list keeps
// and the find code searches. Texts on screen are UTF-16, which QString takes as it is.
namespace entrytext {

enum class Mode {
    Plain,     // the file's bytes are code page 932 as they stand
    Subtitle,  // the file's codes are mapped to half-width katakana first
};
// A mode's name in the files Tekimo writes ("plain", "japanese-subtitles"), and back.
const char* ModeName(Mode mode);
std::optional<Mode> ModeNamed(std::string_view name);

// File bytes to shown bytes, into shown (whose buffer is reused: a table is listed
// through one string).
void ToShownBytes(std::string_view file, Mode mode, std::string& shown);

// Shown bytes to the text on screen.
std::u16string DecodeShown(std::string_view shown);

// File bytes to the text on screen.
std::u16string ShownText(std::string_view file, Mode mode);

// UTF-16 to UTF-8, for the command line; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// Shown bytes as UTF-8, appended to out: DecodeShown then ToUtf8, with runs of printable
// ASCII copied as they stand (the codec reads each of them as itself).
void AppendShownUtf8(std::string_view shown, std::string& out);

// Whether file bytes come back as themselves from their shown form: always in the plain
// mode; in the subtitle mode unless a byte is shown as another byte's code (0xB0..0xDF
// as a file byte), which storing the shown text turns into that other byte.
bool ShowsLosslessly(std::string_view file, Mode mode);

// Shown bytes to the bytes the file stores, into file: what ToFileBytes gives for
// the text the shown bytes decode to (the codec is lossless), without the detour
// through UTF-16, where that text is storable.
void ShownToFileBytes(std::string_view shown, Mode mode, std::string& file);

}  // namespace entrytext
