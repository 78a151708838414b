#include "gxt/bytefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Windows opens files as text unless told otherwise, and has no close-on-exec flag.
#ifdef _WIN32
constexpr int kOpenFlags = O_BINARY;
constexpr int kReadFlags = 0;
#else
constexpr int kOpenFlags = O_CLOEXEC;
constexpr int kReadFlags = O_NONBLOCK;  // an open that cannot wait for a FIFO's writer
#endif

constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kReadBuffer = 64 << 10;
// How much written data StartWritingEarly lets gather before setting the device going.
constexpr size_t kWriteEarlyStep = 4 << 20;

// What a file that is not a regular one is, for the reason of a refusal.
const char* KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO is not a regular file";
    if (S_ISSOCK(mode))
        return "a socket is not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device is not a regular file";
    return "not a regular file";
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
    // Opening a FIFO to read waits for a writer, and opening a device may do things
    // of its own: what is no regular file is refused before the open, and (should it
    // have been swapped in between) again after an open that does not wait.
    struct stat st;
    if (mode == Mode::Read && ::stat(path.c_str(), &st) == 0)
        RefuseIfIrregular(st);
    const int flags = (mode == Mode::Read ? O_RDONLY | kReadFlags : O_WRONLY | O_CREAT | O_TRUNC) | kOpenFlags;
    do {
        m_fd = ::open(path.c_str(), flags, 0666);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        Fail(FileError::Op::Open, errno);
    if (mode == Mode::Read) {
        if (::fstat(m_fd, &st) != 0) {
            const int errnum = errno;
            ::close(m_fd);
            m_fd = -1;
            Fail(FileError::Op::Open, errnum);
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            RefuseIfIrregular(st);
        }
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    }
}

DiskFile::DiskFile(int fd, std::string path) : m_path(std::move(path)), m_fd(fd)
{
}

void DiskFile::RefuseIfIrregular(const struct stat& st) const
{
    if (S_ISREG(st.st_mode))
        return;
    if (S_ISDIR(st.st_mode))
        Fail(FileError::Op::Open, EISDIR);
    throw FileError(FileError::Op::Open, m_path, 0, std::string("cannot open: ") + KindOf(st.st_mode));
}

DiskFile::~DiskFile()
{
    if (m_fd < 0)
        return;
    try {
        Flush();
    } catch (const FileError&) {
        // Nobody to tell: callers who care call Close().
    }
    ::close(m_fd);
}

void DiskFile::Fail(FileError::Op op, int errnum) const
{
    throw FileError(op, m_path, errnum,
                    std::string("cannot ") + Verb(op) + ": " + std::generic_category().message(errnum));
}

size_t DiskFile::Read(void* buffer, size_t count)
{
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
    if (count >= kWriteBuffer) {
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
    if (offset > uint64_t(std::numeric_limits<off_t>::max()))
        Fail(FileError::Op::Seek, EINVAL);
    if (::lseek(m_fd, off_t(offset), SEEK_SET) < 0)
        Fail(FileError::Op::Seek, errno);
    m_pos = offset;
}

uint64_t DiskFile::GetLength()
{
    Flush();
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        Fail(FileError::Op::Read, errno);
    return uint64_t(st.st_size);
}

uint64_t DiskFile::GetPosition()
{
    return m_pos;
}

void DiskFile::Sync()
{
    Flush();
    if (::fsync(m_fd) != 0)
        Fail(FileError::Op::Write, errno);
}

void DiskFile::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    try {
        Flush();
    } catch (const FileError&) {
        m_fd = -1;
        ::close(fd);
        throw;
    }
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        Fail(FileError::Op::Close, errno);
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
    if (unread && ::lseek(m_fd, -off_t(unread), SEEK_CUR) < 0)
        Fail(FileError::Op::Seek, errno);
}

size_t DiskFile::ReadSome(void* buffer, size_t count)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, count);
        if (n >= 0)
            return size_t(n);
        if (errno != EINTR)
            Fail(FileError::Op::Read, errno);
    }
}

void DiskFile::WriteAll(const void* buffer, size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count) {
        const ssize_t n = ::write(m_fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(FileError::Op::Write, errno);
        }
        if (n == 0)
            Fail(FileError::Op::Write, ENOSPC);
        bytes += n;
        count -= size_t(n);
        m_unstarted += size_t(n);
    }
#ifdef __linux__
    // Asks for writeback of every dirty page of the file not yet on its way; returns
    // at once. Only a hint: Sync still makes everything durable.
    if (m_writeEarly && m_unstarted >= kWriteEarlyStep) {
        m_unstarted = 0;
        (void)::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
#endif
}
