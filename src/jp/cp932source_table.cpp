#include "jp/cp932source.h"

#include <cstddef>

namespace cp932 {
namespace {

struct PairRow {
    unsigned char lead;
    char16_t trail[256];
};

// kSingles[256] and kPairRows[], written by tekimo_cp932gen from the build machine's ICU.
#include "cp932table.inc"

}  // namespace

char16_t SourceCharacter(const char* bytes, int length)
{
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (length == 1)
        return kSingles[lead];
    if (length != 2)
        return 0;
    for (const PairRow& row : kPairRows)
        if (row.lead == lead)
            return row.trail[static_cast<unsigned char>(bytes[1])];
    return 0;
}

}  // namespace cp932
