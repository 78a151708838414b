// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The sections and keys that the class library keeps in the INI file; the program's
// own are in resources/settings.h.
inline constexpr QLatin1String kSectionSettings("Settings");
inline constexpr QLatin1String kKeyWindow("Window");
inline constexpr QLatin1String kSectionRecentFileList("Recent File List");
inline constexpr int kMaxRecentFiles = 4;  // the class library's default length of the list
QString RecentFileKey(int index);          // "File1" for index 0 ... "File4" for index 3

// The INI file beside the program: the text from the last "." of the program's file
// name replaced by ".ini", or ".ini" appended when the file name has no dot.
QString IniPathForProgram(const QString& programPath);

// Where a program keeps its INI file: beside itself (IniPathForProgram) when its
// folder can be written to, as a build tree or a portable folder can, unless that
// folder is installedFolder, where an installed program lives even when root may
// write there; otherwise fileName in the folder appFolder of the user's
// configuration folder ($XDG_CONFIG_HOME, ~/.config by default), made if need be.
struct ProfileLocation {
    QString path;    // the INI file; empty when its folder cannot be made
    QString folder;  // the folder that holds it, or that could not be made
};
ProfileLocation LocateProfile(const QString& programPath, const QString& installedFolder, const QString& appFolder,
                              const QString& fileName);

// Settings in one INI file. Every write is flushed to disk at once and its result
// says whether it got there. With no path set nothing is read and every write fails.
// Section and key names are written as they are ("[Recent File List]"); a name
// escaped as Qt's settings class writes it ("[Recent%20File%20List]") reads as the
// same name and is written plainly on the next write. Values are escaped and quoted
// as that class does, so either reads what the other wrote. Lines that are not
// understood, and keys of other programs, are each passed over on their own.
class CProfile {
public:
    void SetPath(const QString& path) { m_strPath = path; }
    const QString& Path() const { return m_strPath; }

    // Binary values are kept as hexadecimal text; a value that is not well-formed
    // hexadecimal counts as missing.
    QByteArray GetProfileBinary(const QString& section, const QString& key, bool* found = nullptr) const;
    bool WriteProfileBinary(const QString& section, const QString& key, const QByteArray& value);

    QString GetProfileString(const QString& section, const QString& key, const QString& def = {}) const;
    bool WriteProfileString(const QString& section, const QString& key, const QString& value);

    bool RemoveKey(const QString& section, const QString& key);
    // Every string value of a section, in one read.
    std::vector<std::pair<QString, QString>> GetProfileSection(const QString& section) const;
    // Several keys of a section in one write: a key with a value is set, a key
    // without one removed.
    using KeyValues = std::vector<std::pair<QString, std::optional<QString>>>;
    bool WriteProfileStrings(const QString& section, const KeyValues& values);

private:
    struct Snapshot;
    const Snapshot* Loaded() const;  // null when there is nothing to read
    std::optional<QString> Read(const QString& section, const QString& key) const;

    QString m_strPath;
    mutable std::shared_ptr<const Snapshot> m_snapshot;
};

// The profile of the running program; the application points it at its INI file.
CProfile& AfxGetProfile();
