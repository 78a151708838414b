// SPDX-License-Identifier: MIT

#include "gxt/gxt.h"

#include <bit>
#include <cstring>

// The table set holds the file's words as they lie in memory after one read per block.
static_assert(std::endian::native == std::endian::little, "the GXT layout is little-endian");

bool IsMainName(const char (&name)[kNameSize])
{
    return std::memcmp(name, kMainName, sizeof "MAIN") == 0;
}

std::string GXT::TableName(size_t t) const
{
    const char* name = tabl.pEntry[t].szName;
    return std::string(name, strnlen(name, sizeof tabl.pEntry[t].szName));
}

size_t GXT::UnterminatedTexts() const
{
    size_t count = 0;
    for (const GXT_TDAT& tdat : pTdat)
        count += tdat.nUnterminated;
    return count;
}
