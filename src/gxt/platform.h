// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What the libraries without Qt need of the system, the calls that the byte files
// make above all: each system has its own source for them (platform_posix.cpp,
// platform_windows.cpp) and the build takes the one it is for. Paths are UTF-8. A call that can fail
// returns 0 or the errno value of the failure (a Windows error as the nearest one).
namespace platform {

// The characters that end a folder's name in a path, for find_last_of.
extern const char kPathSeparators[];

// A descriptor; on Windows a HANDLE.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

enum class Kind { Regular, Directory, Fifo, Socket, Device, Other };

// What a save needs of the file that it replaces.
struct FileState {
    bool exists = false;
    Kind kind = Kind::Other;
    uint32_t mode = 0;  // permission bits, where the system has them
    uint32_t owner = 0;
    uint32_t group = 0;
};

// Opens a file to read without waiting (for a FIFO's writer, say). What is no regular
// file is not opened: kind tells what it is, and the handle stays kNoHandle.
int OpenForRead(const std::string& path, Handle& handle, Kind& kind);
// Opens a file to write, made if missing and emptied if not.
int OpenForWrite(const std::string& path, Handle& handle);
int Close(Handle handle);

int ReadSome(Handle handle, void* buffer, size_t count, size_t& done);
int WriteSome(Handle handle, const void* buffer, size_t count, size_t& done);
int SeekTo(Handle handle, uint64_t offset);
int SeekBack(Handle handle, uint64_t count);
int SizeOf(Handle handle, uint64_t& size);
// What changes when another program writes or truncates a file: its size and the
// times of its last write and of its last change of any kind, in the system's units.
struct Stamp {
    uint64_t size = 0;
    int64_t written = 0;
    int64_t changed = 0;
    bool operator==(const Stamp&) const = default;
};
int StampOf(Handle handle, Stamp& stamp);
// Makes what was written durable.
int Sync(Handle handle);

// A test's seam into the two syncs of a save: when set, it is called before each with
// the handle synced (or for a folder, kNoHandle and the folder's path) and what it
// returns, when not 0, is the sync's failure in place of the system's answer.
using SyncHook = int (*)(Handle handle, const std::string& folder);
void SetSyncHook(SyncHook hook);
// What the hook says of a sync about to be made; 0 without one.
int AskSyncHook(Handle handle, const std::string& folder);
// Sets the device going on what was written so far, where the system can; a hint.
void StartWriteback(Handle handle);

// Follows symbolic links to the path they end at, which need not exist.
int FollowLinks(std::string& path);
// The state of the file at path, links followed; a missing one is not an error.
int StateOf(const std::string& path, FileState& state);
// 0 when the process may write the existing file at path.
int CheckWritable(const std::string& path);
// Makes a new file of a free name in the folder of path, open to read and write:
// ".NAME.tekimo-XXXXXX" for a path whose file is NAME, a name no other program makes.
int CreateBeside(const std::string& path, std::string& made, Handle& handle);
// Removes the files of such names beside path, which saves that never finished left.
void RemoveLeftBeside(const std::string& path);
// Gives a file made to replace another that file's permissions, owner and group, or
// for a new file (state.exists false) those that any new file gets.
int KeepModeAndOwner(Handle handle, const FileState& state);
int Remove(const std::string& path);
// Puts from in place of to, whole or not at all, and durably where the call can.
int Replace(const std::string& from, const std::string& to);
// Makes the entries of the folder of path durable, where the system can; a hint.
void SyncFolderOf(const std::string& path);
// Makes to, which must not exist, a second name of from where the file system
// allows, else a durable copy of it.
int LinkOrCopy(const std::string& from, const std::string& to);

// A read-only view of a whole file's bytes as the system's cache holds them, so that
// reading them needs neither fresh memory nor a copy. At least kViewRoom bytes of any
// value may be read past the file's last byte. A page that the file no longer has
// (another program cut it short) reads as zeros instead of ending the process, and
// the view is marked; whoever read from it asks LostPages before trusting what it
// read. A change in place shows through: compare the file's stamp at the end.
struct View {
    const char* data = nullptr;
    size_t size = 0;
    int slot = -1;  // the guard's record of it
};
inline constexpr size_t kViewRoom = 64;
// ENOTSUP where no view can be guarded (a file on a network file system, Windows):
// read the file instead. An empty file has no view either.
int MapView(Handle handle, View& view);
void Unmap(View& view);
// Gives the memory of the pages of view's bytes [from, to) back; read again, they
// come back from the file.
void Release(const View& view, size_t from, size_t to);
bool LostPages(const View& view);

// For buffers of several megabytes: asks for huge pages, where the system has them.
void AdviseHugePages(void* memory, size_t bytes);

}  // namespace platform
