// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

#include "framework/updatehint.h"

// The program's update hints: what the document tells its views has changed.

// List a table (afresh, also the one on show): after a load, on a choice in the table
// bar, when the subtitle mode changes.
class CShowTableHint : public CUpdateHint {
public:
    explicit CShowTableHint(size_t table) : m_nTable(table) {}

    const size_t m_nTable;
};

// One entry's text changed; nothing else did.
class CEntryChangedHint : public CUpdateHint {
public:
    CEntryChangedHint(size_t table, size_t entry) : m_nTable(table), m_nEntry(entry) {}

    const size_t m_nTable;
    const size_t m_nEntry;
};

// One entry's mark or comment changed (its progress with it); its text did not.
class CEntryStateHint : public CUpdateHint {
public:
    CEntryStateHint(size_t table, size_t entry) : m_nTable(table), m_nEntry(entry) {}

    const size_t m_nTable;
    const size_t m_nEntry;
};

// Bring an entry into sight: its table on show (listed afresh if it was not), the
// entry selected and scrolled into view. Sent after an undo or redo.
class CShowEntryHint : public CUpdateHint {
public:
    CShowEntryHint(size_t table, size_t entry) : m_nTable(table), m_nEntry(entry) {}

    const size_t m_nTable;
    const size_t m_nEntry;
};

// The names known for keys changed: the key column is shown anew.
class CKeyNamesHint : public CUpdateHint {};

// The original was opened or closed: the pairs, statuses and counts are all new.
class COriginalChangedHint : public CUpdateHint {};
