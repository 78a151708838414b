// SPDX-License-Identifier: MIT

#include "framework/filememory.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Keeps a short list of recent files, each with its named values, in numbered keys of one profile
// section. Nothing is cached: each lookup reads the section anew, and Remember reads it, moves the
// file to the front and writes all the slots back. Paths are normalized both when read and when
// looked up, so they can be compared as plain strings.
const QString kFileName = QStringLiteral("File");

// "a/../b" and "b" come out the same, so one file does not take two slots.
QString Normalized(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

CFileMemory::CFileMemory(QString section, QStringList names, int maxFiles)
    : m_strSection(std::move(section)), m_names(std::move(names)), m_nMaxFiles(maxFiles)
{
}

// Each slot returned has exactly one value per name, empty where the key is absent.
std::vector<CFileMemory::Slot> CFileMemory::Read(const CProfile& profile) const
{
    // One read of the file for every slot.
    const std::vector<std::pair<QString, QString>> section = profile.GetProfileSection(m_strSection);
    const auto valueOf = [&section](const QString& key) {
        for (const auto& [k, v] : section)
            if (k == key)
                return v;
        return QString();
    };
    std::vector<Slot> kept;
    for (int i = 0; i < m_nMaxFiles; ++i) {
        const QString file = valueOf(Key(kFileName, i));
        // A gap is skipped, and the next Remember closes it.
        if (file.isEmpty())
            continue;
        Slot slot{Normalized(file), {}};
        for (const QString& name : m_names)
            slot.values.push_back(valueOf(Key(name, i)));
        kept.push_back(std::move(slot));
    }
    return kept;
}

QStringList CFileMemory::Values(const CProfile& profile, const QString& file) const
{
    if (!file.isEmpty()) {
        const QString wanted = Normalized(file);
        for (const Slot& slot : Read(profile))
            if (slot.file == wanted)
                return slot.values;
    }
    // Still one entry per name, so that Value can index the list unchecked.
    return QStringList(m_names.size(), QString());
}

QString CFileMemory::Value(const CProfile& profile, const QString& file, const QString& name) const
{
    const qsizetype which = m_names.indexOf(name);
    return which < 0 ? QString() : Values(profile, file)[which];
}

// With room for three and A, B, C kept, remembering B gives B, A, C; remembering D gives D, A, B,
// and C drops off.
bool CFileMemory::Remember(CProfile& profile, const QString& file,
                           const std::vector<std::pair<QString, QString>>& values) const
{
    if (file.isEmpty() || m_nMaxFiles <= 0)
        return false;
    std::vector<Slot> kept = Read(profile);
    const QString path = Normalized(file);
    Slot mine{path, QStringList(m_names.size(), QString())};
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->file == path) {
            // The old values are taken over first, so names not passed in keep theirs.
            mine = *it;
            kept.erase(it);
            break;
        }
    }
    // Names not given at construction are ignored.
    for (const auto& [name, value] : values)
        if (const qsizetype which = m_names.indexOf(name); which >= 0)
            mine.values[which] = value;
    kept.insert(kept.begin(), std::move(mine));

    // Every slot is written afresh, those past the list's end emptied.
    CProfile::KeyValues keys;
    const auto put = [&keys](const QString& key, const QString& value) {
        keys.emplace_back(key, value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    };
    for (int i = 0; i < m_nMaxFiles; ++i) {
        // A null slot empties keys left over from a longer list.
        const Slot* slot = size_t(i) < kept.size() ? &kept[size_t(i)] : nullptr;
        put(Key(kFileName, i), slot ? slot->file : QString());
        for (qsizetype n = 0; n < m_names.size(); ++n)
            put(Key(m_names[n], i), slot ? slot->values[n] : QString());
    }
    return profile.WriteProfileStrings(m_strSection, keys);
}
