// SPDX-License-Identifier: MIT

#include "doc/mydoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

#include "doc/updatehints.h"
#include "framework/messagebox.h"
#include "gxt/bytefile.h"
#include "resources/strings.h"

namespace {

// Loads, saves and changes the marks and comments set on entries. The states file's path comes
// from the document's path; file errors and damage on the way end in a message box. The setters
// skip a change that alters nothing and else pass a record with the values before and after to
// PushStates, while ApplyStates plays such records forward or back, recounts progress and tells
// the views.
QString FaultText(const exchange::StatesDamage& d)
{
    const QString subject = QString::fromUtf8(d.subject.data(), qsizetype(d.subject.size()));
    switch (d.fault) {
    case exchange::StatesFault::NotStates:
        return texts::StatesNotStates();
    case exchange::StatesFault::Version:
        return texts::StatesVersion(subject);
    case exchange::StatesFault::OtherFile:
        return texts::StatesOtherFile(subject);
    case exchange::StatesFault::NotUtf8:
        return texts::StatesNotUtf8(d.line, d.lines);
    case exchange::StatesFault::Cut:
        return texts::StatesCut();
    case exchange::StatesFault::UnknownTable:
        return texts::StatesUnknownTable(subject, d.lines);
    case exchange::StatesFault::UnknownKey:
        return texts::StatesUnknownKey(subject, d.lines);
    case exchange::StatesFault::BadLine:
        break;
    }
    return texts::StatesBadLine(d.line, d.lines);
}

QString StatesPathOf(const QString& path)
{
    return QFile::decodeName(QByteArray::fromStdString(exchange::StatesPath(LocalPath(path))));
}

}  // namespace

void CMyDoc::ReadStates(const QString& path)
{
    const QString statesPath = StatesPathOf(path);
    const QString shown = QDir::toNativeSeparators(statesPath);
    std::optional<exchange::StatesReadResult> result;
    try {
        result = exchange::ReadStatesFile(LocalPath(statesPath), m_states, LocalPath(QFileInfo(path).fileName()));
    } catch (const FileError& e) {
        // The read threw, so the states are bound to the loaded tables here before the user is
        // told; m_pGxt must be set by then.
        m_states.Bind(*m_pGxt);
        AfxMessageBox(texts::StatesUnreadable(shown, FileErrorReason(e)), MB_ICONWARNING);
        return;
    } catch (const std::bad_alloc&) {
        m_states.Bind(*m_pGxt);
        AfxMessageBox(texts::StatesUnreadable(shown, texts::FileProblemText(texts::FileProblem::ReadFailed)),
                      MB_ICONWARNING);
        return;
    }
    if (!result || !result->Damaged())
        return;
    QStringList faults;
    for (const exchange::StatesDamage& d : result->damage)
        faults << QStringLiteral("・") + FaultText(d);
    AfxMessageBox(texts::StatesDamaged(shown, faults.join(u'\n')), MB_ICONWARNING);
}

// False only after a failed write has been shown to the user; having nothing to write counts as
// success.
bool CMyDoc::WriteStates(const QString& path)
{
    const QString statesPath = StatesPathOf(path);
    // No file is made for states that would say nothing, and none that is there
    // unread (a folder, a FIFO) is written over with nothing.
    const QFileInfo there(statesPath);
    // Empty states are still written over an existing regular file, or marks the user has cleared
    // would come back on the next load.
    if (m_states.Empty() && (!there.exists() || !there.isFile()))
        return true;
    try {
        exchange::WriteStatesFile(LocalPath(statesPath), m_states, LocalPath(QFileInfo(path).fileName()));
    } catch (const FileError& e) {
        AfxMessageBox(texts::StatesUnwritable(QDir::toNativeSeparators(statesPath), FileErrorReason(e)), MB_ICONERROR);
        return false;
    }
    return true;
}

