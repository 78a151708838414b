// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace entrytext {

// A key as the list and the command line show it: "$" and eight upper-case hex
// digits, "$0000ABCD".
std::string FormatKey(uint32_t key);
// The same, appended to out: a dump of a million keys formats them without a string each.
void AppendKey(std::string& out, uint32_t key);
// A key with its name from a names list, "LANDSTK ($87AA5FA6)"; the key alone when
// the name is empty.
void AppendNamedKey(std::string& out, uint32_t key, std::string_view name);

// A key typed back: one to eight hex digits of either case, with or without the
// leading "$". None for anything else: an empty text, a ninth digit, a space, a sign.
std::optional<uint32_t> ParseKey(std::string_view text);

}  // namespace entrytext
