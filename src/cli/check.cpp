// SPDX-License-Identifier: MIT

#include "cli/check.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gxt/gxt.h"
#include "text/consistency.h"
#include "text/key.h"
#include "text/pairing.h"
#include "text/shown.h"
#include "text/tokencheck.h"

namespace {

// "missing ~r~", or "missing ~r~ (x2)" for a token lacking twice; tokens in the order given.
void AppendTokens(std::string& line, const char* what, const std::vector<std::string_view>& tokens)
{
    for (const entrytext::CountedToken& c : entrytext::CountTokens(tokens)) {
        // Only an empty line goes without the separator, so the extra tokens follow the missing
        // ones, as in "missing ~r~; extra ~g~".
        line += line.empty() ? "" : "; ";
        line += what;
        line += ' ';
        line += c.token;
        if (c.count > 1)
            line += " (x" + std::to_string(c.count) + ')';
    }
}

// Words what the checker's last Check found, so it has to run before the next entry is checked:
// the token differences first, then the text's own faults with their byte positions.
std::string Reasons(const entrytext::TokenChecker& checker)
{
    std::string line;
    AppendTokens(line, "missing", checker.Difference().missing);
    AppendTokens(line, "extra", checker.Difference().extra);
    for (const entrytext::TokenFault& fault : checker.Faults()) {
        line += line.empty() ? "" : "; ";
        line +=
            fault.kind == entrytext::TokenFault::UnpairedTilde ? "odd number of ~ (byte " : "~k~ without ~NAME~ (byte ";
        line += std::to_string(fault.pos) + ')';
    }
    return line;
}

void AppendEntry(std::string& line, const GXT& gxt, size_t table, size_t entry)
{
    entrytext::AppendShownUtf8(gxt.TableName(table), line);
    line += ' ';
    entrytext::AppendKey(line, gxt.Key(table, entry));
}

}  // namespace

size_t CheckTokens(const GXT& translation, const GXT* original, std::ostream& out)
{
    entrytext::Pairing pairing;
    entrytext::Consistency consistency;
    // The pairing comes first because the consistency check is built on it. Without an original
    // both stay unbuilt, and the loop below still asks consistency for conflicts.
    if (original) {
        pairing.Build(translation, *original);
        consistency.Build(translation, *original, pairing);
    }
    entrytext::TokenChecker checker;
    size_t problems = 0;
    std::string line;
    for (size_t t = 0; t < translation.TableCount(); ++t) {
        for (size_t i = 0; i < translation.EntryCount(t); ++i) {
            const std::optional<std::string_view> paired =
                original ? pairing.OriginalText(*original, t, i) : std::nullopt;
            // True means that something is wrong with the tokens, not that they passed. With no
            // original, paired is empty, which leaves the faults that the translation shows by
            // itself.
            const bool tokens = checker.Check(paired, translation.Text(t, i));
            const std::optional<entrytext::EntryRef> conflict = consistency.ConflictOf(t, i);
            if (!tokens && !conflict)
                continue;
            // An entry counts once, however many reasons its line gives.
            ++problems;
            line.clear();
            AppendEntry(line, translation, t, i);
            line += ": ";
            if (tokens)
                line += Reasons(checker);
            if (conflict) {
                // The separator is needed only after token reasons; a conflict alone follows the
                // colon directly.
                line += tokens ? "; " : "";
                line += "translated differently from ";
                AppendEntry(line, translation, conflict->table, conflict->entry);
                line += " of the same original";
            }
            line += '\n';
            out << line;
        }
    }
    return problems;
}
