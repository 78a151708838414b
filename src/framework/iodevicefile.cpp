/*
 * Carries file calls over to a QIODevice and turns its failure results into exceptions. Read,
 * Write and Seek report failure through Fail, which throws and so never returns to their loops.
 */
#include "framework/iodevicefile.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>

size_t QIODeviceFile::Read(void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const qint64 n = m_device.read(static_cast<char*>(buffer) + done, qint64(count - done));
        if (n < 0)
            Fail(FileError::Op::Read);
        // Zero bytes end the loop without an error, so the caller gets a short count.
        if (n == 0)
            break;
        done += size_t(n);
    }
    return done;
}

void QIODeviceFile::Write(const void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const qint64 n = m_device.write(static_cast<const char*>(buffer) + done, qint64(count - done));
        // A write that takes nothing counts as failure too; otherwise this loop could run forever.
        if (n <= 0)
            Fail(FileError::Op::Write);
        done += size_t(n);
    }
}

void QIODeviceFile::Seek(uint64_t offset)
{
    if (!m_device.seek(qint64(offset)))
        Fail(FileError::Op::Seek);
}

uint64_t QIODeviceFile::GetLength()
{
    return uint64_t(m_device.size());
}

uint64_t QIODeviceFile::GetPosition()
{
    return uint64_t(m_device.pos());
}

void QIODeviceFile::Fail(FileError::Op op)
{
    // QFileDevice keeps no errno; the device's own text is the reason the user sees.
    throw FileError(op, m_path.toStdString(), 0, m_device.errorString().toStdString());
}
