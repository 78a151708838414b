// SPDX-License-Identifier: MIT

#pragma once

#include <exception>

class ByteFile;

// What a document's Serialize gets: the direction and the byte file under it.
class CArchive {
public:
    enum Mode { load, store };
    CArchive(ByteFile& file, Mode mode) : m_file(file), m_mode(mode) {}

    bool IsLoading() const { return m_mode == load; }
    ByteFile& GetFile() const { return m_file; }

private:
    ByteFile& m_file;
    Mode m_mode;
};

// Thrown by a document that has already told the user why an open or save failed:
// the framework counts the operation as failed and shows nothing more.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "operation ended after the user was told"; }
};

[[noreturn]] inline void AfxThrowUserException()
{
    throw CUserException();
}
