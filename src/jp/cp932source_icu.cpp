// SPDX-License-Identifier: MIT

#include "jp/cp932source.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace cp932 {
namespace {

// Asks ICU which single character a byte or byte pair stands for, and keeps the answer only if ICU
// encodes that character back to the same bytes. SourceCharacter passes each call to one
// RoundTrip, whose converter is set up once and reset before each direction, so that nothing left
// from an earlier call can change an answer.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

class RoundTrip {
public:
    RoundTrip()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_cnv.reset(ucnv_open("windows-31j", &status));
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("code page 932 is not available: ") + u_errorName(status));
        // Stop, never substitute: an unmappable sequence must show as a failure here.
        ucnv_setToUCallBack(m_cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(m_cnv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFallback(m_cnv.get(), false);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("code page 932 cannot be set up: ") + u_errorName(status));
    }

    char16_t Character(const char* bytes, int length)
    {
        UChar units[4];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(m_cnv.get());
        const int32_t n = ucnv_toUChars(m_cnv.get(), units, 4, bytes, length, &status);
        // Two single-byte characters in a row decode without an error but give n = 2, so such a
        // pair is refused here.
        if (U_FAILURE(status) || n != 1 || U16_IS_SURROGATE(units[0]))
            return 0;

        char back[4];
        status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(m_cnv.get());
        const int32_t m = ucnv_fromUChars(m_cnv.get(), back, sizeof back, units, 1, &status);
        // Catches bytes that share a character with others: 0xED 0x40 decodes, but its character
        // encodes as 0xFA 0x5C.
        if (U_FAILURE(status) || m != length || std::char_traits<char>::compare(back, bytes, length) != 0)
            return 0;
        return units[0];
    }

private:
    std::unique_ptr<UConverter, ConverterCloser> m_cnv;
};

}  // namespace

char16_t SourceCharacter(const char* bytes, int length)
{
    // Built on the first call; if the constructor throws, the next call tries again.
    static RoundTrip icu;
    return icu.Character(bytes, length);
}

}  // namespace cp932
