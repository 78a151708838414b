// SPDX-License-Identifier: MIT
// tekimo-cli pretranslate FILE --original ORIG OUT [--min N] [--memory PATH] [--japanese]

#include <charconv>
#include <new>
#include <optional>
#include <ostream>
#include <string_view>
#include <unordered_map>

#include "cli/memory_commands.h"
#include "cli/states_beside.h"
#include "gxt/bytefile.h"
#include "memory/memory.h"
#include "memory/originalindex.h"
#include "text/pairing.h"

namespace {

using entrytext::EntryMark;
using entrytext::EntryStatus;
using memory::Mode;

// Fills the untranslated entries of a GXT file from translations already in it and from the
// translation memory, and writes the result with its entry states. RunPretranslate checks the
// arguments and has WithMemory open the memory for Pretranslate. That makes one pass to collect
// the open entries and the usable translations, and a second to fill them, because a translation
// late in the file may serve an entry before it. Matcher is asked once for each distinct original
// that the file itself cannot answer. Nothing is written until the last entry has been settled.
struct PretranslateArgs {
    std::vector<std::string> files;  // FILE, OUT
    std::string original;
    std::string memoryPath;
    int min = memory::TranslationMemory::kDefaultThreshold;
    bool japanese = false;
};

// Exact and Near come with bytes to store. Unstorable means that matches were found but the mode
// could store none of them; None means there was no match.
enum class FillKind { Exact, Near, Unstorable, None };

struct Fill {
    FillKind kind = FillKind::None;
    std::string bytes;
};

// Counted per open entry, not per distinct original, so the four add up to the number of open
// entries.
struct Counts {
    size_t exact = 0, near = 0, unstorable = 0, none = 0;
};

// What the memory offers for one original: the newest unit of its own that the mode
// can store, else the best near original's; matches that none can store leave it open.
class Matcher {
public:
    Matcher(memory::TranslationMemory& tm, Mode mode, int min) : m_tm(tm), m_index(tm), m_mode(mode), m_min(min) {}

    // Tries the original's own units first and near originals only if those gave nothing storable.
    // The unstorable flag is shared by both searches, so one rejected match anywhere turns a final
    // None into Unstorable.
    Fill Find(std::string_view originalBytes)
    {
        const std::string text = memory::OriginalText(originalBytes);
        bool unstorable = false;
        if (m_index.Contains(text)) {
            if (std::optional<std::string> bytes = Storable(text, true, unstorable))
                return {FillKind::Exact, std::move(*bytes)};
        }
        // Near originals are tried in the order the index gives them, and the first with a
        // storable unit wins; m_min is the lowest likeness asked for.
        for (const memory::NearOriginal& near : m_index.Near(text, m_min, memory::TranslationMemory::kDefaultLimit))
            if (std::optional<std::string> bytes = Storable(near.original, false, unstorable))
                return {FillKind::Near, std::move(*bytes)};
        return {unstorable ? FillKind::Unstorable : FillKind::None, {}};
    }

private:
    // Goes through the units of one original and returns the bytes of the first that can be
    // inserted. It only ever sets unstorable and never clears it, so what an earlier call found is
    // kept.
    std::optional<std::string> Storable(std::string_view original, bool exact, bool& unstorable)
    {
        for (memory::Unit& unit : m_tm.Exact(original)) {
            memory::Suggestion s = memory::SuggestionOf(std::move(unit), m_mode, exact ? 100 : 0, exact);
            if (s.Insertable())
                return std::move(s.bytes);
            unstorable = true;
        }
        return std::nullopt;
    }

    memory::TranslationMemory& m_tm;
    memory::OriginalIndex m_index;
    Mode m_mode;
    int m_min;
};

// The whole text must be a number from 0 to 100: "75" passes, while "75%" stops before the end,
// "101" is out of range and an empty text does not parse. min may already be overwritten when this
// returns false, so the caller must not go on with it.
bool ParseMin(const std::string& text, int& min)
{
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, min);
    return ec == std::errc() && at == end && min >= 0 && min <= 100;
}

std::string Plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

