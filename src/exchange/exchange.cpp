#include "exchange/exchange.h"

#include <algorithm>
#include <cstring>

#include "exchange/csv.h"
#include "exchange/po.h"

namespace exchange {

const char* ModeName(Mode mode)
{
    return mode == Mode::JapaneseSubtitles ? "japanese-subtitles" : "plain";
}

std::optional<Mode> ModeNamed(std::string_view name)
{
    if (name == "plain")
        return Mode::Plain;
    if (name == "japanese-subtitles")
        return Mode::JapaneseSubtitles;
    return std::nullopt;
}

const char* StatusName(Status status)
{
    switch (status) {
    case Status::Untranslated:
        return "untranslated";
    case Status::Translated:
        return "translated";
    case Status::NoOriginal:
        break;
    }
    return "no-original";
}

const char* ProblemKindName(ProblemKind kind)
{
    switch (kind) {
    case ProblemKind::BadIdentity:
        return "bad identity";
    case ProblemKind::UnknownTable:
        return "unknown table";
    case ProblemKind::UnknownKey:
        return "unknown key";
    case ProblemKind::GivenTwice:
        return "given twice";
    case ProblemKind::CannotStore:
        return "cannot store";
    case ProblemKind::Tokens:
        break;
    }
    return "tokens";
}

std::optional<Format> FormatOfPath(std::string_view path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::nullopt;
    std::string suffix(path.substr(dot + 1));
    for (char& c : suffix)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (suffix == "po")
        return Format::Po;
    if (suffix == "pot")
        return Format::Pot;
    if (suffix == "csv")
        return Format::Csv;
    return std::nullopt;
}

void Writer::FlushIfLarge()
{
    if (m_buffer.size() >= (size_t(1) << 20)) {
        m_sink(m_buffer);
        m_buffer.clear();
    }
}

void Writer::Finish()
{
    if (!m_buffer.empty())
        m_sink(m_buffer);
    m_buffer.clear();
}

std::unique_ptr<Writer> MakeWriter(Format format, const Header& header, Sink sink)
{
    if (format == Format::Csv)
        return std::make_unique<CsvWriter>(header, std::move(sink));
    Header po = header;
    if (format == Format::Pot)
        po.emptyTranslations = true;
    return std::make_unique<PoWriter>(po, std::move(sink));
}

std::optional<uint32_t> ParseKey(std::string_view text)
{
    if (text.size() != 9 || text[0] != '$')
        return std::nullopt;
    uint32_t key = 0;
    for (char c : text.substr(1)) {
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else
            return std::nullopt;
        key = key << 4 | digit;
    }
    return key;
}

size_t FindAnyOf(std::string_view text, size_t from, std::string_view bytes)
{
    uint64_t set[4] = {};
    for (char c : bytes)
        set[static_cast<unsigned char>(c) >> 6] |= uint64_t(1) << (static_cast<unsigned char>(c) & 63);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = from; i < text.size(); ++i)
        if (set[p[i] >> 6] >> (p[i] & 63) & 1)
            return i;
    return std::string_view::npos;
}

size_t FindInvalidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Most of a translation file is ASCII: eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080u)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;  // overlong
            else if (c == 0xED)
                high = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            return i;
        }
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return i;
        for (size_t k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return std::string_view::npos;
}

void ImportPlan::Add(Change change, std::string_view text, std::optional<std::string_view> original)
{
    change.m_offset = m_texts.size();
    change.m_textSize = static_cast<uint32_t>(text.size());
    change.m_hasOriginal = original.has_value();
    change.m_originalSize = static_cast<uint32_t>(original ? original->size() : 0);
    m_texts.append(text);
    if (original)
        m_texts.append(*original);
    changes.push_back(change);
}

void ImportPlan::Reserve(size_t fileSize, size_t entries)
{
    m_texts.reserve(fileSize);
    changes.reserve(entries);
}

