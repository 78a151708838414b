// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "memory/memory.h"
#include "memory/tmx.h"

class GXT;

// What fills the memory and what it gives out, the same for the editor and tekimo-cli:
// the translated entries of a pair of GXT files, a TMX file in, and the whole memory
// out as TMX.
namespace memory {

// The originals of a game's GXT files are English.
inline constexpr const char* kSourceLanguage = "en";

// An entry's text as a unit's original or table name holds it: UTF-8 as the plain
// mode shows it.
std::string PlainUtf8(std::string_view bytes);

struct PairUnits {
    std::vector<Unit> units;
    size_t untranslated = 0;  // paired entries left as their original, or empty
};
// The translated entries of a pair of GXT files: an entry whose bytes differ from its
// original's (same table and key), neither of them empty; file names them as origin.
PairUnits UnitsOfPair(const GXT& translation, const GXT& original, Mode mode, const std::string& file, int64_t when);

struct TmxImport {
    TmxResult result;  // not ok: nothing was stored
    size_t added = 0;
    size_t unstorable = 0;  // units whose texts their mode cannot store
};
// Reads a TMX file into the memory, all of it or nothing; mode for units whose file
// does not say; file names the origin of units that do not name one.
TmxImport ImportTmxFile(TranslationMemory& memory, const std::string& path, Mode mode, const std::string& file);

// Writes every unit to a TMX file through a temporary file (FileError, and the file
// is as it was); gives how many.
size_t ExportTmxFile(TranslationMemory& memory, const std::string& path);

}  // namespace memory
