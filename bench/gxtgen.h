// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Synthetic GXT files shaped like the game's own, for benchmarks and tests.
//
// The generator lays out the bytes itself rather than going through GXT::Write, so
// that the reader is checked against a writer it shares no code with. It is fully
// deterministic: its own PRNG (no std distributions, whose output differs between
// library versions), a fixed seed, and no dependence on the platform.
//
// The committed samples/sample.gxt comes from the sample flavour. To regenerate it
// from any build directory B:
//   cmake --build B --target sample_gxt
// which runs B/bench/tekimo-gen --sample samples/sample.gxt (any other way of running
// tekimo-gen --sample gives the same bytes).
// (tests/cli checks that the generator still makes exactly those bytes.)

namespace gxtgen {

struct Entry {
    uint32_t key = 0;
    std::string text;  // no zero bytes
};

struct Table {
    std::string name;                 // 1 to 8 bytes; "MAIN" is laid out without its record name
    std::vector<Entry> entries;       // strictly ascending keys, as the file holds them
    std::vector<uint32_t> textOrder;  // entry indices in the order their texts lie in the text data
};

// At scale 1 the shape of a real San Andreas file: table 0 "MAIN" with 5,300 entries,
// 126 mission tables with 11,200 entries between them, about 730 KB in all. A scale s
// multiplies MAIN's entries and the number of mission tables by s.
struct Options {
    int scale = 1;
    int64_t mainEntries = -1;     // -1: 5,300 x scale
    int64_t missionTables = -1;   // -1: 126 x scale
    int64_t missionEntries = -1;  // entries of each mission table; -1: 11,200 x scale spread unevenly
    uint64_t seed = 0x7E4B1D0A2C3F5961;
};

std::vector<Table> MakeTables(const Options& options);

// A few small tables (MAIN and four missions) whose texts are half-width katakana words
// in the Japanese subtitle codes, mixed with plain ASCII texts with colour tokens.
std::vector<Table> MakeSampleTables();

// The file bytes: the directory, then the records in directory order, each at a
// 4-byte-aligned offset (zero padding between them), the texts in textOrder.
std::vector<uint8_t> Layout(const std::vector<Table>& tables);

inline std::vector<uint8_t> Generate(const Options& options)
{
    return Layout(MakeTables(options));
}
inline std::vector<uint8_t> GenerateSample()
{
    return Layout(MakeSampleTables());
}

// Writes bytes to a file; throws std::runtime_error naming the path on failure.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The key filed under a key name: a CRC-32 of the name (the game's keys are hashes).
uint32_t KeyOf(std::string_view name);

}  // namespace gxtgen
