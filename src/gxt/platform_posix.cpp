// SPDX-License-Identifier: MIT

#include "gxt/platform.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <limits>
#include <mutex>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/vfs.h>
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

namespace {

// The views being read, for the bus error handler: a fault in one of them is a page
// that the file no longer has. Lock-free, as a signal handler must be.
struct Guarded {
    std::atomic<uintptr_t> begin{0}, end{0};
    std::atomic<bool> lost{false};
};
constexpr int kGuardedViews = 64;
Guarded g_views[kGuardedViews];
struct sigaction g_previous;
uintptr_t g_pageSize = 4096;
constexpr size_t kHugePage = 2 << 20;

void OnBusError(int signal, siginfo_t* info, void* context)
{
    const uintptr_t at = uintptr_t(info->si_addr);
    for (Guarded& view : g_views) {
        const uintptr_t begin = view.begin.load(std::memory_order_acquire);
        if (begin <= 1 || at < begin || at >= view.end.load(std::memory_order_acquire))
            continue;
        // Zeros in place of the missing page: the read goes on and is refused at its end.
        void* page = reinterpret_cast<void*>(at & ~(g_pageSize - 1));
        if (::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            view.lost.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    // Not a view of ours: whatever would have happened without this handler.
    if (g_previous.sa_flags & SA_SIGINFO) {
        g_previous.sa_sigaction(signal, info, context);
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
    } else {
        ::signal(signal, SIG_DFL);  // the fault comes again on return and ends the process
    }
}

void InstallGuard()
{
    g_pageSize = uintptr_t(::sysconf(_SC_PAGESIZE));
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous);
}

// File systems whose files may change or vanish under a mapping without the kernel
// knowing it in time.
bool Unguardable(int fd)
{
#if defined(__linux__)
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return true;
    switch (uint32_t(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
        return true;
    default:
        return false;
    }
#else
    (void)fd;
    return true;
#endif
}

// The address space a view takes: the file's pages, then one of room.
size_t Reserved(size_t size)
{
    return (size + g_pageSize - 1) / g_pageSize * g_pageSize + g_pageSize;
}

}  // namespace

int MapView(Handle handle, View& view)
{
    static std::once_flag installed;
    view = {};
    const int fd = Fd(handle);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode) || Unguardable(fd) || uint64_t(st.st_size) > SIZE_MAX / 2)
        return ENOTSUP;
    if (st.st_size == 0)
        return ENOTSUP;
    std::call_once(installed, InstallGuard);
    int slot = 0;
    for (uintptr_t none = 0; slot < kGuardedViews; ++slot, none = 0)
        if (g_views[slot].begin.compare_exchange_strong(none, 1))  // claimed; no view begins at 1
            break;
    if (slot == kGuardedViews)
        return ENOTSUP;
    const size_t size = size_t(st.st_size);
    const size_t reserved = Reserved(size);
    // The room behind the file is a page of zeros of its own, so that reading a little
    // past the file's last byte never faults. A view that begins on a huge page's
    // boundary gets the cache's huge pages as they are, one entry each rather than 512:
    // texts read out of order then cost no walk of the page tables each.
    const size_t align = size >= kHugePage ? kHugePage : g_pageSize;
    void* base = ::mmap(nullptr, reserved + align, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base != MAP_FAILED) {
        char* const start = static_cast<char*>(base);
        char* const aligned = reinterpret_cast<char*>((uintptr_t(start) + align - 1) & ~uintptr_t(align - 1));
        if (aligned > start)
            ::munmap(start, size_t(aligned - start));
        ::munmap(aligned + reserved, size_t(start + align - aligned));
        base = aligned;
    }
    if (base == MAP_FAILED || ::mmap(base, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
        const int errnum = errno;
        if (base != MAP_FAILED)
            ::munmap(base, reserved);
        g_views[slot].begin.store(0);
        return errnum;
    }
    Guarded& guarded = g_views[slot];
    guarded.lost.store(false);
    guarded.end.store(uintptr_t(base) + size, std::memory_order_release);
    guarded.begin.store(uintptr_t(base), std::memory_order_release);
    view.data = static_cast<const char*>(base);
    view.size = size;
    view.slot = slot;
    return 0;
}

void Unmap(View& view)
{
    if (view.slot >= 0) {
        Guarded& guarded = g_views[view.slot];
        guarded.end.store(0);
        ::munmap(const_cast<char*>(view.data), Reserved(view.size));
        guarded.begin.store(0, std::memory_order_release);
    }
    view = {};
}

void Release(const View& view, size_t from, size_t to)
{
    const uintptr_t begin = (uintptr_t(view.data) + from + g_pageSize - 1) & ~(g_pageSize - 1);
    const uintptr_t end = (uintptr_t(view.data) + to) & ~(g_pageSize - 1);
    if (view.slot >= 0 && end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

bool LostPages(const View& view)
{
    return view.slot >= 0 && g_views[view.slot].lost.load(std::memory_order_acquire);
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
