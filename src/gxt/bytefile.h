// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "gxt/filebuffer.h"
#include "gxt/platform.h"

// An error of the byte file itself (open, read, write, seek). The table set never
// catches these: they pass out to whoever handed it the file. what() gives the
// failed operation and the reason; the path is kept apart so that the caller can
// word the message itself.
class FileError : public std::runtime_error {
public:
    enum class Op { Open, Read, Write, Seek, Close };
    FileError(Op op, std::string path, int errnum, const std::string& what);

    Op op() const { return m_op; }
    const std::string& path() const { return m_path; }
    int errnum() const { return m_errnum; }  // errno of the failed call, or 0

private:
    Op m_op;
    std::string m_path;
    int m_errnum;
};

// The three operations the table set uses, plus the length and position that the
// reader needs to check sizes before it trusts them.
class ByteFile {
public:
    virtual ~ByteFile() = default;

    // Reads up to count bytes; returns how many were read (fewer only at the end).
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes all count bytes or throws FileError.
    virtual void Write(const void* buffer, size_t count) = 0;
    // Moves to an offset from the start of the file (past the end is allowed, as
    // with a file: a later write fills the gap with zeros).
    virtual void Seek(uint64_t offset) = 0;

    virtual uint64_t GetLength() = 0;
    virtual uint64_t GetPosition() = 0;
    // What tells that another program has changed the file; false for a file
    // without one (held in memory).
    virtual bool GetStamp(platform::Stamp& stamp)
    {
        (void)stamp;
        return false;
    }
    // For a reader that asks LostPages at its end: from now on the file's bytes are
    // read from a view of them where the system can guard one. False when not.
    virtual bool ReadFromView() { return false; }
    // With a view: the next count bytes where they lie in it, with platform::kViewRoom
    // bytes of any value readable behind them, moved past as a Read would; nullptr
    // (and no move) without one.
    virtual const char* ReadInPlace(size_t count)
    {
        (void)count;
        return nullptr;
    }
    // True when bytes that ReadInPlace handed out were missing as they were read (the
    // file was cut short meanwhile): nothing read from them is to be trusted.
    virtual bool LostPages() { return false; }
};

// A byte file held in memory: tests, the fuzz target and the benchmarks use it.
class MemoryFile : public ByteFile {
public:
    MemoryFile() = default;
    explicit MemoryFile(std::vector<uint8_t> bytes);

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    void Seek(uint64_t offset) override;
    uint64_t GetLength() override;
    uint64_t GetPosition() override;

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_pos = 0;
};

// A file on disk, over the system's own calls (gxt/platform.h). Writes go through a
// large buffer so that the writer's many small writes cost a handful of system calls;
// small reads are served from a read buffer for the same reason, and large ones go
// straight to the caller's memory.
class DiskFile : public ByteFile {
public:
    enum class Mode { Read, CreateTruncate };
    // Throws FileError(Open). Read takes regular files only: a folder (EISDIR), a
    // FIFO, a device or a socket (errnum 0) is refused before anything is read, and
    // without waiting for a FIFO's writer.
    DiskFile(const std::string& path, Mode mode);
    // Takes over an open descriptor (on Windows a HANDLE); path names it in errors.
    DiskFile(std::intptr_t handle, std::string path);
    ~DiskFile() override;  // flushes quietly; call Close() to see errors
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    void Seek(uint64_t offset) override;
    uint64_t GetLength() override;
    uint64_t GetPosition() override;
    bool GetStamp(platform::Stamp& stamp) override;  // throws FileError(Read)
    // Only a file opened to read can be viewed (platform::MapView).
    bool ReadFromView() override;
    const char* ReadInPlace(size_t count) override;
    bool LostPages() override { return platform::LostPages(m_view); }

    // Flushes and makes the bytes durable (fsync); throws FileError(Write).
    void Sync();
    // For a file that will be synced: the device starts on the bytes as they are
    // written, rather than all at once in Sync, which then waits for the tail only.
    void StartWritingEarly() { m_writeEarly = true; }
    // Flushes and closes; throws FileError on failure. The descriptor is closed
    // even then; later calls do nothing.
    void Close();

private:
    void Flush();
    void DropReadBuffer();
    size_t ReadSome(void* buffer, size_t count);
    void WriteAll(const void* buffer, size_t count);
    [[noreturn]] void Fail(FileError::Op op, int errnum) const;

    std::string m_path;
    std::intptr_t m_fd = -1;  // platform::kNoHandle when closed
    uint64_t m_pos = 0;       // the position the caller sees
    // The write buffer, allocated on the first write and never zeroed: a small save
    // touches a page or two of it, not all of them.
    std::vector<uint8_t, FileBufferAllocator<uint8_t>> m_buffer;
    size_t m_used = 0;  // bytes waiting in m_buffer
    std::vector<uint8_t, FileBufferAllocator<uint8_t>> m_readBuffer;
    size_t m_readPos = 0;  // next unread byte in m_readBuffer
    size_t m_readLen = 0;  // valid bytes in m_readBuffer
    bool m_writeEarly = false;
    size_t m_unstarted = 0;  // bytes written since the device was last set going
    void ReleaseBehind(uint64_t keep);

    bool m_mayView = false;  // opened to read, and not yet tried
    platform::View m_view;
    uint64_t m_released = 0;  // the view's pages before this have been given back
};

// A whole regular file's bytes, read through DiskFile (so a FIFO or a device is
// refused, not waited on); FileError, or std::bad_alloc for one too large to hold.
std::string ReadWholeFile(const std::string& path);
