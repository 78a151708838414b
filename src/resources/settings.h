// SPDX-License-Identifier: MIT

#pragma once

#include <QLatin1String>

// The program's own keys in the INI file's "Settings" section (kSectionSettings),
// beside the framework's.
inline constexpr QLatin1String kKeyKeyNames("KeyNames");          // the key names file last opened
inline constexpr QLatin1String kKeyBackupOnSave("BackupOnSave");  // "1": keep NAME.gxt.bak at the first save
