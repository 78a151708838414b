// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "bench/gxtgen.h"
#include "gxt/bytefile.h"
#include "gxt/gxt.h"

// A table set read from tables laid out as the game's files are, texts in entry order.
inline GXT ReadTables(const std::vector<gxtgen::Table>& tables)
{
    std::vector<gxtgen::Table> laid = tables;
    for (gxtgen::Table& t : laid)
        for (uint32_t i = 0; i < t.entries.size(); ++i)
            t.textOrder.push_back(i);
    MemoryFile file(gxtgen::Layout(laid));
    GXT gxt;
    EXPECT_NE(gxt.Read(file), 0);
    return gxt;
}
