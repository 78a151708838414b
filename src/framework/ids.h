// SPDX-License-Identifier: MIT

#pragma once

// The class library's own ids: its standard commands, bars, status bar indicators and
// strings. Programs give their resources under these ids, so that prompts, menus and
// handlers meet on one number.

// Commands: File menu
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_CLOSE = 57602;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_SAVE_AS = 57604;
constexpr unsigned ID_FILE_PAGE_SETUP = 57605;
constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
constexpr unsigned ID_FILE_MRU_FILE1 = 57616;  // the recently-used files take 57616 + n
constexpr unsigned ID_FILE_MRU_LAST = 57631;   // the 16th, the last id of the range
constexpr unsigned kRecentFileCommandCount = ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1;

// Commands: Edit menu
constexpr unsigned ID_EDIT_CLEAR = 57632;
constexpr unsigned ID_EDIT_CLEAR_ALL = 57633;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_FIND = 57636;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_REPEAT = 57640;
constexpr unsigned ID_EDIT_REPLACE = 57641;
constexpr unsigned ID_EDIT_SELECT_ALL = 57642;
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;

// Commands: windows, application, view
constexpr unsigned ID_WINDOW_SPLIT = 57653;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_NEXT_PANE = 57680;
constexpr unsigned ID_PREV_PANE = 57681;
constexpr unsigned ID_VIEW_TOOLBAR = 59392;     // also the toolbar's id
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;  // also the status bar's id

// Status bar indicators; ID_SEPARATOR is the message pane.
constexpr unsigned ID_SEPARATOR = 0;
constexpr unsigned ID_INDICATOR_EXT = 59136;
constexpr unsigned ID_INDICATOR_CAPS = 59137;
constexpr unsigned ID_INDICATOR_NUM = 59138;
constexpr unsigned ID_INDICATOR_SCRL = 59139;
constexpr unsigned ID_INDICATOR_OVR = 59140;
constexpr unsigned ID_INDICATOR_REC = 59141;
constexpr unsigned ID_INDICATOR_KANA = 59142;

// Strings the framework asks the program's string table for
constexpr unsigned AFX_IDS_APP_TITLE = 57344;
constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;

// System menu prompts
constexpr unsigned AFX_IDS_SCSIZE = 61184;
constexpr unsigned AFX_IDS_SCMOVE = 61185;
constexpr unsigned AFX_IDS_SCMINIMIZE = 61186;
constexpr unsigned AFX_IDS_SCMAXIMIZE = 61187;
constexpr unsigned AFX_IDS_SCNEXTWINDOW = 61188;
constexpr unsigned AFX_IDS_SCPREVWINDOW = 61189;
constexpr unsigned AFX_IDS_SCCLOSE = 61190;
constexpr unsigned AFX_IDS_SCRESTORE = 61202;
constexpr unsigned AFX_IDS_SCTASKLIST = 61203;
constexpr unsigned AFX_IDS_PREVIEW_CLOSE = 61445;
