// SPDX-License-Identifier: MIT
// Writes the converter's answers for every byte and byte pair as C++ source, the
// table the codec compiles:  tekimo_cp932gen OUT.inc
// Only lead bytes that some pair answers for get a row: any other pair decodes to
// two characters or none, and the answer for it is 0.

#include <cstdio>
#include <unicode/uversion.h>

#include "jp/cp932source.h"

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: tekimo_cp932gen OUT.inc\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Written by tekimo_cp932gen from ICU %s; not to be edited.\n", U_ICU_VERSION);
    std::fputs("constexpr char16_t kSingles[256] = {", out);
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        std::fprintf(out, "%s0x%04X,", b % 16 ? " " : "\n    ", unsigned(cp932::SourceCharacter(&byte, 1)));
    }
    std::fputs("\n};\nconstexpr PairRow kPairRows[] = {\n", out);
    for (int lead = 0; lead < 256; ++lead) {
        char16_t row[256];
        bool any = false;
        for (int trail = 0; trail < 256; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            row[trail] = cp932::SourceCharacter(pair, 2);
            any = any || row[trail] != 0;
        }
        if (!any)
            continue;
        std::fprintf(out, "    {0x%02X, {", lead);
        for (int trail = 0; trail < 256; ++trail)
            std::fprintf(out, "%s0x%04X,", trail % 16 ? " " : "\n        ", unsigned(row[trail]));
        std::fputs("\n    }},\n", out);
    }
    std::fputs("};\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
