// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/cmdtarget.h"
#include "framework/view.h"
#include "memory/memory.h"

class CMemoryLink;
class CMyDoc;
class CMyView;

// The translation memory in the editor: every translation committed while an original
// is open (an import's too) goes into it, ファイル > 翻訳メモリ fills it from a pair of GXT
// files or a TMX file and writes it out as TMX, the suggestions for the selected entry
// (while something shows them) with Ctrl+1 to Ctrl+5 to put one into the text, and
// 編集 > 同じ原文に適用. The database is opened when one of these first needs it.
class CMemoryCommands : public QObject, public CCmdTarget {
    Q_OBJECT

public:
    explicit CMemoryCommands(CMyView& view);
    ~CMemoryCommands() override;

    // The suggestions follow the selection while something shows them (the dock, the
    // editor pane), each its own follower; with none, none are looked up.
    void SetFollowing(const void* follower, bool on);
    bool Following() const { return !m_followers.empty(); }
    // An editor beside the list that takes a suggestion as the in-place editor does,
    // while the user types into it: given the file's bytes and the mode, true when it
    // took them. Asked before the text is stored.
    using TypingTarget = std::function<bool(const std::string& bytes, memory::Mode mode)>;
    void SetTypingTarget(TypingTarget target) { m_typingTarget = std::move(target); }

    enum class State { NoEntry, NeedsOriginal, Looking, Ready };
    State GetState() const { return m_state; }
    // The suggestions for the entry selected, best first; the original they were
    // found for, as a unit holds it.
    const std::vector<memory::Suggestion>& Suggestions() const { return m_suggestions; }
    const std::string& SuggestedFor() const { return m_strOriginal; }
    memory::Mode SuggestedMode() const { return m_mode; }
    bool MemoryOff() const;
    // Puts suggestion index into the selected entry's text (into an open editor as it
    // shows); false when there is no such suggestion or it cannot be stored.
    bool UseSuggestion(size_t index);
    // The least similarity of a near match (the setting, 75 by default).
    int Threshold() const { return m_nThreshold; }

    // The memory, made on first use; tests wait on it.
    CMemoryLink& Link();

signals:
    void SuggestionsChanged();

private:
    class CFeed;
    void OnEntryChanged(size_t table, size_t entry);
    void FlushCommitted();
    void Refresh();
    std::vector<memory::Suggestion> FromThisFile(size_t table, size_t entry, std::string_view original) const;
    memory::Unit UnitOf(size_t table, size_t entry) const;
    void OnApplySameOriginal();
    bool CanApplySameOriginal() const;
    void OnAddPair();
    void OnImportTmx();
    void OnExportTmx();

    CMyView& m_view;
    std::unique_ptr<CFeed> m_pFeed;
    std::unique_ptr<CMemoryLink> m_pLink;
    std::vector<memory::Unit> m_committed;  // waiting to go to the memory together
    bool m_bFlushPosted = false;
    std::vector<const void*> m_followers;
    TypingTarget m_typingTarget;
    int m_nThreshold;
    State m_state = State::NoEntry;
    std::vector<memory::Suggestion> m_suggestions;
    std::string m_strOriginal;
    size_t m_nTable = 0, m_nEntry = 0;
    memory::Mode m_mode = memory::Mode::Plain;
    unsigned m_nLookup = 0;  // the lookup whose answer counts
};
