// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "framework/profile.h"

// A few named values kept for each of the last files, most recent first, in one
// section of the profile: "File1" is the most recent file's path and "Name1" its
// value of Name, "File2" the one before, and so on. The oldest file drops off, with
// its values, when the list is full, so that the profile stays small.
class CFileMemory {
public:
    CFileMemory(QString section, QStringList names, int maxFiles);

    // The value of name for file; empty when none is kept.
    QString Value(const CProfile& profile, const QString& file, const QString& name) const;
    // All of file's values, by the names given at construction; empty ones when none are kept.
    QStringList Values(const CProfile& profile, const QString& file) const;
    // Sets values of file (an empty value forgets it; the file's other values stay)
    // and makes the file the most recent. Says whether the write got to disk.
    bool Remember(CProfile& profile, const QString& file, const std::vector<std::pair<QString, QString>>& values) const;

private:
    struct Slot {
        QString file;
        QStringList values;  // by m_names
    };
    std::vector<Slot> Read(const CProfile& profile) const;
    QString Key(const QString& name, int index) const { return name + QString::number(index + 1); }

    QString m_strSection;
    QStringList m_names;
    int m_nMaxFiles;
};
