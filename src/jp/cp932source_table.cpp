// SPDX-License-Identifier: MIT

#include "jp/cp932source.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace cp932 {
namespace {

struct PairRow {
    unsigned char lead;
    char16_t trail[256];
};

// kSingles[256] and kPairRows[], written by tekimo_cp932gen from ICU.
#include "cp932table.inc"

// The row of each lead byte in kPairRows, or -1.
constexpr std::array<int16_t, 256> kRowOfLead = [] {
    std::array<int16_t, 256> rows{};
    rows.fill(-1);
    for (size_t i = 0; i < std::size(kPairRows); ++i)
        rows[kPairRows[i].lead] = static_cast<int16_t>(i);
    return rows;
}();

}  // namespace

char16_t SourceCharacter(const char* bytes, int length)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (length == 1)
        return kSingles[lead];
    if (length != 2 || kRowOfLead[lead] < 0)
        return 0;
    return kPairRows[kRowOfLead[lead]].trail[static_cast<unsigned char>(bytes[1])];
}

}  // namespace cp932
