// SPDX-License-Identifier: MIT

#include "framework/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>
#include <utility>
#include <vector>

#include "framework/document.h"
#include "framework/filestamp.h"
#include "gxt/savefile.h"

namespace {

// A settings file larger than this is not one of ours: nothing is read from it and
// nothing is written over it.
constexpr qint64 kMaxIniSize = 1 << 20;

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int HexValue(char16_t c)
{
    return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
}

bool IsHex(const QString& text)
{
    if (text.size() % 2 != 0)
        return false;
    for (QChar c : text) {
        if (!IsHexDigit(c.unicode()))
            return false;
    }
    return true;
}

QString Hex(char16_t c, int digits)
{
    return QStringLiteral("%1").arg(uint(c), digits, 16, QChar(u'0'));
}

// A section or key name as written: %XX and %UXXXX for what would not survive the
// line (a name ends at "]" or "="), "\\" for "/" as Qt's settings class reads it.
QString EscapedName(const QString& name, bool isSection)
{
    QString out;
    for (QChar qc : name) {
        const char16_t c = qc.unicode();
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-' || c == u'.' || (isSection && c == u' ');
        if (c == u'/')
            out += u'\\';
        else if (plain || (c >= 0x80 && !qc.isSpace()))
            out += qc;
        else if (c <= 0xFF)
            out += u'%' + Hex(c, 2).toUpper();
        else
            out += QStringLiteral("%U") + Hex(c, 4).toUpper();
    }
    return out;
}

QString UnescapedName(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\') {
            out += u'/';
        } else if (c == u'%' && i + 5 < text.size() && text[i + 1] == u'U' && IsHexDigit(text[i + 2].unicode()) &&
                   IsHexDigit(text[i + 3].unicode()) && IsHexDigit(text[i + 4].unicode()) &&
                   IsHexDigit(text[i + 5].unicode())) {
            char16_t v = 0;
            for (qsizetype k = i + 2; k <= i + 5; ++k)
                v = char16_t(v << 4 | HexValue(text[k].unicode()));
            out += QChar(v);
            i += 5;
        } else if (c == u'%' && i + 2 < text.size() && IsHexDigit(text[i + 1].unicode()) &&
                   IsHexDigit(text[i + 2].unicode())) {
            out += QChar(char16_t(HexValue(text[i + 1].unicode()) << 4 | HexValue(text[i + 2].unicode())));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The one-letter escapes of a value, as in C; a quote and a backslash stand for themselves.
constexpr std::pair<char16_t, char16_t> kEscapes[] = {
    {u'\a', u'a'}, {u'\b', u'b'}, {u'\f', u'f'}, {u'\n', u'n'},  {u'\r', u'r'},
    {u'\t', u't'}, {u'\v', u'v'}, {u'"', u'"'},  {u'\\', u'\\'},
};

char16_t EscapeLetter(char16_t c)
{
    for (const auto& [ch, letter] : kEscapes)
        if (ch == c)
            return letter;
    return 0;
}

// What an escape letter stands for; any other letter stands for itself.
char16_t EscapedChar(char16_t letter)
{
    for (const auto& [ch, l] : kEscapes)
        if (l == letter)
            return ch;
    return letter;
}

// A string value as Qt's settings class writes one: backslash escapes, a leading "@"
// doubled, and quotes around a value with ";", "," or "=" or an outer space.
QByteArray EscapedValue(const QString& value)
{
    QString out;
    bool quote = value.startsWith(u' ') || value.endsWith(u' ');
    bool hexPending = false;  // a hex digit right after \x.. would join the escape
    for (QChar qc : value.startsWith(u'@') ? u'@' + value : value) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            quote = true;
        if (hexPending && IsHexDigit(c)) {
            out += QStringLiteral("\\x") + Hex(c, 0);
            continue;
        }
        hexPending = false;
        if (c == u'\0') {
            out += QStringLiteral("\\0");
            hexPending = true;
        } else if (const char16_t letter = EscapeLetter(c)) {
            out += u'\\';
            out += QChar(letter);
        } else if (c < 0x20 || c == 0x7F) {
            out += QStringLiteral("\\x") + Hex(c, 0);
            hexPending = true;
        } else {
            out += qc;
        }
    }
    if (quote)
        out = u'"' + out + u'"';
    return out.toUtf8();
}

// The string a value holds; none for a list or a value of another type, which this
// program never writes.
std::optional<QString> UnescapedValue(const QByteArray& raw)
{
    const QString text = QString::fromUtf8(raw);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (c == u',' && !quoted)
            return std::nullopt;
        if (c != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char16_t e = text[++i].unicode();
        if (e == u'x') {
            char16_t v = 0;
            while (i + 1 < text.size() && IsHexDigit(text[i + 1].unicode()))
                v = char16_t(v << 4 | HexValue(text[++i].unicode()));
            out += QChar(v);
        } else if (e >= u'0' && e <= u'7') {
            char16_t v = char16_t(e - u'0');
            while (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'7')
                v = char16_t(v << 3 | (text[++i].unicode() - u'0'));
            out += QChar(v);
        } else {
            out += QChar(EscapedChar(e));
        }
    }
    if (out.startsWith(QStringLiteral("@@")))
        return out.mid(1);
    if (out.startsWith(QStringLiteral("@ByteArray(")) && out.endsWith(u')'))
        return out.mid(11, out.size() - 12);
    if (out.startsWith(u'@'))
        return std::nullopt;
    return out;
}

// One INI file: sections in file order, each with its keys in order. Values are kept
// as written, so that what another program stored goes back unchanged.
class IniFile {
public:
    // False when the file is there but cannot be read, or is too large to be ours.
    bool Load(const QString& path)
    {
        QFile file(path);
        if (!file.exists())
            return true;
        if (file.size() > kMaxIniSize || !file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.read(kMaxIniSize + 1);
        if (bytes.size() > kMaxIniSize)
            return false;
        Section* section = &SectionNamed(QString());
        for (QByteArray line : bytes.split('\n')) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
                continue;
            if (line.startsWith('[')) {
                // A header without its "]" leaves its keys without a section: they are passed over.
                const qsizetype end = line.lastIndexOf(']');
                section = end > 0 ? &SectionNamed(UnescapedName(QString::fromUtf8(line.mid(1, end - 1)))) : nullptr;
                continue;
            }
            const qsizetype eq = line.indexOf('=');
            if (!section || eq <= 0)
                continue;
            SetIn(*section, UnescapedName(QString::fromUtf8(line.left(eq).trimmed())), line.mid(eq + 1).trimmed());
        }
        return true;
    }

