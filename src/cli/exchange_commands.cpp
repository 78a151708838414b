#include "cli/exchange_commands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <ostream>

#include "exchange/tables.h"
#include "gxt/platform.h"

namespace {

using exchange::Mode;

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
    using namespace std::chrono;
    const sys_seconds at{seconds(now)};
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d+0000", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()));
    return text;
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of(platform::kPathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage)
{
    std::vector<std::string> files;
    std::string originalPath, namesPath;
    exchange::ExportRequest request;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--japanese") {
            request.mode = Mode::Subtitle;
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
    request.generator = std::string("Tekimo ") + TEKIMO_VERSION;

    exchange::ExportCounts counts;
    try {
        DiskFile file(files[1], DiskFile::Mode::CreateTruncate);
        counts = exchange::ExportTables(gxt, request,
                                        [&file](std::string_view bytes) { file.Write(bytes.data(), bytes.size()); });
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

    exchange::ImportResult outcome = exchange::ImportTables(gxt, text, *format, fuzzy);
    text = std::string();  // let go of the file before the table set grows
    if (!outcome.read.ok) {
        err << in << ':' << outcome.read.line << ": error: " << outcome.read.error << '\n'
            << "tekimo-cli: " << in << ": nothing imported\n";
        return 1;
    }
    for (const exchange::Problem& p : outcome.problems)
        err << in << ':' << p.line << ": " << (exchange::IsWarning(p.kind) ? "warning: " : "error: ") << p.text << '\n';
    out << outcome.changes.size() << " changed, " << outcome.unchanged << " unchanged, " << outcome.skipped
        << " skipped\n";
    if (const size_t errors = outcome.Errors(); errors > 0 && !skipBad) {
        err << "tekimo-cli: " << in << ": " << errors << (errors == 1 ? " error" : " errors")
            << ", nothing written (--skip-bad writes the rest)\n";
        return 1;
    }
    for (const exchange::Change& change : outcome.changes)
        gxt.SetText(change.table, change.entry, outcome.Bytes(change));
    outcome = {};
    return SaveGxtFile(gxt, files[2], err) ? 0 : 1;
}
