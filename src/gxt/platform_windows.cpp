// SPDX-License-Identifier: MIT

#include "gxt/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform {

const char kPathSeparators[] = "/\\";

namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr size_t kLargestTransfer = size_t(1) << 30;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Native(Handle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

Handle Wrap(HANDLE handle)
{
    return reinterpret_cast<Handle>(handle);
}

// The paths come as UTF-8; the wide calls take UTF-16. Empty for a path that is no
// valid UTF-8.
std::wstring Wide(const std::string& path)
{
    if (path.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), int(path.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), int(path.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(std::max(n, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
        return EINVAL;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return ENOSYS;
    default:
        return EIO;
    }
}

// The error of the last call on path. Windows says "path not found" where a folder
// of the path is a file; POSIX says ENOTDIR, and so does this.
int LastError(const std::wstring& path)
{
    const DWORD error = ::GetLastError();
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) {
        for (size_t end = path.size(); end > 0;) {
            while (end > 0 && !IsSeparator(path[end - 1]))
                --end;
            while (end > 0 && IsSeparator(path[end - 1]))
                --end;
            if (end == 0)
                break;
            const DWORD attributes = ::GetFileAttributesW(path.substr(0, end).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES)
                return attributes & FILE_ATTRIBUTE_DIRECTORY ? ENOENT : ENOTDIR;
        }
    }
    return ErrnoOf(error);
}

int LastError()
{
    return ErrnoOf(::GetLastError());
}

// What an open handle is: a file or folder on disk, a device such as NUL or CON, or
// a pipe.
Kind KindOf(HANDLE handle)
{
    switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info;
        if (::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return Kind::Directory;
        return Kind::Regular;
    }
    case FILE_TYPE_CHAR:
        return Kind::Device;
    case FILE_TYPE_PIPE:
        return Kind::Fifo;
    default:
        return Kind::Other;
    }
}

// Opens what is at path only to ask what it is (links followed, folders too).
int Inspect(const std::wstring& path, Kind& kind)
{
    const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError(path);
    kind = KindOf(handle);
    ::CloseHandle(handle);
    return 0;
}

// Six letters that differ from call to call; a name already taken is passed over.
// What CreateBeside puts behind a target's name, and the free letters after it.
constexpr char kLeftSuffix[] = ".tekimo-";
constexpr size_t kFreeLetters = 6;

std::wstring FreeSuffix()
{
    static std::atomic<uint64_t> counter{0};
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    uint64_t x = uint64_t(now.QuadPart) ^ (uint64_t(::GetCurrentProcessId()) << 32) ^ (++counter * 0x9E3779B97F4A7C15u);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDu;
    x ^= x >> 33;
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::wstring suffix;
    for (size_t i = 0; i < kFreeLetters; ++i, x /= 62)
        suffix += kLetters[x % 62];
    return suffix;
}

}  // namespace

int OpenForRead(const std::string& path, Handle& handle, Kind& kind)
{
    handle = kNoHandle;
    const std::wstring wide = Wide(path);
    if (wide.empty())
        return ENOENT;
    // No FIFO on disk waits for a writer here: a folder, a device (NUL, CON) or a
    // pipe is told apart by an open that reads nothing, before the one that reads,
    // and again after that (should it have been swapped in between).
    if (Inspect(wide, kind) == 0 && kind != Kind::Regular)
        return 0;
    const HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastError(wide);
    kind = KindOf(file);
    if (kind != Kind::Regular) {
        ::CloseHandle(file);
        return 0;
    }
    handle = Wrap(file);
    return 0;
}

int OpenForWrite(const std::string& path, Handle& handle)
{
    const std::wstring wide = Wide(path);
    if (wide.empty())
        return ENOENT;
    // Emptied, not made anew, as O_TRUNC does: the file stays the one it was.
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastError(wide);
    if (::GetFileType(file) == FILE_TYPE_DISK && !::SetEndOfFile(file)) {
        const int errnum = LastError();
        ::CloseHandle(file);
        return errnum;
    }
    handle = Wrap(file);
    return 0;
}

int Close(Handle handle)
{
    return ::CloseHandle(Native(handle)) ? 0 : LastError();
}

int ReadSome(Handle handle, void* buffer, size_t count, size_t& done)
{
    DWORD n = 0;
    if (!::ReadFile(Native(handle), buffer, DWORD(std::min(count, kLargestTransfer)), &n, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_HANDLE_EOF && error != ERROR_BROKEN_PIPE)
            return ErrnoOf(error);
        n = 0;
    }
    done = n;
    return 0;
}

int WriteSome(Handle handle, const void* buffer, size_t count, size_t& done)
{
    DWORD n = 0;
    if (!::WriteFile(Native(handle), buffer, DWORD(std::min(count, kLargestTransfer)), &n, nullptr))
        return LastError();
    done = n;
    return 0;
}

int SeekTo(Handle handle, uint64_t offset)
{
    if (offset > uint64_t(INT64_MAX))
        return EINVAL;
    LARGE_INTEGER to;
    to.QuadPart = LONGLONG(offset);
    return ::SetFilePointerEx(Native(handle), to, nullptr, FILE_BEGIN) ? 0 : LastError();
}

int SeekBack(Handle handle, uint64_t count)
{
    if (count > uint64_t(INT64_MAX))
        return EINVAL;
    LARGE_INTEGER by;
    by.QuadPart = -LONGLONG(count);
    return ::SetFilePointerEx(Native(handle), by, nullptr, FILE_CURRENT) ? 0 : LastError();
}

int SizeOf(Handle handle, uint64_t& size)
{
    LARGE_INTEGER n;
    if (!::GetFileSizeEx(Native(handle), &n))
        return LastError();
    size = uint64_t(n.QuadPart);
    return 0;
}

