// SPDX-License-Identifier: MIT

#pragma once

#include <memory>
#include <string>

#include "gxt/bytefile.h"

// The one way a file is saved: a byte file that replaces the file at a path whole or
// not at all. The bytes go to a temporary file in the target's folder, which takes
// the target's permissions, owner and group (on POSIX systems); Commit() makes them
// durable and renames them over the target. Until then, and whatever fails on the
// way, the target keeps its bytes, and a save that does not commit leaves no
// temporary file behind. The temporary file is ".NAME.tekimo-XXXXXX"; one that a
// killed save left is removed by the next save of the same target that commits.
//
// A symbolic link is followed and kept: the file it points to is replaced (on Windows
// only a link to a file that exists). A target that exists but is no regular file (a
// folder, a FIFO, a device, a socket), or that may not be written, is refused before
// anything is created.
//
// Every failure is a FileError(Write) naming the path given, with the errno of the
// call that failed (0 for a target that is no regular file).
class SaveFile : public ByteFile {
public:
    explicit SaveFile(const std::string& path);
    ~SaveFile() override;  // without a Commit: removes the temporary file
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    void Seek(uint64_t offset) override;
    uint64_t GetLength() override;
    uint64_t GetPosition() override;

    // Flushes and fsyncs the temporary file, renames it over the target and fsyncs
    // the folder. On failure the temporary file is removed. Call it once.
    void Commit();

    // Asks Commit to keep the file being replaced at backup (replacing what is there)
    // before the new bytes take its place: a second name for the same file where the
    // file system allows, else a copy, put in place by a rename so that the old
    // backup is never half replaced. A target that does not exist yet keeps nothing.
    // A backup that cannot be made fails the Commit before the target is touched.
    void KeepBackup(const std::string& backup) { m_backup = backup; }

    const std::string& target() const { return m_target; }  // the file replaced

private:
    [[noreturn]] void Fail(int errnum, const std::string& what) const;
    void Discard() noexcept;
    void MakeBackup();

    std::string m_path;    // as given, for errors
    std::string m_target;  // path with its links followed
    std::string m_temp;    // the temporary file, empty once committed or removed
    std::string m_backup;  // where Commit keeps the replaced file; empty for nowhere
    std::unique_ptr<DiskFile> m_file;
};
