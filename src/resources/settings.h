// SPDX-License-Identifier: MIT

#pragma once

#include <QLatin1String>

// The program's own keys in the INI file's "Settings" section (kSectionSettings),
// beside the framework's.
inline constexpr QLatin1String kKeyKeyNames("KeyNames");          // the key names file last opened
inline constexpr QLatin1String kKeyBackupOnSave("BackupOnSave");  // "1": keep NAME.gxt.bak at the first save
inline constexpr QLatin1String kKeyEditorPane("EditorPane");      // "0": the user hid the editor pane
// The least similarity, in percent, of a near match the translation memory offers.
inline constexpr QLatin1String kKeyMemoryThreshold("MemoryThreshold");

// What is kept for each of the last files opened (framework/filememory.h): the
// original beside it, and the table and entry where the user was.
inline constexpr QLatin1String kSectionFileMemory("File Settings");
inline constexpr QLatin1String kKeyOriginal("Original");
inline constexpr QLatin1String kKeyTable("Table");
inline constexpr QLatin1String kKeyRow("Row");
inline constexpr int kMaxRememberedFiles = 16;
