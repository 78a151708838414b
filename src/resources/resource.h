// SPDX-License-Identifier: MIT

#pragma once

// The program's resource and command ids, beside the framework's standard ones.

#include "framework/ids.h"

// Commands of the program's own
constexpr unsigned ID_VIEW_JAPANESE = 32771;  // Japanese subtitle mode on/off
constexpr unsigned ID_VIEW_DIALOGBAR = 103;   // show/hide of bar 103; no bar has this id
constexpr unsigned ID_VIEW_TABLEBAR = 105;    // show/hide of the table selector bar, its id
// Editing: go to a key, the key names list, a backup at the first save
constexpr unsigned ID_EDIT_GOTO_KEY = 32772;
constexpr unsigned ID_VIEW_KEYNAMES = 32773;
constexpr unsigned ID_FILE_BACKUP = 32774;
// PO and CSV exchange with translation tools
constexpr unsigned ID_FILE_EXPORT = 32820;
constexpr unsigned ID_FILE_IMPORT = 32821;
// The entry states the GXT file cannot hold: done, needs review (checked toggles)
constexpr unsigned ID_EDIT_MARK_DONE = 32822;
constexpr unsigned ID_EDIT_MARK_REVIEW = 32823;
// The translation memory: filled from a pair of GXT files or TMX, written out as TMX;
// its dock of suggestions, one of them put into the text, and a translation given to
// every untranslated entry of the same original
constexpr unsigned ID_FILE_MEMORY_ADD_PAIR = 32850;
constexpr unsigned ID_FILE_MEMORY_IMPORT = 32851;
constexpr unsigned ID_FILE_MEMORY_EXPORT = 32852;
constexpr unsigned ID_VIEW_MEMORY = 32853;  // show/hide of the translation memory's dock
constexpr unsigned ID_EDIT_APPLY_SAME_ORIGINAL = 32854;
constexpr unsigned ID_EDIT_USE_SUGGESTION1 = 32855;  // to ID_EDIT_USE_SUGGESTION1 + 4: Ctrl+1 to Ctrl+5
constexpr unsigned kSuggestionCommands = 5;

// The translator's workbench: the original beside the translation, what is left,
// token checks and the preview
constexpr unsigned ID_FILE_OPEN_ORIGINAL = 32800;
constexpr unsigned ID_FILE_CLOSE_ORIGINAL = 32801;
constexpr unsigned ID_EDIT_NEXT_UNTRANSLATED = 32802;
constexpr unsigned ID_EDIT_PREV_UNTRANSLATED = 32803;
constexpr unsigned ID_EDIT_COMMIT_NEXT = 32804;  // commit the open edit, then edit the next untranslated entry
constexpr unsigned ID_EDIT_COPY_ORIGINAL = 32805;
constexpr unsigned ID_EDIT_NEXT_PROBLEM = 32806;  // next entry whose tokens have a problem
constexpr unsigned ID_VIEW_UNTRANSLATED_ONLY = 32807;
constexpr unsigned ID_VIEW_PREVIEW = 32808;          // show/hide of the preview dock
constexpr unsigned ID_INDICATOR_TRANSLATED = 32809;  // status pane: translated / paired entries of the table on show

// The editor pane, the problems of the whole file and the list's filter box
constexpr unsigned ID_VIEW_EDITOR_PANE = 32830;  // show/hide of the editor pane dock (remembered)
constexpr unsigned ID_VIEW_PROBLEMS = 32831;     // show/hide of the problems dock
constexpr unsigned ID_VIEW_FILTER = 32832;       // the filter box above the list takes the focus

// The status bar shows the program's own panes under the ids of the Caps Lock
// (subtitle mode), Num Lock (table name) and Kana (selected row) indicators.

// Resources
constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDD_TABLEBAR = 104;
constexpr unsigned IDC_TABLE_COMBO = 1001;
constexpr unsigned IDR_MAINFRAME = 128;  // menu, accelerators, toolbar, icon and document string
constexpr unsigned IDR_DOCTYPE = 129;    // the document icon