Matcher::Matcher(const std::vector<TargetTable>& target, bool takeFuzzy, size_t fileSize) : m_takeFuzzy(takeFuzzy)
{
    size_t entries = 0;
    m_tables.resize(target.size());
    for (size_t t = 0; t < target.size(); ++t) {
        // A name given twice in the target: the first table answers to it.
        m_tableByName.emplace_back(target[t].name, t);
        Table& table = m_tables[t];
        table.first = entries;
        table.keys.reserve(target[t].keys.size());
        for (size_t i = 0; i < target[t].keys.size(); ++i)
            table.keys.emplace_back(target[t].keys[i], static_cast<uint32_t>(i));
        std::stable_sort(table.keys.begin(), table.keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        entries += target[t].keys.size();
    }
    std::stable_sort(m_tableByName.begin(), m_tableByName.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_plan.Reserve(fileSize, entries);
    m_firstLine.assign(entries, 0);
    m_outcome.assign(entries, Outcome::None);
    m_change.assign(entries, 0);
}

void Matcher::Report(size_t line, ProblemKind kind, std::string text)
{
    m_plan.problems.push_back({line, kind, std::move(text)});
}

void Matcher::Add(const Record& record)
{
    if (!record.identified) {
        ++m_plan.skipped;
        Report(record.line, ProblemKind::BadIdentity, record.why);
        return;
    }
    const std::optional<uint32_t> key = ParseKey(record.key);
    if (!key) {
        ++m_plan.skipped;
        Report(record.line, ProblemKind::BadIdentity, "bad key \"" + std::string(record.key) + "\"");
        return;
    }
    if (m_lastTable == SIZE_MAX || m_tableByName[m_lastTable].first != record.table) {
        auto named = std::lower_bound(m_tableByName.begin(), m_tableByName.end(), record.table,
                                      [](const auto& a, std::string_view name) { return a.first < name; });
        if (named == m_tableByName.end() || named->first != record.table) {
            ++m_plan.skipped;
            Report(record.line, ProblemKind::UnknownTable, "no table \"" + std::string(record.table) + "\"");
            return;
        }
        m_lastTable = static_cast<size_t>(named - m_tableByName.begin());
        m_lastKey = 0;
    }
    const size_t tableIndex = m_tableByName[m_lastTable].second;
    const Table& table = m_tables[tableIndex];
    auto found = table.keys.begin() + static_cast<ptrdiff_t>(std::min(m_lastKey + 1, table.keys.size()));
    if (found == table.keys.end() || found->first != *key)
        found = std::lower_bound(table.keys.begin(), table.keys.end(), *key,
                                 [](const auto& a, uint32_t k) { return a.first < k; });
    if (found == table.keys.end() || found->first != *key) {
        ++m_plan.skipped;
        Report(record.line, ProblemKind::UnknownKey,
               "no key " + std::string(record.key) + " in table \"" + std::string(record.table) + "\"");
        return;
    }

    m_lastKey = static_cast<size_t>(found - table.keys.begin());
    const size_t entry = table.first + found->second;
    if (m_firstLine[entry] != 0) {
        const std::string identity = std::string(record.table) + '/' + std::string(record.key);
        // Neither occurrence is taken: which one is meant cannot be told.
        const size_t first = m_firstLine[entry];
        switch (m_outcome[entry]) {
        case Outcome::Changed:
            m_dropped[m_change[entry]] = true;
            ++m_plan.skipped;
            break;
        case Outcome::Unchanged:
            --m_plan.unchanged;
            ++m_plan.skipped;
            break;
        case Outcome::Skipped:
        case Outcome::None:
            break;
        }
        if (m_outcome[entry] != Outcome::None)
            Report(first, ProblemKind::GivenTwice,
                   identity + " given again at line " + std::to_string(record.line) + "; both skipped");
        m_outcome[entry] = Outcome::None;  // reported once for the first occurrence
        ++m_plan.skipped;
        Report(record.line, ProblemKind::GivenTwice,
               identity + " given twice (first at line " + std::to_string(first) + "); both skipped");
        return;
    }
    m_firstLine[entry] = static_cast<uint32_t>(std::min<size_t>(record.line, UINT32_MAX));

    if (record.fuzzy && !m_takeFuzzy) {
        m_outcome[entry] = Outcome::Skipped;
        ++m_plan.skipped;
        return;
    }
    if (record.text.empty()) {
        m_outcome[entry] = Outcome::Unchanged;
        ++m_plan.unchanged;
        return;
    }
    m_outcome[entry] = Outcome::Changed;
    m_change[entry] = static_cast<uint32_t>(m_plan.changes.size());
    Change change;
    change.table = static_cast<uint32_t>(tableIndex);
    change.entry = found->second;
    change.line =
        static_cast<uint32_t>(std::min<size_t>(record.textLine != 0 ? record.textLine : record.line, UINT32_MAX));
    m_plan.Add(change, record.text, record.original);
    m_dropped.push_back(false);
}

ImportPlan Matcher::Finish()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_plan.changes.size(); ++i)
        if (!m_dropped[i]) {
            m_plan.changes[kept++] = m_plan.changes[i];
        }
    m_plan.changes.resize(kept);
    std::stable_sort(m_plan.problems.begin(), m_plan.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return std::move(m_plan);
}

}  // namespace exchange