int Pretranslate(const PretranslateArgs& a, memory::TranslationMemory& tm, std::ostream& out, std::ostream& err)
{
    const std::string& in = a.files[0];
    const std::string& outPath = a.files[1];
    GXT translation, original;
    if (!LoadGxtFile(in, translation, err) || !LoadGxtFile(a.original, original, err))
        return 1;
    exchange::EntryStates states;
    // Only unreadable states stop the run, and they do so before anything is changed.
    if (LoadStatesBeside(in, translation, states, err) == StatesBeside::Unreadable) {
        err << "tekimo-cli: " << outPath << ": nothing written, so that the entry states are not lost\n";
        return 1;
    }
    entrytext::Pairing pairing;
    pairing.Build(translation, original);
    const Mode mode = a.japanese ? Mode::Subtitle : Mode::Plain;

    // Translations already in the file count as exact matches of their original: the
    // first of each that the translator has not marked as needing review.
    std::unordered_map<std::string_view, std::string> inFile;
    // original is a view and not a copy, as are the keys of inFile and fills, so the texts of the
    // original must stay unchanged until the filling is done.
    struct Open {
        size_t table, entry;
        std::string_view original;
    };
    std::vector<Open> open;
    for (size_t t = 0; t < translation.TableCount(); ++t) {
        for (size_t i = 0; i < translation.EntryCount(t); ++i) {
            const std::optional<std::string_view> from = pairing.OriginalText(original, t, i);
            // An entry without a counterpart, or with an empty one, is left alone and appears in
            // no count.
            if (!from || from->empty())
                continue;
            const EntryMark mark = states.Mark(t, i);
            // A text that differs from its original counts as translated. One marked NeedsReview
            // is neither reused for others nor filled again.
            if (*from != translation.Text(t, i)) {
                // try_emplace keeps the first translation of an original. It is stored as a string
                // of its own, so the SetText calls below cannot change it.
                if (mark != EntryMark::NeedsReview)
                    inFile.try_emplace(*from, translation.Text(t, i));
            } else if (mark != EntryMark::Done) {  // done: the original is its translation
                open.push_back({t, i, *from});
            }
        }
    }

    Matcher matcher(tm, mode, a.min);
    // Remembers the answer for each original, a failed search included, so repeated texts are
    // looked up once and filled alike.
    std::unordered_map<std::string_view, Fill> fills;
    Counts counts;
    for (const Open& o : open) {
        auto [at, added] = fills.try_emplace(o.original);
        Fill& fill = at->second;
        if (added) {
            // The file's own translations go before the memory. If one entry has "Yes" as "Ja" and
            // two others still read "Yes", both get "Ja" and count as exact, without a search.
            if (const auto own = inFile.find(o.original); own != inFile.end())
                fill = {FillKind::Exact, own->second};
            else
                fill = matcher.Find(o.original);
        }
        switch (fill.kind) {
        case FillKind::Exact:
            ++counts.exact;
            translation.SetText(o.table, o.entry, fill.bytes);
            // A translation that reads as the original is the translator's "done".
            states.SetMark(o.table, o.entry, fill.bytes == o.original ? EntryMark::Done : EntryMark::None);
            break;
        case FillKind::Near:
            ++counts.near;
            translation.SetText(o.table, o.entry, fill.bytes);
            // The mark asks for a check by the translator and also keeps a later run from taking
            // this text as an exact match.
            states.SetMark(o.table, o.entry, EntryMark::NeedsReview);
            break;
        // Here and for None the entry keeps its text and its mark.
        case FillKind::Unstorable:
            ++counts.unstorable;
            break;
        case FillKind::None:
            ++counts.none;
            break;
        }
    }

    // The states are saved only after the GXT they belong to has been written.
    if (!SaveGxtFile(translation, outPath, err))
        return 1;
    if (!SaveStatesBeside(outPath, states, err))
        return 1;
    out << counts.exact << " translated from exact matches, " << counts.near << " from near matches (needs review), "
        << counts.unstorable << " not storable in the mode, " << counts.none << " without a match\n";
    // Only a warning: the output has been written and the status stays 0.
    if (counts.unstorable)
        err << "tekimo-cli: warning: " << Plural(counts.unstorable, "entry has", "entries have")
            << " only matches whose translation the " << (a.japanese ? "subtitle" : "plain")
            << " mode cannot store; left untranslated\n";
    return 0;
}

}  // namespace

int RunPretranslate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const UsageError& usage)
{
    PretranslateArgs a;
    bool minGiven = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--original" && i + 1 < args.size() && a.original.empty())
            a.original = args[++i];
        else if (args[i] == "--memory" && i + 1 < args.size() && a.memoryPath.empty())
            a.memoryPath = args[++i];
        else if (args[i] == "--min" && i + 1 < args.size() && !minGiven) {
            // a.min starts with a default, so its value cannot show whether --min was given; this
            // flag makes a second --min a usage error.
            minGiven = true;
            if (!ParseMin(args[++i], a.min)) {
                // i was moved on in the call above, so args[i] is the rejected value and not the
                // option.
                err << "tekimo-cli: --min: " << args[i] << ": not a percentage from 0 to 100\n";
                return 2;
            }
        } else if (args[i] == "--japanese")
            a.japanese = true;
        else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-")
            return usage();
        else
            a.files.push_back(args[i]);
    }
    // Two files and an original are required, and this is settled before the memory is opened.
    if (a.files.size() != 2 || a.original.empty())
        return usage();
    return WithMemory(a.memoryPath, err, [&](memory::TranslationMemory& tm) { return Pretranslate(a, tm, out, err); });
}
