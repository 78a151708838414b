// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "text/consistency.h"
#include "text/pairing.h"

class GXT;

// Every problem of a translation beside its original, for the list of them: the
// rules that find them, each of one kind, and the list kept in order as texts change.
// A rule of a new kind is a ProblemRule of its own, added to DefaultProblemRules.
namespace entrytext {

enum class ProblemKind : uint8_t {
    Tokens,               // the entry's tokens differ from its original's, or are broken
    KeyOnlyInOriginal,    // the original's table has a key that the translation's lacks
    TableOnlyInOriginal,  // the original has a table that the translation lacks
    Inconsistent,         // translated otherwise than another entry of the same original (consistency.h)
};

// table: the translation's table, but for TableOnlyInOriginal the original's. entry:
// the translation's entry, for KeyOnlyInOriginal the original's, for a table kNone.
struct Problem {
    static constexpr uint32_t kNone = UINT32_MAX;

    ProblemKind kind;
    uint32_t table;
    uint32_t entry;

    bool operator==(const Problem&) const = default;
};

// The list's order: the translation's tables in file order, in each its entries' own
// problems by entry and kind, then its keys only the original has; then the tables only
// the original has.
bool ProblemBefore(const Problem& a, const Problem& b);

// consistency: translation's entries of one original (built with pairing), kept current
// by its owner with each edit before the list is told of it, as the document does.
struct ProblemFile {
    const GXT& translation;
    const GXT& original;
    const Pairing& pairing;
    const Consistency& consistency;
};

class ProblemRule {
public:
    virtual ~ProblemRule() = default;
    // Appends every problem this rule finds in the file, in any order.
    virtual void FindAll(const ProblemFile& file, std::vector<Problem>& out) const = 0;
    // After the text of (table, entry) changed: appends the entries whose problems of
    // this rule may have changed, as problems of its kind: the entry itself for a rule
    // of the entry's own text, more for one that compares entries, none for one of keys.
    virtual void Affected(const ProblemFile& file, size_t table, size_t entry, std::vector<Problem>& out) const = 0;
    // Whether the entry named by problem's place has that problem now.
    virtual bool Has(const ProblemFile& file, const Problem& problem) const = 0;
};

// Token problems, the tables and keys only the original has, and entries of one
// original translated two ways.
std::vector<std::unique_ptr<ProblemRule>> DefaultProblemRules();

class ProblemList {
public:
    explicit ProblemList(std::vector<std::unique_ptr<ProblemRule>> rules = DefaultProblemRules());
    ~ProblemList();

    void Build(const ProblemFile& file);
    void Clear() { m_problems.clear(); }

    // One change to the list: a problem inserted at index or the one there removed.
    struct Change {
        bool insert;
        size_t index;
        Problem problem;
    };
    // After the text of (table, entry) changed: what the list must change, in order,
    // each index as the list stands after the changes before it. Nothing is changed
    // until they are applied (Apply), so that a model can be told of each in turn.
    std::vector<Change> EntryChanged(const ProblemFile& file, size_t table, size_t entry) const;
    void Apply(const Change& change);

    const std::vector<Problem>& Problems() const { return m_problems; }

private:
    std::vector<std::unique_ptr<ProblemRule>> m_rules;
    std::vector<Problem> m_problems;  // in ProblemBefore's order
};

}  // namespace entrytext
