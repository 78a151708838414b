// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>
#include <vector>

#include "bench/gxtgen.h"

// A GXT file of one table, MAIN, holding entries in their order.
inline void WriteGxt(const std::filesystem::path& path, std::vector<gxtgen::Entry> entries)
{
    gxtgen::Table table{"MAIN", std::move(entries), {}};
    for (size_t i = 0; i < table.entries.size(); ++i)
        table.textOrder.push_back(uint32_t(i));
    gxtgen::WriteBytes(path.string(), gxtgen::Layout({table}));
}
