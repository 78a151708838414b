#include "cli/cli.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>
#include <string_view>

#include "gxt/gxt.h"
#include "gxt/savefile.h"
#include "jp/cp932codec.h"
#include "jp/subtitle.h"

namespace {

constexpr const char* kUsage = "usage: tekimo-cli info FILE\n"
                               "       tekimo-cli dump FILE [--japanese]\n"
                               "       tekimo-cli resave IN OUT\n";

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
    // Without an errno the byte file's own words are the whole reason.
    return e.errnum() != 0 ? std::string(verb) + ": " + std::strerror(e.errnum()) : std::string(e.what());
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

// Texts without a zero byte are read to the end of their table's data; each is
// written out as a copy of that tail, closed by a zero, which may take far more room.
void WarnUnterminated(const GXT& gxt, std::ostream& err)
{
    if (const size_t open = gxt.UnterminatedTexts())
        err << "warning: " << open << (open == 1 ? " text has" : " texts have") << " no terminating zero byte\n";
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

// How many of the first bytes are printable ASCII other than the backslash.
size_t PlainPrefix(std::string_view bytes)
{
    size_t i = 0;
#if defined(__SSE2__)
    // As signed bytes, everything from 0x80 up is below 0x20 too.
    const __m128i space = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F), backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        const __m128i odd =
            _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_or_si128(_mm_cmpeq_epi8(v, del), _mm_cmpeq_epi8(v, backslash)));
        if (const int mask = _mm_movemask_epi8(odd))
            return i + size_t(std::countr_zero(unsigned(mask)));
    }
#endif
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 || b >= 0x7F || b == '\\')
            break;
    }
    return i;
}

// Text bytes as displayed, appended to out: code page 932 through the display codec,
// in UTF-8, with the characters that would break the one-line-per-entry form
// escaped. Printable ASCII other than the backslash reads as itself, so a run of it
// goes out as it is, without a trip through UTF-16.
void AppendDisplayed(std::string& out, std::string_view bytes)
{
    const size_t start = PlainPrefix(bytes);
    out.append(bytes.substr(0, start));
    if (start == bytes.size())
        return;
    const std::u16string text = cp932::Decode(bytes.substr(start));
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
}

std::string Displayed(std::string_view bytes)
{
    std::string out;
    AppendDisplayed(out, bytes);
    return out;
}

// A key as the list shows it: "$" and eight upper-case hex digits.
void AppendKey(std::string& out, uint32_t key)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[9] = {'$'};
    for (int k = 0; k < 8; ++k)
        text[1 + k] = kDigits[(key >> (28 - 4 * k)) & 0xF];
    out.append(text, sizeof text);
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
    if (const size_t open = gxt.UnterminatedTexts())
        out << "unterminated\t" << Count(open, "text", "texts") << '\n';
    return 0;
}

int Dump(const std::string& path, bool japanese, std::ostream& out, std::ostream& err)
{
    GXT gxt;
    if (!Load(path, gxt, err))
        return 1;
    WarnUnterminated(gxt, err);
    // Lines gather in a buffer that goes out in large writes.
    constexpr size_t kFlushAt = 1 << 16;
    std::string lines, copy;
    lines.reserve(kFlushAt + 4096);
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        lines += '[';
        AppendDisplayed(lines, gxt.TableName(t));
        lines += "]\n";
        for (size_t i = 0; i < gxt.EntryCount(t); ++i) {
            AppendKey(lines, gxt.Key(t, i));
            lines += '\t';
            std::string_view text = gxt.Text(t, i);
            if (japanese) {
                copy.assign(text);
                GxtToJapanese(copy.data());
                text = copy;
            }
            AppendDisplayed(lines, text);
            lines += '\n';
            if (lines.size() >= kFlushAt) {
                out.write(lines.data(), std::streamsize(lines.size()));
                lines.clear();
            }
        }
    }
    out.write(lines.data(), std::streamsize(lines.size()));
    return 0;
}

// Writes the table set in OUT's place: OUT is either the old file or the whole new one.
bool Save(GXT& gxt, const std::string& path, std::ostream& err)
{
    try {
        SaveFile file(path);
        gxt.Write(file);
        file.Commit();
        return true;
    } catch (const FileError& e) {
        Fail(err, path, Reason(e));
    } catch (const std::bad_alloc&) {
        Fail(err, path, "cannot write: out of memory");
    }
    return false;
}

int Resave(const std::string& in, const std::string& outPath, std::ostream& err)
{
    GXT gxt;
    if (!Load(in, gxt, err))
        return 1;
    WarnUnterminated(gxt, err);
    return Save(gxt, outPath, err) ? 0 : 1;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty())
        return Usage(err);
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }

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
