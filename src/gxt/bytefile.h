#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// An error of the byte file itself (open, read, write, seek). The table set never
// catches these: they pass out to whoever handed it the file.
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
    // Moves to an offset from the start of the file.
    virtual void Seek(uint64_t offset) = 0;

    virtual uint64_t GetLength() = 0;
    virtual uint64_t GetPosition() = 0;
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

// A file on disk over POSIX descriptors, with its own write buffer so that the
// writer's one-write-per-text pattern stays cheap.
class DiskFile : public ByteFile {
public:
    enum class Mode { Read, CreateTruncate };
    DiskFile(const std::string& path, Mode mode);  // throws FileError(Open)
    ~DiskFile() override;                          // flushes quietly; call Close() to see errors
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    void Seek(uint64_t offset) override;
    uint64_t GetLength() override;
    uint64_t GetPosition() override;

    // Flushes, syncs (when written) and closes; throws FileError on failure.
    void Close();

private:
    void Flush();

    std::string m_path;
    int m_fd = -1;
    std::vector<uint8_t> m_buffer;
};
