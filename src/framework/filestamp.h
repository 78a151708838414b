// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One state of a file on disk: which file it is (device and inode) and its size and
// time of last change. Two stamps that differ mean that the file was changed, or
// replaced, in between.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at a local path (links followed), or nothing when there is
// no file to stamp. The system's calls for it are in this file's source alone.
std::optional<FileStamp> StampOf(const std::string& localPath);
