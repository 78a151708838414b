// SPDX-License-Identifier: MIT

#include "exchange/charset.h"

#include <memory>

#include "exchange/icuconverters.h"

namespace exchange {

bool ConvertsCharsets()
{
    return true;
}

CharsetResult CharsetToUtf8(std::string_view bytes, std::string_view charset)
{
    return CharsetToUtf8(bytes, charset, SystemIcu());
}

CharsetResult CharsetToUtf8(std::string_view bytes, std::string_view charset, IcuLibrary& library)
{
    CharsetResult result;
    const IcuApi* icu = library.Get();
    if (!icu) {
        result.unavailable = "ICU's converters are not available: " + library.Error();
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::string name(charset);
    std::unique_ptr<UConverter, decltype(icu->ucnv_close)> from(icu->ucnv_open(name.c_str(), &status), icu->ucnv_close);
    if (U_FAILURE(status))  // an ambiguous alias (Shift_JIS) is a warning: ICU's default table for it is used
        return result;
    status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(icu->ucnv_close)> to(icu->ucnv_open("UTF-8", &status), icu->ucnv_close);
    if (U_FAILURE(status))
        return result;
    result.known = true;
    // Refuse, not substitute, what is not of the charset.
    icu->ucnv_setToUCallBack(from.get(), icu->UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return result;
    result.text.resize(bytes.size() * 3 + 16);  // no charset takes more than three UTF-8 bytes for one of its bytes
    char* target = result.text.data();
    const char* source = bytes.data();
    icu->ucnv_convertEx(to.get(), from.get(), &target, result.text.data() + result.text.size(), &source,
                        bytes.data() + bytes.size(), nullptr, nullptr, nullptr, nullptr, true, true, &status);
    if (U_FAILURE(status)) {
        // ICU has read up to the bad sequence; it holds at most a few bytes before that point.
        char bad[32];
        int8_t length = sizeof bad;
        UErrorCode ignored = U_ZERO_ERROR;
        icu->ucnv_getInvalidChars(from.get(), bad, &length, &ignored);
        result.bad = static_cast<size_t>(source - bytes.data()) - static_cast<size_t>(U_SUCCESS(ignored) ? length : 0);
        result.text.clear();
        return result;
    }
    result.text.resize(static_cast<size_t>(target - result.text.data()));
    result.ok = true;
    return result;
}

}  // namespace exchange
