#pragma once

#include <QString>

#include <string_view>

#include "jp/cp932codec.h"

// The display codec between the list's QStrings and code page 932 bytes.
inline QString FromCp932(std::string_view bytes)
{
    const std::u16string text = cp932::Decode(bytes);
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

inline std::u16string_view Utf16Of(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}

inline cp932::EncodeResult ToCp932(const QString& text)
{
    return cp932::Encode(Utf16Of(text));
}
