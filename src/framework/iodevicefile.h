#pragma once

#include <QString>

#include "gxt/bytefile.h"

class QIODevice;

// A byte file over an open QIODevice (a QFile to read, a QSaveFile to write).
// Device errors become FileError, naming the path given.
class QIODeviceFile : public ByteFile {
public:
    QIODeviceFile(QIODevice& device, const QString& path) : m_device(device), m_path(path) {}

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    void Seek(uint64_t offset) override;
    uint64_t GetLength() override;
    uint64_t GetPosition() override;

private:
    [[noreturn]] void Fail(FileError::Op op);

    QIODevice& m_device;
    QString m_path;
};
