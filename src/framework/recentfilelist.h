// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include "framework/profile.h"

// The recently-used files, most recent first, kept as absolute paths.
class CRecentFileList {
public:
    explicit CRecentFileList(int maxFiles = kMaxRecentFiles) : m_nMaxFiles(maxFiles) {}

    // Puts the file first; a file already listed moves to the front, and the
    // oldest one drops off when the list is full.
    void Add(const QString& path);
    void Remove(int index);
    void Remove(const QString& path);
    const QStringList& Files() const { return m_files; }

    // Reads and writes "File1" ... under "Recent File List"; writing clears the
    // keys beyond the list's end. WriteList says whether every write got to disk.
    void ReadList(const CProfile& profile);
    bool WriteList(CProfile& profile) const;

    // The menu text of entry index: "&1 name", the file name alone (its "&"
    // doubled) unless another entry has the same file name, then the full path.
    QString DisplayName(int index) const;

private:
    int m_nMaxFiles;
    QStringList m_files;
};
