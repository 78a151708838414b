// SPDX-License-Identifier: MIT

#include "view/tokenproblem.h"

#include <QStringList>

#include <string_view>
#include <vector>

#include "doc/mydoc.h"
#include "resources/strings.h"
#include "text/key.h"
#include "text/shown.h"
#include "text/tokencheck.h"
#include "view/displaytext.h"

namespace {

// Each token once, in the order given, with how often it is listed.
template <class Words>
void AppendCounted(QStringList& reasons, const std::vector<std::string_view>& tokens, Words words)
{
    // The tokens ~r~, ~n~, ~r~ give two reasons, ~r~ with the count 2 and then ~n~ with 1; an
    // empty list adds none.
    for (const entrytext::CountedToken& c : entrytext::CountTokens(tokens))
        reasons << words(ToQString(entrytext::DecodeShown(c.token)), c.count);
}

}  // namespace

// Expects a checker that has already looked at the text. Reasons keep a fixed order: missing
// tokens, extra tokens, then the text's own faults.
QString TokenProblemText(const entrytext::TokenChecker& checker, bool againstOriginal)
{
    QStringList reasons;
    AppendCounted(reasons, checker.Difference().missing, texts::TokenMissing);
    AppendCounted(reasons, checker.Difference().extra, texts::TokenExtra);
    bool unpaired = false, nameless = false;
    for (const entrytext::TokenFault& fault : checker.Faults()) {
        // A reference to the flag of this fault's kind, so that setting it below silences later
        // faults of the same kind: three unpaired tildes and one nameless key give two reasons,
        // not four.
        bool& told = fault.kind == entrytext::TokenFault::UnpairedTilde ? unpaired : nameless;
        if (!told)
            reasons << (fault.kind == entrytext::TokenFault::UnpairedTilde ? texts::TokenUnpairedTilde()
                                                                           : texts::TokenKeyWithoutName());
        told = true;
    }
    // Returns before the join, so that the framing sentence is not put around an empty list.
    if (reasons.isEmpty())
        return {};
    const QString joined = reasons.join(texts::ReasonSeparator());
    return againstOriginal ? texts::TokensDifferFromOriginal(joined) : texts::TokensFaulty(joined);
}

QString InconsistencyText(const CMyDoc& doc, size_t table, size_t entry)
{
    const std::optional<entrytext::EntryRef> other = doc.Conflict(table, entry);
    if (!other)
        return {};
    const GXT& gxt = *doc.GetTableSet();
    // The conflict names its place by table and entry; the key has to be looked up there for the
    // user to recognise it.
    const uint32_t key = gxt.Key(other->table, other->entry);
    std::string keyText;
    entrytext::AppendNamedKey(keyText, key, doc.m_keyNames.NameOf(key));
    return texts::InconsistentWith(ToQString(entrytext::ShownText(gxt.TableName(other->table), entrytext::Mode::Plain)),
                                   QString::fromUtf8(keyText.data(), qsizetype(keyText.size())));
}
