// SPDX-License-Identifier: MIT

#include "gxt/savefile.h"

#include <cerrno>
#include <system_error>

#include "gxt/platform.h"

SaveFile::SaveFile(const std::string& path) : m_path(path), m_target(path)
{
    if (const int errnum = platform::FollowLinks(m_target))
        Fail(errnum, "");

    platform::FileState state;
    if (const int errnum = platform::StateOf(m_target, state))
        Fail(errnum, "");
    // Renaming over a device, a FIFO or a socket would put a regular file in its place.
    if (state.exists && state.kind == platform::Kind::Directory)
        Fail(EISDIR, "");
    if (state.exists && state.kind != platform::Kind::Regular)
        Fail(0, "cannot write: not a regular file");
    // The rename would replace a file that may not be written: refused, as writing
    // it in place would be.
    if (const int errnum = state.exists ? platform::CheckWritable(m_target) : 0)
        Fail(errnum, "");

    platform::Handle handle = platform::kNoHandle;
    if (const int errnum = platform::CreateBeside(m_target, m_temp, handle))
        Fail(errnum, "");
    m_file = std::make_unique<DiskFile>(handle, path);
    m_file->StartWritingEarly();  // Commit syncs it anyway

    if (const int errnum = platform::KeepModeAndOwner(handle, state)) {
        Discard();
        Fail(errnum, "");
    }
}

SaveFile::~SaveFile()
{
    Discard();
}

void SaveFile::Discard() noexcept
{
    m_file.reset();  // closes quietly
    if (!m_temp.empty())
        (void)platform::Remove(m_temp);
    m_temp.clear();
}

void SaveFile::Fail(int errnum, const std::string& what) const
{
    std::string text = what.empty() ? "cannot write: " + std::generic_category().message(errnum) : what;
    throw FileError(FileError::Op::Write, m_path, errnum, text);
}

size_t SaveFile::Read(void* buffer, size_t count)
{
    return m_file->Read(buffer, count);
}

void SaveFile::Write(const void* buffer, size_t count)
{
    m_file->Write(buffer, count);
}

void SaveFile::Seek(uint64_t offset)
{
    m_file->Seek(offset);
}

uint64_t SaveFile::GetLength()
{
    return m_file->GetLength();
}

uint64_t SaveFile::GetPosition()
{
    return m_file->GetPosition();
}

void SaveFile::Commit()
{
    try {
        m_file->Sync();
        m_file->Close();
    } catch (const FileError& e) {
        Discard();
        Fail(e.errnum(), e.what());
    }
    if (!m_backup.empty())
        MakeBackup();
    if (const int errnum = platform::Replace(m_temp, m_target)) {
        Discard();
        Fail(errnum, "");
    }
    m_temp.clear();
    m_file.reset();
    // Makes the rename itself durable. The new file is in place whole either way,
    // so a folder that cannot be synced fails nothing.
    platform::SyncFolderOf(m_target);
    // What saves of this target that were killed left beside it.
    platform::RemoveLeftBeside(m_target);
}

void SaveFile::MakeBackup()
{
    platform::FileState state;
    if (platform::StateOf(m_target, state) != 0 || !state.exists)
        return;  // nothing is replaced
    // A free name beside the backup, then the old file under it, then the name over
    // the backup: the old backup stays whole until the new one is complete.
    std::string name;
    platform::Handle handle = platform::kNoHandle;
    if (const int errnum = platform::CreateBeside(m_backup, name, handle)) {
        Discard();
        Fail(errnum, "");
    }
    (void)platform::Close(handle);
    (void)platform::Remove(name);
    if (const int errnum = platform::LinkOrCopy(m_target, name)) {
        Discard();
        Fail(errnum, "");
    }
    if (const int errnum = platform::Replace(name, m_backup)) {
        (void)platform::Remove(name);
        Discard();
        Fail(errnum, "");
    }
}
