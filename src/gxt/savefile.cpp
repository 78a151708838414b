#include "gxt/savefile.h"

#include <cerrno>
#include <climits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the path they end at, which need not exist yet: a link
// to a file still to be made makes that file. Returns false with errno set.
bool FollowLinks(std::string& path)
{
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return true;
        if (hops == 40) {
            errno = ELOOP;
            return false;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        link.resize(size_t(n));
        path = link.front() == '/' ? link : FolderOf(path) + '/' + link;
    }
}

// Copies the file at from to a new file at to, made durable; false with errno set.
bool CopyFileTo(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    const int out =
        ::fstat(in, &st) == 0 ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777) : -1;
    bool ok = out >= 0;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0)
                ok = errno == EINTR;
            else
                done += w;
        }
    }
    ok = ok && ::fsync(out) == 0;
    const int errnum = errno;
    ::close(in);
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    if (!ok && out >= 0)
        ::unlink(to.c_str());
    errno = errnum;
    return ok;
}

}  // namespace

SaveFile::SaveFile(const std::string& path) : m_path(path), m_target(path)
{
    if (!FollowLinks(m_target))
        Fail(errno, "");

    struct stat st;
    const bool exists = ::stat(m_target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        Fail(errno, "");
    // Renaming over a device, a FIFO or a socket would put a regular file in its place.
    if (exists && S_ISDIR(st.st_mode))
        Fail(EISDIR, "");
    if (exists && !S_ISREG(st.st_mode))
        Fail(0, "cannot write: not a regular file");
    // The rename would replace a file that may not be written: refused, as writing
    // it in place would be.
    if (exists && ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
        Fail(errno, "");

    std::string temp = FolderOf(m_target) + "/." + NameOf(m_target) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        Fail(errno, "");
    m_temp = temp;
    m_file = std::make_unique<DiskFile>(fd, path);
    m_file->StartWritingEarly();  // Commit syncs it anyway

    mode_t mode;
    if (exists) {
        // Owner and group first: a change of owner clears the set-id bits. Who may
        // not give a file away keeps at least its group where the system allows.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && errno == EPERM)
            (void)::fchown(fd, uid_t(-1), st.st_gid);
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        const int errnum = errno;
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
        ::unlink(m_temp.c_str());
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
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        const int errnum = errno;
        Discard();
        Fail(errnum, "");
    }
    m_temp.clear();
    m_file.reset();
    // Makes the rename itself durable. The new file is in place whole either way,
    // so a folder that cannot be synced fails nothing.
    const int folder = ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

void SaveFile::MakeBackup()
{
    struct stat st;
    if (::stat(m_target.c_str(), &st) != 0)
        return;  // nothing is replaced
    // A free name beside the backup, then the old file under it, then the name over
    // the backup: the old backup stays whole until the new one is complete.
    std::string name = FolderOf(m_backup) + "/." + NameOf(m_backup) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        const int errnum = errno;
        Discard();
        Fail(errnum, "");
    }
    ::close(fd);
    ::unlink(name.c_str());
    if (::link(m_target.c_str(), name.c_str()) != 0 && !CopyFileTo(m_target, name)) {
        const int errnum = errno;
        Discard();
        Fail(errnum, "");
    }
    if (::rename(name.c_str(), m_backup.c_str()) != 0) {
        const int errnum = errno;
        ::unlink(name.c_str());
        Discard();
        Fail(errnum, "");
    }
}
