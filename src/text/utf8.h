// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>

namespace entrytext {

// The offset of the first byte that is not part of valid UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF), or npos.
size_t FindInvalidUtf8(std::string_view text);

}  // namespace entrytext
