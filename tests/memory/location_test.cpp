// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "memory/location.h"
#include "tests/gxt/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

TEST(MemoryLocation, FollowsTheSettingsFileRule)
{
    const fs::path dir = NewScratchFolder("tekimo-location-");
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "home");
    const std::string program = (dir / "bin" / "tekimo-cli").string();
    std::map<std::string, std::string> env{{"HOME", (dir / "home").string()}};
    auto lookup = [&env](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };

    // A program in a folder it may write to, not the installed one: beside it.
    EXPECT_EQ(memory::DefaultMemoryPath(program, "/usr/bin", lookup), (dir / "bin" / memory::kPortableName).string());
    // The installed program: the user's data folder, made where missing.
    EXPECT_EQ(memory::DefaultMemoryPath(program, (dir / "bin").string(), lookup),
              (dir / "home" / ".local" / "share" / "tekimo" / "memory.sqlite").string());
    EXPECT_TRUE(fs::is_directory(dir / "home" / ".local" / "share" / "tekimo"));
    env["XDG_DATA_HOME"] = (dir / "data").string();
    EXPECT_EQ(memory::DefaultMemoryPath(program, (dir / "bin").string(), lookup),
              (dir / "data" / "tekimo" / "memory.sqlite").string());
    env["XDG_DATA_HOME"] = "relative/data";  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(memory::DefaultMemoryPath(program, (dir / "bin").string(), lookup),
              (dir / "home" / ".local" / "share" / "tekimo" / "memory.sqlite").string());
    env.clear();
    EXPECT_EQ(memory::DefaultMemoryPath(program, (dir / "bin").string(), lookup), "");
    fs::remove_all(dir);
}

}  // namespace
