// SPDX-License-Identifier: MIT

#include "memory/location.h"

#include <filesystem>
#include <system_error>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace memory {

namespace {

namespace fs = std::filesystem;

// Chooses the path of the memory's database and finds the running program's own path.
// DefaultMemoryPath takes the program's folder when it exists, can be written to and is not the
// installed one; otherwise it goes through the environment's variables in order and makes a folder
// under the first that will do.
bool Writable(const fs::path& folder)
{
#ifdef _WIN32
    return _waccess(folder.c_str(), 2) == 0;
#else
    return access(folder.c_str(), W_OK) == 0;
#endif
}

bool SameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    // Compares the folders themselves, not their spelling, so a symbolic link to the folder
    // matches; an error, such as a missing folder, counts as not the same.
    return fs::equivalent(a, b, ec);
}

}  // namespace

std::string DefaultMemoryPath(const std::string& programPath, const std::string& installedFolder,
                              const Environment& environment)
{
    std::error_code ec;
    const fs::path folder = fs::absolute(fs::path(programPath), ec).parent_path();
    const bool installed = !installedFolder.empty() && SameFolder(folder, installedFolder);
    if (!programPath.empty() && fs::is_directory(folder, ec) && Writable(folder) && !installed)
        return (folder / kPortableName).string();

    fs::path data;
    // A relative XDG_DATA_HOME is passed over and HOME is tried next.
    if (const char* xdg = environment("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        data = xdg;
    else if (const char* home = environment("HOME"); home && *home)
        data = fs::path(home) / ".local" / "share";
#ifdef _WIN32
    else if (const char* appData = environment("APPDATA"); appData && *appData)
        data = appData;
#endif
    else
        return {};
    const fs::path own = data / "tekimo";
    fs::create_directories(own, ec);
    return (own / "memory.sqlite").string();
}

std::string ProgramPath()
{
#ifdef _WIN32
    wchar_t buffer[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    // A path that was cut short gives n equal to the buffer's size, and counts as unknown.
    return n > 0 && n < std::size(buffer) ? fs::path(std::wstring(buffer, n)).string() : std::string();
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
#endif
}

}  // namespace memory
