#include "cli/exchange_commands.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <numeric>
#include <ostream>
#include <utility>

#include "exchange/csv.h"
#include "exchange/po.h"
#include "jp/cp932codec.h"
#include "jp/subtitle.h"

#ifndef TEKIMO_VERSION
#define TEKIMO_VERSION "0"
#endif

namespace {

using exchange::Mode;

// ---- Stand-ins for the text module: the key as shown, and an entry's bytes as shown
// in a mode and back. Nothing else here formats a key or converts a text.

std::string KeyText(uint32_t key)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text(9, '$');
    for (int i = 8; i >= 1; --i, key >>= 4)
        text[static_cast<size_t>(i)] = kHex[key & 0xF];
    return text;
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

// The code points of valid UTF-8 (the readers let nothing else through).
std::u32string CodePoints(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += cp;
        i += length;
    }
    return out;
}

std::u16string Utf16(std::u32string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// The bytes as shown in the mode, into out (replacing what it held).
void ShowInto(std::string& out, std::string_view bytes, Mode mode)
{
    std::u16string text;
    if (mode == Mode::JapaneseSubtitles) {
        thread_local std::string mapped;
        mapped.assign(bytes);
        GxtToJapanese(mapped.data());
        text = cp932::Decode(mapped);
    } else {
        text = cp932::Decode(bytes);
    }
    out.clear();
    for (char16_t c : text)
        AppendUtf8(out, c);  // the codec gives only characters of the BMP
}

std::string ShownText(std::string_view bytes, Mode mode)
{
    std::string out;
    ShowInto(out, bytes, mode);
    return out;
}

// Whether bytes shown in the mode and stored again come back as they are; the
// subtitle mapping works byte by byte and the codec is lossless.
bool SurvivesShowing(std::string_view bytes, Mode mode)
{
    if (mode == Mode::Plain)
        return true;
    static const std::array<bool, 256> survives = [] {
        std::array<bool, 256> t{};
        for (int b = 1; b < 256; ++b) {
            char text[2] = {static_cast<char>(b), 0};
            GxtToJapanese(text);
            JapaneseToGxt(text);
            t[b] = static_cast<unsigned char>(text[0]) == b;
        }
        return t;
    }();
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return survives[static_cast<unsigned char>(c)]; });
}

struct StoredText {
    bool ok = false;
    std::string bytes;
    std::string refused;  // when not ok: each character that cannot be stored, once, quoted
};

// Valid UTF-8 to UTF-16, valid until the next call.
std::u16string_view Utf16(std::string_view utf8)
{
    thread_local std::u16string out;
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned c = p[i];
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
            ++i;
        } else if (c < 0xE0 && i + 1 < utf8.size()) {
            out += static_cast<char16_t>((c & 0x1F) << 6 | (p[i + 1] & 0x3F));
            i += 2;
        } else if (c < 0xF0 && i + 2 < utf8.size()) {
            out += static_cast<char16_t>((c & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            const std::u32string one = CodePoints(utf8.substr(i, 4));
            out += Utf16(std::u32string_view(one).substr(0, 1));
            i += 4;
        }
    }
    return out;
}

StoredText StoredBytes(std::string_view shown, Mode mode)
{
    StoredText result;
    cp932::EncodeResult encoded = cp932::Encode(Utf16(shown));
    bool fullWidth = false;
    if (encoded.ok && mode == Mode::JapaneseSubtitles)
        JapaneseToGxt(encoded.bytes.data(), [&fullWidth](unsigned char) { fullWidth = true; });
    if (encoded.ok && !fullWidth) {
        result.ok = true;
        result.bytes = std::move(encoded.bytes);
        return result;
    }
    // Name every character that stops it, each once.
    const std::u32string points = CodePoints(shown);
    std::u32string named;
    for (char32_t c : points) {
        const cp932::EncodeResult one = cp932::Encode(Utf16(std::u32string_view(&c, 1)));
        const auto lead = one.ok ? static_cast<unsigned char>(one.bytes[0]) : 0;
        const bool wide = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if ((!one.ok || (mode == Mode::JapaneseSubtitles && wide)) && named.find(c) == std::u32string::npos) {
            named += c;
            if (!result.refused.empty())
                result.refused += ", ";
            result.refused += '"';
            if (c < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                result.refused += code;
            } else {
                AppendUtf8(result.refused, c);
            }
            result.refused += '"';
        }
    }
    return result;
}

