// SPDX-License-Identifier: MIT

#pragma once

// Builds GXT files in memory, laid out the way real files and other tools lay
// them out, and reads a table set back into plain values for comparison.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gxt/gxt.h"

namespace gxttest {

struct Entry {
    uint32_t key;
    std::string text;
    bool operator==(const Entry&) const = default;
};

struct Table {
    std::string name;  // the directory name
    std::vector<Entry> entries;
    bool operator==(const Table&) const = default;
};

struct Layout {
    uint32_t magic = kMagicSanAndreas;
    std::vector<size_t> recordOrder = {};  // order of the records in the file; empty: directory order
    uint32_t align = 1;                    // each record starts at a multiple of this
    bool padCountedInText = false;         // the alignment padding is counted in T, not left between records
    bool textsReversed = false;            // texts stored in the reverse of entry order
    bool shareEqualTexts = false;          // equal texts of a table stored once, their entries sharing the offset
    std::string unusedText = {};           // stored (zero-closed) in front of each table's texts, used by no entry
    bool lastTextOpen = false;             // the last text stored has no closing zero
    std::vector<uint8_t> dirExtra = {};    // bytes behind the whole directory entries, counted in D
    std::vector<uint8_t> keyExtra = {};    // bytes behind the whole key entries of every table, counted in K
    std::map<size_t, std::string> recordNames = {};  // a record's own name, where not its directory name
};

std::vector<uint8_t> BuildFile(const std::vector<Table>& tables, const Layout& layout = {});

// The names, keys and texts of a table set, in directory and entry order.
std::vector<Table> Contents(const GXT& gxt);

// Reads bytes into gxt; returns what GXT::Read returned.
int ReadBytes(GXT& gxt, const std::vector<uint8_t>& bytes, const WarningSink& warn = {});
std::vector<uint8_t> WriteBytes(GXT& gxt);

// Little-endian words and raw bytes of a byte image.
void AppendWord(std::vector<uint8_t>& bytes, uint32_t word);
void AppendText(std::vector<uint8_t>& bytes, std::string_view text);
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset);
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t word);

// The worked example: MAIN with Hi and OK, ABC with Yes.
std::vector<Table> ExampleTables();
// The same file as bytes written out by hand, as the program writes it.
const std::vector<uint8_t>& ExampleBytes();

}  // namespace gxttest
