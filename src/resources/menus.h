// SPDX-License-Identifier: MIT

#pragma once

#include <vector>

#include "framework/frameresources.h"

// The main frame's menu, accelerators and toolbar (IDR_MAINFRAME) as data: the frame
// builds its actions from these tables, and the prompts and tooltips come from the
// string table under the same command ids.

// The four drop-down menus, left to right. An item's key column names its
// command's accelerator, taken from MainAccelerators.
const std::vector<MenuDef>& MainMenu();

// The keys of the commands, in the table's order; a command may have more than one.
const std::vector<AccelDef>& MainAccelerators();

struct ToolbarItemDef {
    unsigned id = 0;  // 0 for a separator
    int image = -1;   // index for ToolbarIcon; -1 for a separator
    bool separator = false;
};

// The toolbar's buttons and separators, left to right.
const std::vector<ToolbarItemDef>& MainToolbar();

// Everything the framework builds the main frame from: title, icon, menu,
// accelerators and the string table.
CFrameResources MainFrameResources();