// ---- Stand-in for the text module's token parser: the ~x~ tokens of stored bytes,
// ~k~~NAME~ as one token, single letters in either case as one.

// The tokens of bytes in the order they come, into tokens.
void TokensOf(std::string_view bytes, std::vector<std::string>& tokens)
{
    tokens.clear();
    for (size_t i = bytes.find('~'); i != std::string_view::npos; i = bytes.find('~', i)) {
        const size_t close = bytes.find('~', i + 1);
        if (close == std::string_view::npos) {
            tokens.emplace_back("~");  // an odd one out
            break;
        }
        std::string& token = tokens.emplace_back(bytes.substr(i, close + 1 - i));
        if (token.size() == 3 && token[1] >= 'A' && token[1] <= 'Z')
            token[1] = static_cast<char>(token[1] - 'A' + 'a');
        size_t next = close + 1;
        if (token == "~k~" && next < bytes.size() && bytes[next] == '~') {
            const size_t nameEnd = bytes.find('~', next + 1);
            if (nameEnd != std::string_view::npos) {
                token.append(bytes.substr(next, nameEnd + 1 - next));
                next = nameEnd + 1;
            }
        }
        i = next;
    }
}

// What the text's tokens lack or add against the original's, or empty.
std::string TokenDifference(std::string_view bytes, std::string_view originalBytes)
{
    thread_local std::vector<std::string> have, want;
    TokensOf(bytes, have);
    TokensOf(originalBytes, want);
    if (have == want)
        return {};
    std::sort(have.begin(), have.end());
    std::sort(want.begin(), want.end());
    if (have == want)
        return {};  // the same tokens in another order
    std::vector<std::string> missing, extra;
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
    std::string text = "tokens differ from the original:";
    for (const std::string& t : missing)
        text += " " + t + " missing,";
    for (const std::string& t : extra)
        text += " " + t + " extra,";
    text.pop_back();
    return text;
}

// ---- Export and import over the table set.

// Looks up the original's texts by table name and key.
class OriginalIndex {
public:
    explicit OriginalIndex(const GXT* original) : m_gxt(original)
    {
        if (!original)
            return;
        for (size_t t = 0; t < original->TableCount(); ++t)
            m_tables.emplace_back(original->TableName(t), t);
        std::stable_sort(m_tables.begin(), m_tables.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Prepares Find for the table of that name.
    void Select(const std::string& name)
    {
        m_keys.clear();
        m_table = SIZE_MAX;
        auto it = std::lower_bound(m_tables.begin(), m_tables.end(), name,
                                   [](const auto& a, const std::string& n) { return a.first < n; });
        if (it == m_tables.end() || it->first != name)
            return;
        m_table = it->second;
        for (size_t i = 0; i < m_gxt->EntryCount(m_table); ++i)
            m_keys.emplace_back(m_gxt->Key(m_table, i), i);
        std::stable_sort(m_keys.begin(), m_keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    const std::string_view* Find(uint32_t key)
    {
        auto it =
            std::lower_bound(m_keys.begin(), m_keys.end(), key, [](const auto& a, uint32_t k) { return a.first < k; });
        if (it == m_keys.end() || it->first != key)
            return nullptr;
        m_text = m_gxt->Text(m_table, it->second);
        return &m_text;
    }

private:
    const GXT* m_gxt;
    std::vector<std::pair<std::string, size_t>> m_tables;
    std::vector<std::pair<uint32_t, size_t>> m_keys;
    size_t m_table = SIZE_MAX;
    std::string_view m_text;
};

}  // namespace

ExportCounts ExportEntries(const GXT& gxt, const ExportRequest& request, const exchange::Sink& sink)
{
    exchange::Header header;
    header.project = request.project;
    header.date = request.date;
    header.generator = std::string("Tekimo ") + TEKIMO_VERSION;
    header.mode = request.mode;
    header.withOriginal = request.original != nullptr;
    const std::unique_ptr<exchange::Writer> writer = exchange::MakeWriter(request.format, header, sink);

    ExportCounts counts;
    OriginalIndex original(request.original);
    std::string table, key, text, originalText;
    std::vector<size_t> order;
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        const std::string name = gxt.TableName(t);
        table = ShownText(name, Mode::Plain);
        original.Select(name);
        order.resize(gxt.EntryCount(t));
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return gxt.Key(t, a) < gxt.Key(t, b); });
        for (size_t i : order) {
            const uint32_t k = gxt.Key(t, i);
            const std::string_view bytes = gxt.Text(t, i);
            key = KeyText(k);
            ShowInto(text, bytes, request.mode);
            exchange::Entry entry;
            entry.table = table;
            entry.key = key;
            if (request.names)
                entry.name = request.names->Find(k);
            counts.named += !entry.name.empty();
            entry.text = text;
            if (const std::string_view* from = original.Find(k)) {
                ShowInto(originalText, *from, Mode::Plain);
                entry.original = originalText;
                entry.status = *from == bytes ? exchange::Status::Untranslated : exchange::Status::Translated;
                ++(entry.status == exchange::Status::Untranslated ? counts.untranslated : counts.translated);
            } else {
                entry.status = exchange::Status::NoOriginal;
                ++counts.noOriginal;
            }
            writer->Add(entry);
        }
    }
    writer->Finish();
    return counts;
}

