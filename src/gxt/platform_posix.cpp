// SPDX-License-Identifier: MIT

#include "gxt/platform.h"

#include <cerrno>
#include <climits>
#include <limits>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

const char kPathSeparators[] = "/";

namespace {

// What CreateBeside puts behind a target's name, and the letters mkostemp adds.
constexpr char kLeftSuffix[] = ".tekimo-";
constexpr size_t kFreeLetters = 6;

int Fd(Handle handle)
{
    return int(handle);
}

Kind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISDIR(mode))
        return Kind::Directory;
    if (S_ISFIFO(mode))
        return Kind::Fifo;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Kind::Device;
    return Kind::Other;
}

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

int OpenForRead(const std::string& path, Handle& handle, Kind& kind)
{
    handle = kNoHandle;
    // Opening a FIFO to read waits for a writer, and opening a device may do things
    // of its own: what is no regular file is refused before the open, and (should it
    // have been swapped in between) again after an open that does not wait.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        kind = KindOf(st.st_mode);
        if (kind != Kind::Regular)
            return 0;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    if (::fstat(fd, &st) != 0) {
        const int errnum = errno;
        ::close(fd);
        return errnum;
    }
    kind = KindOf(st.st_mode);
    if (kind != Kind::Regular) {
        ::close(fd);
        return 0;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle = fd;
    return 0;
}

int OpenForWrite(const std::string& path, Handle& handle)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    handle = fd;
    return 0;
}

int Close(Handle handle)
{
    // After EINTR the descriptor is gone all the same.
    return ::close(Fd(handle)) != 0 && errno != EINTR ? errno : 0;
}

int ReadSome(Handle handle, void* buffer, size_t count, size_t& done)
{
    for (;;) {
        const ssize_t n = ::read(Fd(handle), buffer, count);
        if (n >= 0) {
            done = size_t(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

int WriteSome(Handle handle, const void* buffer, size_t count, size_t& done)
{
    for (;;) {
        const ssize_t n = ::write(Fd(handle), buffer, count);
        if (n >= 0) {
            done = size_t(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

int SeekTo(Handle handle, uint64_t offset)
{
    if (offset > uint64_t(std::numeric_limits<off_t>::max()))
        return EINVAL;
    return ::lseek(Fd(handle), off_t(offset), SEEK_SET) < 0 ? errno : 0;
}

int SeekBack(Handle handle, uint64_t count)
{
    if (count > uint64_t(std::numeric_limits<off_t>::max()))
        return EINVAL;
    return ::lseek(Fd(handle), -off_t(count), SEEK_CUR) < 0 ? errno : 0;
}

int SizeOf(Handle handle, uint64_t& size)
{
    struct stat st;
    if (::fstat(Fd(handle), &st) != 0)
        return errno;
    size = uint64_t(st.st_size);
    return 0;
}

int StampOf(Handle handle, Stamp& stamp)
{
    struct stat st;
    if (::fstat(Fd(handle), &st) != 0)
        return errno;
    stamp.size = uint64_t(st.st_size);
    stamp.written = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return 0;
}

int Sync(Handle handle)
{
    if (const int errnum = AskSyncHook(handle, {}))
        return errnum;
    return ::fsync(Fd(handle)) != 0 ? errno : 0;
}

void StartWriteback(Handle handle)
{
#if defined(__linux__)
    // Writeback of every dirty page of the file not yet on its way; returns at once.
    (void)::sync_file_range(Fd(handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
#endif
}

int FollowLinks(std::string& path)
{
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode))
            return 0;
        if (hops == 40)
            return ELOOP;
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return errno;
        link.resize(size_t(n));
        path = link.front() == '/' ? link : FolderOf(path) + '/' + link;
    }
}

int StateOf(const std::string& path, FileState& state)
{
    state = {};
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    state.exists = true;
    state.kind = KindOf(st.st_mode);
    state.mode = uint32_t(st.st_mode & 07777);
    state.owner = uint32_t(st.st_uid);
    state.group = uint32_t(st.st_gid);
    return 0;
}

int CheckWritable(const std::string& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 ? errno : 0;
}

int CreateBeside(const std::string& path, std::string& made, Handle& handle)
{
    std::string name = FolderOf(path) + "/." + NameOf(path) + kLeftSuffix + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    made = name;
    handle = fd;
    return 0;
}

int KeepModeAndOwner(Handle handle, const FileState& state)
{
    mode_t mode;
    if (state.exists) {
        // Owner and group first: a change of owner clears the set-id bits. Who may
        // not give a file away keeps at least its group where the system allows.
        if (::fchown(Fd(handle), uid_t(state.owner), gid_t(state.group)) != 0 && errno == EPERM)
            (void)::fchown(Fd(handle), uid_t(-1), gid_t(state.group));
        mode = mode_t(state.mode);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return ::fchmod(Fd(handle), mode) != 0 ? errno : 0;
}

int Remove(const std::string& path)
{
    return ::unlink(path.c_str()) != 0 ? errno : 0;
}

int Replace(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

void RemoveLeftBeside(const std::string& path)
{
    const std::string folder = FolderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string stem = '.' + NameOf(path) + kLeftSuffix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() == stem.size() + kFreeLetters && name.starts_with(stem))
            (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

void SyncFolderOf(const std::string& path)
{
    const std::string name = FolderOf(path);
    if (AskSyncHook(kNoHandle, name) != 0)
        return;
    const int folder = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
}

int LinkOrCopy(const std::string& from, const std::string& to)
{
    return ::link(from.c_str(), to.c_str()) != 0 && !CopyFileTo(from, to) ? errno : 0;
}

void AdviseHugePages(void* memory, size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    (void)::madvise(memory, bytes, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}

}  // namespace platform
