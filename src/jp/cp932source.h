#pragma once

// Code page 932 as the converter gives it: the one BMP character that `length` bytes
// (1 or 2) decode to when it encodes back to exactly those bytes, else 0. The codec
// builds its tables from these answers alone. On the build's own system they come
// from ICU; a build for a system without ICU compiles a table that the build
// machine's ICU wrote out (see cp932gen.cpp), so both give the same answers.
namespace cp932 {

char16_t SourceCharacter(const char* bytes, int length);

}  // namespace cp932
