// SPDX-License-Identifier: MIT

#pragma once

// Code page 932 as the converter gives it: the one BMP character that `length` bytes
// (1 or 2) decode to when it encodes back to exactly those bytes, else 0. The codec
// builds its tables from these answers alone. The codec takes them from a table
// that ICU's answers were written into (see cp932gen.cpp), by this system's ICU or,
// for a system without ICU, the build machine's; cp932source_icu.cpp asks ICU itself,
// for the generator and for the test that holds the two to the same answers.
namespace cp932 {

char16_t SourceCharacter(const char* bytes, int length);

}  // namespace cp932