// The table index is checked before it is used to ask for an entry count; anything out of range
// reads as unmarked.
entrytext::EntryMark CMyDoc::Mark(size_t table, size_t entry) const
{
    if (!m_pGxt || table >= m_pGxt->TableCount() || entry >= m_pGxt->EntryCount(table))
        return entrytext::EntryMark::None;
    return m_states.Mark(table, entry);
}

std::string_view CMyDoc::Comment(size_t table, size_t entry) const
{
    if (!m_pGxt || table >= m_pGxt->TableCount() || entry >= m_pGxt->EntryCount(table))
        return {};
    return m_states.Comment(table, entry);
}

// Takes the present mark as the one to go back to, so it must run before the new mark is set.
CStateChange CMyDoc::MarkChange(size_t table, size_t entry, entrytext::EntryMark mark) const
{
    return CStateChange{table, entry, Mark(table, entry), mark, false, {}, {}};
}

void CMyDoc::SetEntryMark(size_t table, size_t entry, entrytext::EntryMark mark)
{
    CheckEntry(table, entry);
    if (Mark(table, entry) == mark)
        return;
    PushStates({MarkChange(table, entry, mark)}, StepName(table, entry, &texts::MarkStep));
}

void CMyDoc::SetEntryComment(size_t table, size_t entry, std::string comment)
{
    CheckEntry(table, entry);
    if (Comment(table, entry) == comment)
        return;
    // The marks before and after are equal here, so applying the step leaves the mark as it is.
    CStateChange change = MarkChange(table, entry, Mark(table, entry));
    change.comment = true;
    // Copied, as Comment returns only a view and the step must keep the old text.
    change.commentBefore = std::string(Comment(table, entry));
    change.commentAfter = std::move(comment);
    PushStates({std::move(change)}, StepName(table, entry, &texts::CommentStep));
}

// Undo runs backwards so that repeated changes to one entry unwind: for A to B, then B to C, it
// sets B and then A, where forward order would end at B.
void CMyDoc::ApplyStates(const std::vector<CStateChange>& changes, bool undo)
{
    std::vector<size_t> tables;
    const size_t n = changes.size();
    for (size_t k = 0; k < n; ++k) {
        const CStateChange& c = changes[undo ? n - 1 - k : k];
        m_states.SetMark(c.table, c.entry, undo ? c.markBefore : c.markAfter);
        if (c.comment)
            m_states.SetComment(c.table, c.entry, undo ? c.commentBefore : c.commentAfter);
        // Drops neighbouring repeats only; tables 2, 2, 5, 2 give 2, 5, 2, and the sort and unique
        // below leave 2, 5.
        if (tables.empty() || tables.back() != c.table)
            tables.push_back(c.table);
    }
    std::sort(tables.begin(), tables.end());
    tables.erase(std::unique(tables.begin(), tables.end()), tables.end());
    RecountTables(tables);
    for (const CStateChange& c : changes) {
        const CEntryStateHint changed(c.table, c.entry);
        UpdateAllViews(nullptr, &changed);
    }
}

void CMyDoc::RecountTables(const std::vector<size_t>& tables)
{
    if (!m_pOriginal || m_counts.empty())
        return;
    // A mark is shared by the entries of one table name and key: every table of a
    // name touched is counted afresh, once.
    std::vector<bool> recount(m_counts.size(), false);
    // Each index passed in must be below m_counts.size().
    for (const size_t t : tables)
        recount[t] = true;
    // If tables 0 and 3 share a name, a change in 0 marks 3 for a recount too.
    for (size_t t = 0; t < m_counts.size(); ++t)
        if (!recount[t] && std::any_of(tables.begin(), tables.end(),
                                       [&](size_t u) { return m_pGxt->TableName(u) == m_pGxt->TableName(t); }))
            recount[t] = true;
    for (size_t t = 0; t < m_counts.size(); ++t)
        if (recount[t])
            m_counts[t] = entrytext::CountProgress(m_pairing, *m_pGxt, *m_pOriginal, t, m_states.Marks(t));
}