    QByteArray Text() const
    {
        QByteArray out;
        for (const Section& s : m_sections) {
            if (s.keys.empty())
                continue;
            if (!out.isEmpty())
                out += '\n';
            if (!s.name.isEmpty())
                out += '[' + EscapedName(s.name, true).toUtf8() + "]\n";
            for (const auto& [key, raw] : s.keys)
                out += EscapedName(key, false).toUtf8() + '=' + raw + '\n';
        }
        return out;
    }

    const QByteArray* Find(const QString& section, const QString& key) const
    {
        for (const Section& s : m_sections) {
            if (s.name != section)
                continue;
            for (const auto& [name, raw] : s.keys)
                if (name == key)
                    return &raw;
        }
        return nullptr;
    }

    // The string values of a section, in file order.
    std::vector<std::pair<QString, QString>> Strings(const QString& section) const
    {
        std::vector<std::pair<QString, QString>> out;
        for (const Section& s : m_sections) {
            if (s.name != section)
                continue;
            for (const auto& [name, raw] : s.keys)
                if (const std::optional<QString> value = UnescapedValue(raw))
                    out.emplace_back(name, *value);
        }
        return out;
    }

    void Set(const QString& section, const QString& key, const QByteArray& raw)
    {
        SetIn(SectionNamed(section), key, raw);
    }

    void Remove(const QString& section, const QString& key)
    {
        for (Section& s : m_sections)
            if (s.name == section)
                std::erase_if(s.keys, [&](const auto& k) { return k.first == key; });
    }

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QByteArray>> keys;
    };

    // Two headers that name one section (one escaped, one not) make one section.
    Section& SectionNamed(const QString& name)
    {
        for (Section& s : m_sections)
            if (s.name == name)
                return s;
        // Keys before any header come first, as they were read.
        if (name.isEmpty())
            return *m_sections.insert(m_sections.begin(), Section{name, {}});
        return m_sections.emplace_back(Section{name, {}});
    }

