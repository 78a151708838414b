// SPDX-License-Identifier: MIT

#include "gxt/bytefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "gxt/platform.h"

namespace {

constexpr size_t kWriteBuffer = 1 << 20;
// A write at least this large, with nothing buffered in front of it, goes straight
// to the file: copying it first would only take another pass over it.
constexpr size_t kWriteThrough = 128 << 10;
constexpr size_t kReadBuffer = 64 << 10;
// How much written data StartWritingEarly lets gather before setting the device going.
constexpr size_t kWriteEarlyStep = 4 << 20;

// What a file that is not a regular one is, for the reason of a refusal.
const char* KindOf(platform::Kind kind)
{
    switch (kind) {
    case platform::Kind::Fifo:
        return "a FIFO is not a regular file";
    case platform::Kind::Socket:
        return "a socket is not a regular file";
    case platform::Kind::Device:
        return "a device is not a regular file";
    default:
        return "not a regular file";
    }
}

const char* Verb(FileError::Op op)
{
    switch (op) {
    case FileError::Op::Open:
        return "open";
    case FileError::Op::Read:
        return "read";
    case FileError::Op::Write:
        return "write";
    case FileError::Op::Seek:
        return "seek";
    case FileError::Op::Close:
        return "close";
    }
    return "access";
}

}  // namespace

FileError::FileError(Op op, std::string path, int errnum, const std::string& what)
    : std::runtime_error(what), m_op(op), m_path(std::move(path)), m_errnum(errnum)
{
}

// MemoryFile

MemoryFile::MemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes))
{
}

size_t MemoryFile::Read(void* buffer, size_t count)
{
    if (m_pos >= m_bytes.size())
        return 0;
    const size_t n = size_t(std::min<uint64_t>(count, m_bytes.size() - m_pos));
    if (n)
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
    m_pos += n;
    return n;
}