size_t ImportOutcome::Errors() const
{
    return static_cast<size_t>(std::count_if(problems.begin(), problems.end(),
                                             [](const exchange::Problem& p) { return !exchange::IsWarning(p.kind); }));
}

ImportOutcome ImportEntries(GXT& gxt, std::string&& file, exchange::Format format, bool takeFuzzy)
{
    std::vector<exchange::TargetTable> target(gxt.TableCount());
    for (size_t t = 0; t < gxt.TableCount(); ++t) {
        target[t].name = ShownText(gxt.TableName(t), Mode::Plain);
        target[t].keys.reserve(gxt.EntryCount(t));
        for (size_t i = 0; i < gxt.EntryCount(t); ++i)
            target[t].keys.push_back(gxt.Key(t, i));
    }
    exchange::Matcher matcher(target, takeFuzzy, file.size());
    target = {};
    const exchange::RecordSink sink = [&matcher](const exchange::Record& r) { matcher.Add(r); };

    ImportOutcome outcome;
    outcome.read = format == exchange::Format::Csv ? exchange::ReadCsv(file, sink) : exchange::ReadPo(file, sink);
    file = std::string();
    if (!outcome.read.ok)
        return outcome;
    exchange::ImportPlan plan = matcher.Finish();
    outcome.problems = std::move(plan.problems);
    outcome.unchanged = plan.unchanged;
    outcome.skipped = plan.skipped;

    const Mode mode = outcome.read.mode;
    std::string current;
    for (const exchange::Change& change : plan.changes) {
        const std::string_view bytes = gxt.Text(change.table, change.entry);
        StoredText stored = StoredBytes(plan.Text(change), mode);
        if (stored.ok && stored.bytes == bytes) {
            ++outcome.unchanged;
            continue;
        }
        // A text shown as it was exported is left alone, even where the mapping
        // would not give its bytes back.
        if (!stored.ok || !SurvivesShowing(bytes, mode)) {
            ShowInto(current, bytes, mode);
            if (current == plan.Text(change)) {
                ++outcome.unchanged;
                continue;
            }
        }
        if (!stored.ok) {
            ++outcome.skipped;
            outcome.problems.push_back(
                {change.line, exchange::ProblemKind::CannotStore, "cannot be stored: " + stored.refused});
            continue;
        }
        if (const std::optional<std::string_view> from = plan.Original(change)) {
            // An original in ASCII is its own bytes; the others are stored first, as
            // the game reads bytes.
            const bool ascii =
                std::all_of(from->begin(), from->end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            const StoredText original = ascii ? StoredText{true, std::string(), {}} : StoredBytes(*from, Mode::Plain);
            if (original.ok) {
                std::string difference = TokenDifference(stored.bytes, ascii ? *from : original.bytes);
                if (!difference.empty())
                    outcome.problems.push_back({change.line, exchange::ProblemKind::Tokens, std::move(difference)});
            }
        }
        gxt.SetText(change.table, change.entry, stored.bytes);
        ++outcome.changed;
    }
    std::stable_sort(outcome.problems.begin(), outcome.problems.end(),
                     [](const exchange::Problem& a, const exchange::Problem& b) { return a.line < b.line; });
    return outcome;
}

namespace {

bool ReadTextFile(const std::string& path, std::string& text, std::ostream& err)
{
    try {
        DiskFile file(path, DiskFile::Mode::Read);
        text.resize(file.GetLength());
        size_t got = 0;
        while (got < text.size()) {
            const size_t n = file.Read(text.data() + got, text.size() - got);
            if (n == 0)
                break;
            got += n;
        }
        text.resize(got);
        return true;
    } catch (const FileError& e) {
        err << "tekimo-cli: " << path << ": cannot read: " << (e.errnum() ? std::strerror(e.errnum()) : e.what())
            << '\n';
    } catch (const std::bad_alloc&) {
        err << "tekimo-cli: " << path << ": cannot read: out of memory\n";
    }
    return false;
}

// The date for the header: now, or SOURCE_DATE_EPOCH for reproducible files.
std::string HeaderDate()
{
    std::time_t now = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long value = std::strtoll(epoch, &end, 10);
        if (end != epoch && *end == '\0')
            now = static_cast<std::time_t>(value);
    }
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M+0000", &utc);
    return text;
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage)
{
    std::vector<std::string> files;
    std::string originalPath, namesPath;
    ExportRequest request;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--japanese") {
            request.mode = Mode::JapaneseSubtitles;
        } else if ((args[i] == "--original" || args[i] == "--names") && i + 1 < args.size()) {
            (args[i] == "--original" ? originalPath : namesPath) = args[i + 1];
            ++i;
        } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
            return usage();
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return usage();
    const std::optional<exchange::Format> format = exchange::FormatOfPath(files[1]);
    if (!format) {
        err << "tekimo-cli: " << files[1] << ": the name must end in .po, .pot or .csv\n";
        return 2;
    }
    request.format = *format;

    GXT gxt, original;
    if (!LoadGxtFile(files[0], gxt, err))
        return 1;
    if (!originalPath.empty()) {
        if (!LoadGxtFile(originalPath, original, err))
            return 1;
        request.original = &original;
    }
    exchange::KeyNames names;
    if (!namesPath.empty()) {
        std::string text;
        if (!ReadTextFile(namesPath, text, err))
            return 1;
        const exchange::KeyNames::LoadResult loaded = names.Load(text);
        if (!loaded.ok) {
            err << "tekimo-cli: " << namesPath << ':' << loaded.line << ": " << loaded.error << '\n';
            return 1;
        }
        request.names = &names;
    }
    request.project = FileName(files[0]);
    request.date = HeaderDate();

    ExportCounts counts;
    try {
        DiskFile file(files[1], DiskFile::Mode::CreateTruncate);
        counts =
            ExportEntries(gxt, request, [&file](std::string_view bytes) { file.Write(bytes.data(), bytes.size()); });
        file.Close();
    } catch (const FileError& e) {
        err << "tekimo-cli: " << files[1] << ": cannot write: " << (e.errnum() ? std::strerror(e.errnum()) : e.what())
            << '\n';
        return 1;
    }
    out << counts.translated << " translated, " << counts.untranslated << " untranslated, " << counts.noOriginal
        << " without original\n";
    if (request.names)
        out << counts.named << " keys named from " << names.Count() << " names, " << names.Collisions()
            << " collisions\n";
    return 0;
}

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage)
{
    std::vector<std::string> files;
    bool fuzzy = false, skipBad = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--fuzzy")
            fuzzy = true;
        else if (args[i] == "--skip-bad")
            skipBad = true;
        else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-")
            return usage();
        else
            files.push_back(args[i]);
    }
    if (files.size() != 3)
        return usage();
    const std::string& in = files[1];
    const std::optional<exchange::Format> format = exchange::FormatOfPath(in);
    if (!format) {
        err << "tekimo-cli: " << in << ": the name must end in .po, .pot or .csv\n";
        return 2;
    }
    GXT gxt;
    std::string text;
    if (!LoadGxtFile(files[0], gxt, err) || !ReadTextFile(in, text, err))
        return 1;

    const ImportOutcome outcome = ImportEntries(gxt, std::move(text), *format, fuzzy);
    if (!outcome.read.ok) {
        err << in << ':' << outcome.read.line << ": error: " << outcome.read.error << '\n'
            << "tekimo-cli: " << in << ": nothing imported\n";
        return 1;
    }
    for (const exchange::Problem& p : outcome.problems)
        err << in << ':' << p.line << ": " << (exchange::IsWarning(p.kind) ? "warning: " : "error: ") << p.text << '\n';
    out << outcome.changed << " changed, " << outcome.unchanged << " unchanged, " << outcome.skipped << " skipped\n";
    if (const size_t errors = outcome.Errors(); errors > 0 && !skipBad) {
        err << "tekimo-cli: " << in << ": " << errors << (errors == 1 ? " error" : " errors")
            << ", nothing written (--skip-bad writes the rest)\n";
        return 1;
    }
    return SaveGxtFile(gxt, files[2], err) ? 0 : 1;
}
