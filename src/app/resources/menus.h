#pragma once

#include <QKeySequence>
#include <QString>

#include <vector>

// The main frame's menu, accelerators and toolbar (IDR_MAINFRAME) as data: the frame
// builds its actions from these tables, and the prompts and tooltips come from the
// string table under the same command ids.

struct MenuItemDef {
    QString text;  // "&" marks the mnemonic; a "\t" puts the key name in the right-hand column
    unsigned id = 0;
    bool grayed = false;
    bool separator = false;
};

struct MenuDef {
    QString title;
    std::vector<MenuItemDef> items;
};

// The four drop-down menus, left to right.
const std::vector<MenuDef>& MainMenu();

struct AccelDef {
    QKeySequence key;
    unsigned id = 0;
};

// Ctrl+F, Ctrl+O, Ctrl+S and F3, in the table's order.
const std::vector<AccelDef>& MainAccelerators();

struct ToolbarItemDef {
    unsigned id = 0;  // 0 for a separator
    int image = -1;   // index for ToolbarIcon; -1 for a separator
    bool separator = false;
};

// The toolbar's buttons and separators, left to right.
const std::vector<ToolbarItemDef>& MainToolbar();
