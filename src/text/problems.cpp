// SPDX-License-Identifier: MIT

#include "text/problems.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "gxt/gxt.h"
#include "text/consistency.h"
#include "text/tokencheck.h"

namespace entrytext {

namespace {

// The key that ProblemBefore compares, field by field; false sorts before true. Entry 900 of table
// 2 gives (false, 2, false, 900), a key missing from table 2 gives (false, 2, true, 5) and comes
// after it, yet before everything of table 3. Kind comes last, so it only parts two problems of
// one entry.
auto Order(const Problem& p)
{
    const bool tableOnly = p.kind == ProblemKind::TableOnlyInOriginal;
    const bool keyOnly = p.kind == ProblemKind::KeyOnlyInOriginal;
    return std::tuple(tableOnly, p.table, keyOnly, p.entry, p.kind);
}

class TokenRule final : public ProblemRule {
public:
    void FindAll(const ProblemFile& file, std::vector<Problem>& out) const override
    {
        TokenChecker checker;
        // Tables and entries ascend, so this run already stands in ProblemBefore's order and Build
        // need not sort it.
        for (size_t t = 0; t < file.translation.TableCount(); ++t)
            for (size_t e = 0; e < file.translation.EntryCount(t); ++e)
                if (checker.Check(file.pairing.OriginalText(file.original, t, e), file.translation.Text(t, e)))
                    out.push_back({ProblemKind::Tokens, uint32_t(t), uint32_t(e)});
    }

    // The verdict rests on this entry's two texts alone, so the entry is named as the one
    // candidate, with or without a fault; Has then decides.
    void Affected(const ProblemFile&, size_t table, size_t entry, std::vector<Problem>& out) const override
    {
        out.push_back({ProblemKind::Tokens, uint32_t(table), uint32_t(entry)});
    }

    bool Has(const ProblemFile& file, const Problem& p) const override
    {
        TokenChecker checker;
        return checker.Check(file.pairing.OriginalText(file.original, p.table, p.entry),
                             file.translation.Text(p.table, p.entry));
    }
};

// Keys and tables never change in an edit: these are found once, when the list is built.
// A key (a table name) that the translation has is not missing, also where the original
// repeats it and only its first is paired.
class OnlyInOriginalRule final : public ProblemRule {
public:
    void FindAll(const ProblemFile& file, std::vector<Problem>& out) const override
    {
        const GXT& original = file.original;
        const GXT& translation = file.translation;
        std::vector<bool> tablePaired(original.TableCount());
        std::vector<bool> entryPaired;
        std::vector<uint32_t> keys;
        for (size_t t = 0; t < translation.TableCount(); ++t) {
            const uint32_t ot = file.pairing.OriginalTable(t);
            if (ot == Pairing::kNone || tablePaired[ot])
                continue;  // a table of a repeated name pairs with the same original table
            tablePaired[ot] = true;
            entryPaired.assign(original.EntryCount(ot), false);
            keys.clear();
            for (size_t e = 0; e < translation.EntryCount(t); ++e) {
                keys.push_back(translation.Key(t, e));
                if (const uint32_t oe = file.pairing.OriginalEntry(t, e); oe != Pairing::kNone)
                    entryPaired[oe] = true;
            }
            std::sort(keys.begin(), keys.end());
            // Each missing key once; a key told is as good as one the translation has.
            for (size_t oe = 0; oe < entryPaired.size(); ++oe) {
                const uint32_t key = original.Key(ot, oe);
                if (entryPaired[oe] || std::binary_search(keys.begin(), keys.end(), key))
                    continue;
                out.push_back({ProblemKind::KeyOnlyInOriginal, uint32_t(t), uint32_t(oe)});
                // Keeps keys sorted for the next binary_search and silences repeats: with keys {5}
                // and original keys 5, 7, 7 the first 7 is reported, keys becomes {5, 7}, and the
                // second 7 is skipped.
                keys.insert(std::upper_bound(keys.begin(), keys.end(), key), key);
            }
        }
        std::set<std::string> names;
        for (size_t t = 0; t < translation.TableCount(); ++t)
            names.insert(translation.TableName(t));
        // insert reports success only for a name not yet in the set, so a table the translation
        // has under that name is passed over and a name the original repeats is listed once.
        for (size_t ot = 0; ot < tablePaired.size(); ++ot)
            if (!tablePaired[ot] && names.insert(original.TableName(ot)).second)
                out.push_back({ProblemKind::TableOnlyInOriginal, uint32_t(ot), Problem::kNone});
    }

    // With no candidate named, EntryChanged never asks this rule's Has, and the problems found by
    // FindAll stay listed through edits.
    void Affected(const ProblemFile&, size_t, size_t, std::vector<Problem>&) const override {}

