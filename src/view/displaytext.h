// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <string_view>

// Texts on screen are UTF-16 in entrytext (text/shown.h) as in QString: these hand the
// units across as they are.
inline QString ToQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

inline std::u16string_view Utf16Of(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())};
}
