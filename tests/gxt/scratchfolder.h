// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// A new, empty folder of the caller's own in the temporary folder, made the same way
// on every system; empty where none could be made.
inline std::filesystem::path NewScratchFolder(const std::string& prefix)
{
    std::random_device random;
    for (int tries = 0; tries < 100; ++tries) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(dir, error))
            return dir;
    }
    return {};
}