    bool Has(const ProblemFile&, const Problem&) const override { return true; }
};

// The rule of tekimo-cli check, over the file's index of the entries of each original:
// an edit changes the conflicts of every entry of the edited entry's original.
class InconsistentRule final : public ProblemRule {
public:
    void FindAll(const ProblemFile& file, std::vector<Problem>& out) const override
    {
        if (file.consistency.Count() == 0)
            return;
        for (size_t t = 0; t < file.translation.TableCount(); ++t)
            for (size_t e = 0; e < file.translation.EntryCount(t); ++e)
                if (file.consistency.ConflictOf(t, e))
                    out.push_back({ProblemKind::Inconsistent, uint32_t(t), uint32_t(e)});
    }

    // Candidates are named whether or not they conflict now: one edit can end the conflict of an
    // entry elsewhere in the file, and Has must be asked about that one to have it removed.
    void Affected(const ProblemFile& file, size_t table, size_t entry, std::vector<Problem>& out) const override
    {
        for (const EntryRef& ref : file.consistency.SameOriginal(table, entry))
            out.push_back({ProblemKind::Inconsistent, ref.table, ref.entry});
    }

    bool Has(const ProblemFile& file, const Problem& p) const override
    {
        return file.consistency.ConflictOf(p.table, p.entry).has_value();
    }
};

}  // namespace

// Since the key holds all three fields, two problems of which neither comes first are equal;
// EntryChanged relies on that when it checks only the place lower_bound gives.
bool ProblemBefore(const Problem& a, const Problem& b)
{
    return Order(a) < Order(b);
}

std::vector<std::unique_ptr<ProblemRule>> DefaultProblemRules()
{
    std::vector<std::unique_ptr<ProblemRule>> rules;
    rules.push_back(std::make_unique<TokenRule>());
    rules.push_back(std::make_unique<OnlyInOriginalRule>());
    rules.push_back(std::make_unique<InconsistentRule>());
    return rules;
}

ProblemList::ProblemList(std::vector<std::unique_ptr<ProblemRule>> rules) : m_rules(std::move(rules))
{
}

ProblemList::~ProblemList() = default;

void ProblemList::Build(const ProblemFile& file)
{
    m_problems.clear();
    // Each rule's problems in order, merged: most rules find them in order already.
    for (const auto& rule : m_rules) {
        // Kept as an offset because FindAll appends and may reallocate the vector, which would
        // invalidate an iterator taken here.
        const auto begin = std::ptrdiff_t(m_problems.size());
        rule->FindAll(file, m_problems);
        const auto run = m_problems.begin() + begin;
        if (!std::is_sorted(run, m_problems.end(), ProblemBefore))
            std::sort(run, m_problems.end(), ProblemBefore);
        std::inplace_merge(m_problems.begin(), run, m_problems.end(), ProblemBefore);
    }
}

// Gathers every rule's candidates, asks Has about each, and compares the answers with the
// unchanged list. A rule must name a place no more than once, or one missing problem would be
// inserted twice.
std::vector<ProblemList::Change> ProblemList::EntryChanged(const ProblemFile& file, size_t table, size_t entry) const
{
    std::vector<Problem> affected;
    std::vector<std::pair<Problem, bool>> wanted;  // each affected place and whether it has the problem
    for (const auto& rule : m_rules) {
        affected.clear();
        rule->Affected(file, table, entry, affected);
        for (const Problem& p : affected)
            wanted.emplace_back(p, rule->Has(file, p));
    }
    std::sort(wanted.begin(), wanted.end(),
              [](const auto& a, const auto& b) { return ProblemBefore(a.first, b.first); });
    // Ascending places: an index found after the changes before it stays right.
    std::vector<Change> changes;
    // Insertions less removals so far. If the problem at 2 goes and a new one belongs at 5 in the
    // unchanged list, the changes are a removal at 2 and an insertion at 4.
    int shift = 0;
    for (const auto& [p, has] : wanted) {
        const auto at = std::lower_bound(m_problems.begin(), m_problems.end(), p, ProblemBefore);
        const bool listed = at != m_problems.end() && *at == p;
        // A negative shift wraps round in size_t and the sum wraps back, so 5 with shift -1 gives
        // 4.
        const size_t index = size_t(at - m_problems.begin()) + size_t(shift);
        if (has && !listed) {
            changes.push_back({true, index, p});
            ++shift;
        } else if (!has && listed) {
            changes.push_back({false, index, p});
            --shift;
        }
    }
    return changes;
}

// Takes the changes of one EntryChanged call in their order, before the list changes otherwise; an
// insertion's index may equal the size, a removal's must be below it.
void ProblemList::Apply(const Change& change)
{
    if (change.insert)
        m_problems.insert(m_problems.begin() + std::ptrdiff_t(change.index), change.problem);
    else
        m_problems.erase(m_problems.begin() + std::ptrdiff_t(change.index));
}

}  // namespace entrytext
