// SPDX-License-Identifier: MIT

#include "text/tokencheck.h"

#include <algorithm>

namespace entrytext {
namespace {

bool HasFault(const TokenList& list, TokenFault::Kind kind)
{
    return std::any_of(list.faults.begin(), list.faults.end(), [kind](const TokenFault& f) { return f.kind == kind; });
}

}  // namespace

bool TokenChecker::Check(std::optional<std::string_view> original, std::string_view translation)
{
    m_faults.clear();
    m_difference.missing.clear();
    m_difference.extra.clear();
    // An untranslated text has the original's tokens and faults, which do not count.
    if (original && *original == translation)
        return false;
    // Texts without a '~' are most of a file and cannot differ but in the original's tokens.
    const bool plain = translation.find('~') == std::string_view::npos;
    if (plain && (!original || original->find('~') == std::string_view::npos))
        return false;
    ParseTokens(translation, m_translation);
    if (original) {
        ParseTokens(*original, m_original);
        CompareTokens(m_original, m_translation, m_difference);
    } else {
        m_original.tokens.clear();
        m_original.faults.clear();
    }
    for (const TokenFault& fault : m_translation.faults)
        if (!HasFault(m_original, fault.kind))
            m_faults.push_back(fault);
    return !m_faults.empty() || !m_difference.empty();
}

}  // namespace entrytext
