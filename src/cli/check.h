// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <iosfwd>

class GXT;

// tekimo-cli check: the token check of every entry of a translation against its
// original (paired by table name and key), or with no original only the faults of
// its own; with an original, also each entry translated differently from another of the
// same original (text/consistency.h). One line per entry with a problem, "TABLE $KEY: reason; reason", in table
// and entry order. Returns the number of such entries.
size_t CheckTokens(const GXT& translation, const GXT* original, std::ostream& out);
