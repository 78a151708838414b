// SPDX-License-Identifier: MIT
// For a build without ICU: only UTF-8 is read.

#include "exchange/charset.h"

namespace exchange {

bool ConvertsCharsets()
{
    return false;
}

CharsetResult CharsetToUtf8(std::string_view, std::string_view)
{
    return {};
}

}  // namespace exchange
