#include "framework/profile.h"

#include <QSettings>
#include <QVariant>

#include <optional>

namespace {

QString SettingsKey(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

std::optional<QVariant> Read(const QString& path, const QString& section, const QString& key)
{
    if (path.isEmpty())
        return std::nullopt;
    const QSettings settings(path, QSettings::IniFormat);
    const QVariant value = settings.value(SettingsKey(section, key));
    if (!value.isValid())
        return std::nullopt;
    return value;
}

// Applies one change and flushes it; QSettings only reports write errors from sync().
// A FormatError is about lines of the old file that could not be read, not about
// the write: the file is written anyway.
template <typename Change>
bool Write(const QString& path, Change change)
{
    if (path.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    change(settings);
    settings.sync();
    return settings.status() != QSettings::AccessError;
}

bool IsHex(const QString& text)
{
    if (text.size() % 2 != 0)
        return false;
    for (QChar c : text) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

}  // namespace

QString RecentFileKey(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

QString IniPathForProgram(const QString& programPath)
{
    const qsizetype slash = programPath.lastIndexOf(u'/');
    const qsizetype dot = programPath.lastIndexOf(u'.');
    if (dot > slash)
        return programPath.left(dot) + QStringLiteral(".ini");
    return programPath + QStringLiteral(".ini");
}

QByteArray CProfile::GetProfileBinary(const QString& section, const QString& key, bool* found) const
{
    const std::optional<QVariant> value = Read(m_strPath, section, key);
    const QString text = value ? value->toString() : QString();
    const bool ok = value && IsHex(text);
    if (found)
        *found = ok;
    return ok ? QByteArray::fromHex(text.toLatin1()) : QByteArray();
}

bool CProfile::WriteProfileBinary(const QString& section, const QString& key, const QByteArray& value)
{
    return WriteProfileString(section, key, QString::fromLatin1(value.toHex()));
}

QString CProfile::GetProfileString(const QString& section, const QString& key, const QString& def) const
{
    const std::optional<QVariant> value = Read(m_strPath, section, key);
    return value ? value->toString() : def;
}

bool CProfile::WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    return Write(m_strPath, [&](QSettings& settings) { settings.setValue(SettingsKey(section, key), value); });
}

bool CProfile::RemoveKey(const QString& section, const QString& key)
{
    return Write(m_strPath, [&](QSettings& settings) { settings.remove(SettingsKey(section, key)); });
}

CProfile& AfxGetProfile()
{
    static CProfile profile;
    return profile;
}
