// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

// What a program gives its main frame to build itself from, as a resource script
// gives a frame its menu, accelerators, icon and strings under one id.

struct MenuItemDef {
    QString text;  // "&" marks the mnemonic; a "\t" puts the key name in the right-hand column
    unsigned id = 0;
    bool grayed = false;
    bool separator = false;
    // Not empty: the item opens a menu of these (its id unused).
    std::vector<MenuItemDef> submenu = {};
};

struct MenuDef {
    QString title;
    std::vector<MenuItemDef> items;
};

struct AccelDef {
    QKeySequence key;
    unsigned id = 0;
};

// The string of an id in the program's string table; empty for an id it has none for.
using StringTable = std::function<QString(unsigned id)>;

// A command's string holds its status bar prompt, then a newline and its tooltip.
QString PromptOf(const QString& commandString);   // the text before the newline (all of a one-field string)
QString TooltipOf(const QString& commandString);  // the text after it; empty when there is none

struct CFrameResources {
    QString title;  // after the document's name in the title bar
    QIcon icon;
    std::vector<MenuDef> menu;  // the drop-down menus, left to right
    std::vector<AccelDef> accelerators;
    StringTable strings;  // command prompts and tooltips, AFX_IDS_IDLEMESSAGE
};