void MemoryFile::Write(const void* buffer, size_t count)
{
    if (count == 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (m_pos == m_bytes.size()) {
        m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    } else {
        if (m_pos + count > m_bytes.size())
            m_bytes.resize(size_t(m_pos + count));
        std::memcpy(m_bytes.data() + m_pos, bytes, count);
    }
    m_pos += count;
}

void MemoryFile::Seek(uint64_t offset)
{
    m_pos = offset;
}

uint64_t MemoryFile::GetLength()
{
    return m_bytes.size();
}

uint64_t MemoryFile::GetPosition()
{
    return m_pos;
}

// DiskFile

DiskFile::DiskFile(const std::string& path, Mode mode) : m_path(path)
{
    if (mode == Mode::CreateTruncate) {
        if (const int errnum = platform::OpenForWrite(path, m_fd))
            Fail(FileError::Op::Open, errnum);
        return;
    }
    platform::Kind kind = platform::Kind::Regular;
    if (const int errnum = platform::OpenForRead(path, m_fd, kind))
        Fail(FileError::Op::Open, errnum);
    if (kind == platform::Kind::Directory)
        Fail(FileError::Op::Open, EISDIR);
    if (kind != platform::Kind::Regular)
        throw FileError(FileError::Op::Open, m_path, 0, std::string("cannot open: ") + KindOf(kind));
    m_mayView = true;
}

DiskFile::DiskFile(std::intptr_t handle, std::string path) : m_path(std::move(path)), m_fd(handle)
{
}

DiskFile::~DiskFile()
{
    platform::Unmap(m_view);
    if (m_fd == platform::kNoHandle)
        return;
    try {
        Flush();
    } catch (const FileError&) {
        // Nobody to tell: callers who care call Close().
    }
    (void)platform::Close(m_fd);
}

void DiskFile::Fail(FileError::Op op, int errnum) const
{
    throw FileError(op, m_path, errnum,
                    std::string("cannot ") + Verb(op) + ": " + std::generic_category().message(errnum));
}

size_t DiskFile::Read(void* buffer, size_t count)
{
    if (m_view.data) {
        // Viewed: the descriptor's own position no longer counts.
        const size_t n = m_pos < m_view.size ? size_t(std::min<uint64_t>(count, m_view.size - m_pos)) : 0;
        if (n)
            std::memcpy(buffer, m_view.data + m_pos, n);
        m_pos += n;
        ReleaseBehind(m_pos);
        return n;
    }
    Flush();
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = std::min(count, m_readLen - m_readPos);
    if (done) {
        std::memcpy(out, m_readBuffer.data() + m_readPos, done);
        m_readPos += done;
    }
    while (done < count) {
        const size_t left = count - done;
        if (left >= kReadBuffer) {
            m_readPos = m_readLen = 0;  // exhausted, and no longer where the descriptor is
            const size_t n = ReadSome(out + done, left);
            if (n == 0)
                break;
            done += n;
            continue;
        }
        if (m_readBuffer.empty())
            m_readBuffer.resize(kReadBuffer);
        m_readPos = m_readLen = 0;
        const size_t n = ReadSome(m_readBuffer.data(), kReadBuffer);
        if (n == 0)
            break;
        m_readLen = n;
        const size_t take = std::min(left, n);
        std::memcpy(out + done, m_readBuffer.data(), take);
        m_readPos = take;
        done += take;
    }
    m_pos += done;
    return done;
}

void DiskFile::Write(const void* buffer, size_t count)
{
    DropReadBuffer();
    // A large write goes straight through, after what waits: copied into the buffer it
    // would only cost a pass over it and the buffer's memory.
    if (count >= kWriteThrough) {
        Flush();
        WriteAll(buffer, count);
    } else if (count) {
        if (m_buffer.empty())
            m_buffer.resize(kWriteBuffer);
        if (m_used + count > m_buffer.size())
            Flush();
        std::memcpy(m_buffer.data() + m_used, buffer, count);
        m_used += count;
    }
    m_pos += count;
}

void DiskFile::Seek(uint64_t offset)
{
    if (m_view.data) {
        m_pos = offset;
        return;
    }
    Flush();
    if (m_readLen) {
        // A seek inside the bytes already buffered needs no system call.
        const uint64_t bufferStart = m_pos - m_readPos;
        if (offset >= bufferStart && offset - bufferStart <= m_readLen) {
            m_readPos = size_t(offset - bufferStart);
            m_pos = offset;
            return;
        }
        m_readPos = m_readLen = 0;
    }
    if (const int errnum = platform::SeekTo(m_fd, offset))
        Fail(FileError::Op::Seek, errnum);
    m_pos = offset;
}

uint64_t DiskFile::GetLength()
{
    Flush();
    uint64_t size = 0;
    if (const int errnum = platform::SizeOf(m_fd, size))
        Fail(FileError::Op::Read, errnum);
    return size;
}

uint64_t DiskFile::GetPosition()
{
    return m_pos;
}

bool DiskFile::GetStamp(platform::Stamp& stamp)
{
    if (const int errnum = platform::StampOf(m_fd, stamp))
        Fail(FileError::Op::Read, errnum);
    return true;
}

bool DiskFile::ReadFromView()
{
    if (m_mayView) {
        m_mayView = false;
        if (platform::MapView(m_fd, m_view) == 0)
            m_readPos = m_readLen = 0;  // the descriptor's position no longer counts
    }
    return m_view.data != nullptr;
}

const char* DiskFile::ReadInPlace(size_t count)
{
    if (!m_view.data || m_pos > m_view.size || count > m_view.size - m_pos)
        return nullptr;
    const char* bytes = m_view.data + m_pos;
    ReleaseBehind(m_pos);
    m_pos += count;
    return bytes;
}

// A reader goes through a file mostly from front to back: the pages that it has left
// behind are given back in steps, so that a view holds no more memory than a read
// would. One read again comes back from the file.
void DiskFile::ReleaseBehind(uint64_t keep)
{
    constexpr uint64_t kStep = 2 << 20;
    if (keep >= m_released + kStep) {
        platform::Release(m_view, size_t(m_released), size_t(keep));
        m_released = keep;
    }
}

void DiskFile::Sync()
{
    Flush();
    if (const int errnum = platform::Sync(m_fd))
        Fail(FileError::Op::Write, errnum);
}

void DiskFile::Close()
{
    platform::Unmap(m_view);
    if (m_fd == platform::kNoHandle)
        return;
    const std::intptr_t fd = m_fd;
    try {
        Flush();
    } catch (const FileError&) {
        m_fd = platform::kNoHandle;
        (void)platform::Close(fd);
        throw;
    }
    m_fd = platform::kNoHandle;
    if (const int errnum = platform::Close(fd))
        Fail(FileError::Op::Close, errnum);
}

void DiskFile::Flush()
{
    if (m_used == 0)
        return;
    // A failed flush loses the buffered bytes: the file is unusable anyway, and the
    // destructor must not try again.
    const size_t n = m_used;
    m_used = 0;
    WriteAll(m_buffer.data(), n);
}

// Before a write: the descriptor has read ahead of the caller's position.
void DiskFile::DropReadBuffer()
{
    if (m_readLen == 0)
        return;
    const size_t unread = m_readLen - m_readPos;
    m_readPos = m_readLen = 0;
    if (const int errnum = unread ? platform::SeekBack(m_fd, unread) : 0)
        Fail(FileError::Op::Seek, errnum);
}

size_t DiskFile::ReadSome(void* buffer, size_t count)
{
    size_t n = 0;
    if (const int errnum = platform::ReadSome(m_fd, buffer, count, n))
        Fail(FileError::Op::Read, errnum);
    return n;
}

void DiskFile::WriteAll(const void* buffer, size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count) {
        size_t n = 0;
        if (const int errnum = platform::WriteSome(m_fd, bytes, count, n))
            Fail(FileError::Op::Write, errnum);
        if (n == 0)
            Fail(FileError::Op::Write, ENOSPC);
        bytes += n;
        count -= n;
        m_unstarted += n;
    }
    // Only a hint: Sync still makes everything durable.
    if (m_writeEarly && m_unstarted >= kWriteEarlyStep) {
        m_unstarted = 0;
        platform::StartWriteback(m_fd);
    }
}

std::string ReadWholeFile(const std::string& path)
{
    DiskFile file(path, DiskFile::Mode::Read);
    std::string bytes;
    bytes.resize(file.GetLength());
    size_t got = 0;
    while (got < bytes.size()) {
        const size_t n = file.Read(bytes.data() + got, bytes.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}
