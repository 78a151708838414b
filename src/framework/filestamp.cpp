// SPDX-License-Identifier: MIT

#include "framework/filestamp.h"

#include <sys/stat.h>

std::optional<FileStamp> StampOf(const std::string& localPath)
{
    struct stat st;
    // Any failure of stat gives nothing, so a missing file and one that can't be reached look the
    // same.
    if (::stat(localPath.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
                     int64_t(st.st_mtim.tv_nsec)};
}