    static void SetIn(Section& section, const QString& key, const QByteArray& raw)
    {
        for (auto& [name, value] : section.keys) {
            if (name == key) {
                value = raw;
                return;
            }
        }
        section.keys.emplace_back(key, raw);
    }

    std::vector<Section> m_sections;
};

// Applies one change to the whole file and puts it on disk in one step, so that a
// failed write leaves the old file as it was.
template <typename Change>
bool Write(const QString& path, Change change)
{
    if (path.isEmpty())
        return false;
    IniFile ini;
    if (!ini.Load(path))
        return false;
    change(ini);
    const QByteArray text = ini.Text();
    try {
        SaveFile file(LocalPath(path));
        file.Write(text.constData(), size_t(text.size()));
        file.Commit();
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace

// The file as last read, with the stamp it had then: the start asks for a handful of
// keys, and each would read the file again. Another program's change shows in the
// stamp, so that what is read is always what the disk holds.
struct CProfile::Snapshot {
    QString path;
    std::optional<FileStamp> stamp;
    bool loaded = false;  // false: there but unreadable, or too large to be ours
    IniFile ini;
};

const CProfile::Snapshot* CProfile::Loaded() const
{
    if (m_strPath.isEmpty())
        return nullptr;
    const std::optional<FileStamp> stamp = StampOf(LocalPath(m_strPath));
    if (!m_snapshot || m_snapshot->path != m_strPath || m_snapshot->stamp != stamp) {
        auto snapshot = std::make_shared<Snapshot>();
        snapshot->path = m_strPath;
        snapshot->stamp = stamp;
        snapshot->loaded = snapshot->ini.Load(m_strPath);
        m_snapshot = std::move(snapshot);
    }
    return m_snapshot->loaded ? m_snapshot.get() : nullptr;
}

std::optional<QString> CProfile::Read(const QString& section, const QString& key) const
{
    const Snapshot* snapshot = Loaded();
    const QByteArray* raw = snapshot ? snapshot->ini.Find(section, key) : nullptr;
    return raw ? UnescapedValue(*raw) : std::nullopt;
}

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

ProfileLocation LocateProfile(const QString& programPath, const QString& installedFolder, const QString& appFolder,
                              const QString& fileName)
{
    const QFileInfo programFolder(QFileInfo(programPath).absolutePath());
    const bool installed = !installedFolder.isEmpty() && programFolder.exists() &&
                           programFolder.canonicalFilePath() == QFileInfo(installedFolder).canonicalFilePath();
    if (programFolder.isDir() && programFolder.isWritable() && !installed)
        return {IniPathForProgram(programPath), programFolder.filePath()};

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder =
        QDir(config.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : config).filePath(appFolder);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        return {QString(), folder};
    return {QDir(folder).filePath(fileName), folder};
}

QByteArray CProfile::GetProfileBinary(const QString& section, const QString& key, bool* found) const
{
    const std::optional<QString> value = Read(section, key);
    const bool ok = value && IsHex(*value);
    if (found)
        *found = ok;
    return ok ? QByteArray::fromHex(value->toLatin1()) : QByteArray();
}

bool CProfile::WriteProfileBinary(const QString& section, const QString& key, const QByteArray& value)
{
    return WriteProfileString(section, key, QString::fromLatin1(value.toHex()));
}

QString CProfile::GetProfileString(const QString& section, const QString& key, const QString& def) const
{
    return Read(section, key).value_or(def);
}

bool CProfile::WriteProfileString(const QString& section, const QString& key, const QString& value)
{
    return Write(m_strPath, [&](IniFile& ini) { ini.Set(section, key, EscapedValue(value)); });
}

bool CProfile::RemoveKey(const QString& section, const QString& key)
{
    return Write(m_strPath, [&](IniFile& ini) { ini.Remove(section, key); });
}

std::vector<std::pair<QString, QString>> CProfile::GetProfileSection(const QString& section) const
{
    const Snapshot* snapshot = Loaded();
    return snapshot ? snapshot->ini.Strings(section) : std::vector<std::pair<QString, QString>>();
}

bool CProfile::WriteProfileStrings(const QString& section, const KeyValues& values)
{
    return Write(m_strPath, [&](IniFile& ini) {
        for (const auto& [key, value] : values) {
            if (value)
                ini.Set(section, key, EscapedValue(*value));
            else
                ini.Remove(section, key);
        }
    });
}

CProfile& AfxGetProfile()
{
    static CProfile profile;
    return profile;
}
