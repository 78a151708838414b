#pragma once

#include <QString>

#include <string_view>

// QString and the UTF-16 of entrytext (text/shown.h), without a copy of the units' meaning.
inline QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

inline std::u16string_view Utf16Of(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}
