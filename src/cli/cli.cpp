#include "cli/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string_view>

#include "cli/exchange_commands.h"
#include "gxt/gxt.h"
#include "jp/cp932codec.h"
#include "jp/subtitle.h"

namespace {

constexpr const char* kUsage = "usage: tekimo-cli info FILE\n"
                               "       tekimo-cli dump FILE [--japanese]\n"
                               "       tekimo-cli resave IN OUT\n"
                               "       tekimo-cli export FILE OUT [--original ORIG] [--japanese] [--names NAMES]\n"
                               "       tekimo-cli import FILE IN OUT [--fuzzy] [--skip-bad]\n";

int Usage(std::ostream& err)
{
    err << kUsage;
    return 2;
}

void Fail(std::ostream& err, const std::string& path, const std::string& reason)
{
    err << "tekimo-cli: " << path << ": " << reason << '\n';
}

std::string Reason(const FileError& e)
{
    const char* verb = "cannot read";
    switch (e.op()) {
    case FileError::Op::Open:
        verb = "cannot open";
        break;
    case FileError::Op::Read:
        verb = "cannot read";
        break;
    case FileError::Op::Write:
        verb = "cannot write";
        break;
    case FileError::Op::Seek:
        verb = "cannot seek";
        break;
    case FileError::Op::Close:
        verb = "cannot close";
        break;
    }
    return std::string(verb) + ": " + (e.errnum() != 0 ? std::strerror(e.errnum()) : e.what());
}

std::string Reason(const ReadFailure& why)
{
    std::string reason = std::string("cannot read: ") + DescribeReadError(why.error);
    char where[64];
    if (why.table >= 0)
        std::snprintf(where, sizeof where, " (table %" PRId64 ", offset %" PRIu64 ")", why.table, why.offset);
    else
        std::snprintf(where, sizeof where, " (offset %" PRIu64 ")", why.offset);
    return reason + where;
}

// Reads a whole file; on failure says why on err and returns false.
bool Load(const std::string& path, GXT& gxt, std::ostream& err)
{
    try {
        DiskFile file(path, DiskFile::Mode::Read);
        if (gxt.Read(file, [&err](const std::string& text) { err << "warning: " << text << '\n'; }) == 0) {
            Fail(err, path, Reason(gxt.LastFailure()));
            return false;
        }
        return true;
    } catch (const FileError& e) {
        Fail(err, path, Reason(e));
    } catch (const std::bad_alloc&) {
        Fail(err, path, "cannot read: out of memory");
    }
    return false;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Text bytes as displayed: code page 932 through the display codec, in UTF-8, with
// the characters that would break the one-line-per-entry form escaped.
std::string Displayed(std::string_view bytes)
{
    std::u16string text = cp932::Decode(bytes);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        switch (c) {
        case u'\\':
            out += "\\\\";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        default:
            break;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string Count(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

int Info(const std::string& path, std::ostream& out, std::ostream& err)
{
    GXT gxt;
    if (!Load(path, gxt, err))
        return 1;
    size_t entries = 0;
    size_t bytes = 0;
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        size_t tableBytes = 0;
        for (size_t i = 0; i < gxt.EntryCount(t); ++i)
            tableBytes += gxt.Text(t, i).size();
        out << t << '\t' << Displayed(gxt.TableName(t)) << '\t' << Count(gxt.EntryCount(t), "entry", "entries") << '\t'
            << Count(tableBytes, "byte", "bytes") << '\n';
        entries += gxt.EntryCount(t);
        bytes += tableBytes;
    }
    out << "total\t" << Count(gxt.TableCount(), "table", "tables") << '\t' << Count(entries, "entry", "entries") << '\t'
        << Count(bytes, "byte", "bytes") << '\n';
    return 0;
}

int Dump(const std::string& path, bool japanese, std::ostream& out, std::ostream& err)
{
    GXT gxt;
    if (!Load(path, gxt, err))
        return 1;
    std::string copy;
    char key[16];
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        out << '[' << Displayed(gxt.TableName(t)) << "]\n";
        for (size_t i = 0; i < gxt.EntryCount(t); ++i) {
            std::snprintf(key, sizeof key, "$%08lX\t", static_cast<unsigned long>(gxt.Key(t, i)));
            copy.assign(gxt.Text(t, i));
            if (japanese)
                GxtToJapanese(copy.data());
            out << key << Displayed(copy) << '\n';
        }
    }
    return 0;
}

// Removes the temporary file on every way out unless the save went through.
class TempFile {
public:
    TempFile(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~TempFile()
    {
        ::close(m_fd);
        if (!m_kept)
            ::unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return m_path; }
    int fd() const { return m_fd; }
    void Keep() { m_kept = true; }

private:
    std::string m_path;
    int m_fd;
    bool m_kept = false;
};

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions a new file would get, or those of the file being replaced.
mode_t ModeFor(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A symbolic link is kept: the file it points at is the one replaced.
std::string Target(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// Writes the table set beside OUT, makes it durable, then renames it over OUT, so that
// OUT is either the old file or the whole new one.
bool Save(GXT& gxt, const std::string& path, std::ostream& err)
{
    const std::string target = Target(path);
    std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    std::string folder = FolderOf(target);
    std::string pattern = folder + "/." + name + ".XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        Fail(err, path, std::string("cannot write: ") + std::strerror(errno));
        return false;
    }
    TempFile temp(pattern, fd);
    try {
        if (::fchmod(fd, ModeFor(target)) != 0)
            throw FileError(FileError::Op::Write, temp.path(), errno, "fchmod");
        DiskFile file(temp.path(), DiskFile::Mode::CreateTruncate);
        gxt.Write(file);
        file.Close();
        // The descriptor from mkstemp names the same file: syncing it syncs what DiskFile wrote.
        if (::fsync(fd) != 0)
            throw FileError(FileError::Op::Write, temp.path(), errno, "fsync");
    } catch (const FileError& e) {
        Fail(err, path, Reason(e));
        return false;
    } catch (const std::bad_alloc&) {
        Fail(err, path, "cannot write: out of memory");
        return false;
    }
    if (::rename(temp.path().c_str(), target.c_str()) != 0) {
        Fail(err, path, std::string("cannot write: ") + std::strerror(errno));
        return false;
    }
    temp.Keep();
    // Make the rename itself durable; the new file is already whole either way.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

int Resave(const std::string& in, const std::string& outPath, std::ostream& err)
{
    GXT gxt;
    if (!Load(in, gxt, err))
        return 1;
    return Save(gxt, outPath, err) ? 0 : 1;
}

}  // namespace

bool LoadGxtFile(const std::string& path, GXT& gxt, std::ostream& err)
{
    return Load(path, gxt, err);
}

bool SaveGxtFile(GXT& gxt, const std::string& path, std::ostream& err)
{
    return Save(gxt, path, err);
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty())
        return Usage(err);
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    if (command == "export" || command == "import")
        return RunExchangeCommand(args, out, err);

    std::vector<std::string> files;
    bool japanese = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--japanese" && command == "dump")
            japanese = true;
        else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-")
            return Usage(err);
        else
            files.push_back(args[i]);
    }

    int status;
    if (command == "info" && files.size() == 1)
        status = Info(files[0], out, err);
    else if (command == "dump" && files.size() == 1)
        status = Dump(files[0], japanese, out, err);
    else if (command == "resave" && files.size() == 2)
        status = Resave(files[0], files[1], err);
    else
        return Usage(err);

    out.flush();
    if (!out) {
        err << "tekimo-cli: cannot write the output\n";
        return 1;
    }
    return status;
}
