// SPDX-License-Identifier: MIT

#include "framework/recentfilelist.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Keeps the list of recently used files, newest first, and stores it in the profile. Add, Remove
// by path and ReadList bring paths to one absolute, cleaned form, so plain string comparison finds
// duplicates.
QString Normalized(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

}  // namespace

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty() || m_nMaxFiles <= 0)
        return;
    const QString file = Normalized(path);
    // Removed before it is prepended, so a known file moves up: adding C to A, B, C gives C, A, B.
    m_files.removeAll(file);
    m_files.prepend(file);
    while (m_files.size() > m_nMaxFiles)
        m_files.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_files.size())
        m_files.removeAt(index);
}

void CRecentFileList::Remove(const QString& path)
{
    m_files.removeAll(Normalized(path));
}

void CRecentFileList::ReadList(const CProfile& profile)
{
    m_files.clear();
    for (int i = 0; i < m_nMaxFiles; ++i) {
        const QString path = profile.GetProfileString(kSectionRecentFileList, RecentFileKey(i));
        // A gap is skipped and later entries close up.
        if (path.isEmpty())
            continue;
        const QString file = Normalized(path);
        if (!m_files.contains(file))
            m_files.append(file);
    }
}

// In one write: each write puts the whole file on disk, which at start-up, where a
// file opened joins the list, would be one wait for the disk per entry.
bool CRecentFileList::WriteList(CProfile& profile) const
{
    CProfile::KeyValues values;
    // Slots past the end get no value, which removes their keys: with two files and a limit of
    // four, File3 and File4 go.
    for (int i = 0; i < m_nMaxFiles; ++i)
        values.emplace_back(RecentFileKey(i), i < m_files.size() ? std::optional(m_files[i]) : std::nullopt);
    return profile.WriteProfileStrings(kSectionRecentFileList, values);
}

QString CRecentFileList::DisplayName(int index) const
{
    if (index < 0 || index >= m_files.size())
        return {};
    const QString& file = m_files[index];
    const QString name = FileNameOf(file);
    // The count includes the entry itself, hence more than one.
    const bool shared = std::count_if(m_files.begin(), m_files.end(),
                                      [&](const QString& other) { return FileNameOf(other) == name; }) > 1;
    QString shown = shared ? QDir::toNativeSeparators(file) : name;
    shown.replace(u'&', QStringLiteral("&&"));
    // Both arguments go in at once, so a "%1" in a file name stays as it is. Index 0 with
    // "a&b.txt" gives "&1 a&&b.txt": the digit is the mnemonic.
    return QStringLiteral("&%1 %2").arg(QString::number(index + 1), shown);
}