int StampOf(Handle handle, Stamp& stamp)
{
    FILE_BASIC_INFO info;
    if (const int errnum = SizeOf(handle, stamp.size))
        return errnum;
    if (!::GetFileInformationByHandleEx(Native(handle), FileBasicInfo, &info, sizeof info))
        return LastError();
    stamp.written = info.LastWriteTime.QuadPart;
    stamp.changed = info.ChangeTime.QuadPart;
    return 0;
}

int Sync(Handle handle)
{
    if (const int errnum = AskSyncHook(handle, {}))
        return errnum;
    return ::FlushFileBuffers(Native(handle)) ? 0 : LastError();
}

void StartWriteback(Handle)
{
}

// A link on Windows is a reparse point that the open follows: the file it ends at
// is the one the open handle names. A link to nothing is left as it is, and a save
// replaces it with a file.
int FollowLinks(std::string& path)
{
    const std::wstring wide = Wide(path);
    if (wide.empty())
        return ENOENT;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return 0;
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const int errnum = LastError(wide);
        return errnum == ENOENT ? 0 : errnum;
    }
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(handle, final.data(), DWORD(final.size()), FILE_NAME_NORMALIZED);
        if (n == 0) {
            const int errnum = LastError();
            ::CloseHandle(handle);
            return errnum;
        }
        if (n < final.size()) {
            final.resize(n);
            break;
        }
        final.resize(n);
    }
    ::CloseHandle(handle);
    path = Narrow(final);
    return 0;
}

int StateOf(const std::string& path, FileState& state)
{
    state = {};
    const std::wstring wide = Wide(path);
    if (wide.empty())
        return ENOENT;
    const int errnum = Inspect(wide, state.kind);
    if (errnum == ENOENT)
        return 0;
    state.exists = errnum == 0;
    return errnum;
}

int CheckWritable(const std::string& path)
{
    const std::wstring wide = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastError(wide);
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return EACCES;
    // What the file's access list allows, and what others who hold it open allow.
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), FILE_WRITE_DATA, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError(wide);
    ::CloseHandle(handle);
    return 0;
}

int CreateBeside(const std::string& path, std::string& made, Handle& handle)
{
    // Beside the target with the target's own separator: a path that the links led
    // to may be a \\?\ one, in which a slash is no separator.
    const size_t slash = path.find_last_of(kPathSeparators);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string stem(path, 0, start);
    stem += '.';
    stem.append(path, start);
    stem += kLeftSuffix;
    const std::wstring wide = Wide(stem);
    if (wide.empty())
        return ENOENT;
    for (int tries = 0;; ++tries) {
        std::wstring name = wide;
        name += FreeSuffix();
        const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            made = Narrow(name);
            handle = Wrap(file);
            return 0;
        }
        const int errnum = LastError(name);
        if (errnum != EEXIST || tries == 100)
            return errnum;
    }
}

// Windows files have no POSIX permissions, owner or group to keep: a new file takes
// the access list of its folder, as a file written in place would keep its own.
int KeepModeAndOwner(Handle, const FileState&)
{
    return 0;
}

int Remove(const std::string& path)
{
    const std::wstring wide = Wide(path);
    return ::DeleteFileW(wide.c_str()) ? 0 : LastError(wide);
}

int Replace(const std::string& from, const std::string& to)
{
    const std::wstring source = Wide(from), target = Wide(to);
    if (source.empty() || target.empty())
        return ENOENT;
    // Write-through: the call returns once the move is on disk, which also stands
    // for the folder's sync that POSIX needs.
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    const int errnum = LastError(target);
    // A folder in the way: as rename(2) says.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return EISDIR;
    return errnum;
}

void RemoveLeftBeside(const std::string& path)
{
    const size_t slash = path.find_last_of(kPathSeparators);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder(path, 0, start);
    const std::string stem = '.' + path.substr(start) + kLeftSuffix;
    const std::wstring pattern = Wide(folder + stem + "??????");
    if (pattern.empty())
        return;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = Narrow(found.cFileName);
        if (name.size() == stem.size() + kFreeLetters && name.compare(0, stem.size(), stem) == 0)
            (void)::DeleteFileW(Wide(folder + name).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// The write-through rename of Replace stands for the sync; the hook still hears of it.
void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of(kPathSeparators);
    (void)AskSyncHook(kNoHandle, slash == std::string::npos ? std::string(".") : path.substr(0, slash));
}

int LinkOrCopy(const std::string& from, const std::string& to)
{
    const std::wstring source = Wide(from), target = Wide(to);
    if (source.empty() || target.empty())
        return ENOENT;
    if (::CreateHardLinkW(target.c_str(), source.c_str(), nullptr))
        return 0;
    if (!::CopyFileW(source.c_str(), target.c_str(), TRUE))
        return LastError(target);
    // The copy made durable before it stands in for the file it copies.
    const HANDLE copy =
        ::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool synced = copy != INVALID_HANDLE_VALUE && ::FlushFileBuffers(copy);
    const int errnum = synced ? 0 : LastError();
    if (copy != INVALID_HANDLE_VALUE)
        ::CloseHandle(copy);
    if (!synced)
        ::DeleteFileW(target.c_str());
    return errnum;
}

// A fault in a mapped view would end the process: the file is read instead.
int MapView(Handle, View&)
{
    return ENOTSUP;
}

void Unmap(View& view)
{
    view = {};
}

void Release(const View&, size_t, size_t)
{
}

bool LostPages(const View&)
{
    return false;
}

void AdviseHugePages(void*, size_t)
{
}

}  // namespace platform
