// SPDX-License-Identifier: MIT

#include "view/exchangecommands.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc/mydoc.h"
#include "exchange/tables.h"
#include "framework/cmdui.h"
#include "framework/filedialog.h"
#include "framework/messagebox.h"
#include "gxt/bytefile.h"
#include "resources/resource.h"
#include "resources/strings.h"
#include "view/importsummarydlg.h"
#include "view/myview.h"
#include "view/waitcursor.h"

namespace {

// Carries translations out to an exchange file and back in. Both commands pass through ChooseFile,
// which needs a loaded table set and stores any pending edit before asking for a path. Export then
// writes directly, while import first reads the file into a result, shows its counts and problems,
// and changes the document only after the user accepts. Failures end in a message box, successes
// in a message through the document.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Where the dialogs start: beside the document, under its name.
QString StartPath(const CMyDoc& doc, const char* extension)
{
    // A document without a path gives the dialog no starting place.
    if (doc.GetPathName().isEmpty())
        return {};
    const QFileInfo file(doc.GetPathName());
    // Only the last extension is replaced: "a.b.gxt" with ".po" gives "a.b.po".
    return file.dir().filePath(file.completeBaseName() + QLatin1String(extension));
}

// The file to write or read and the format its name asks for; none when the dialog
// is cancelled, or for any other name, which is said so.
std::optional<std::pair<QString, exchange::Format>> ChooseExchangeFile(QWidget* parent, const CMyDoc& doc,
                                                                       FileDialogKind kind)
{
    const std::optional<QString> path =
        AfxGetFileName(parent, kind, StartPath(doc, ".po"), texts::ExchangeFilter(kind == FileDialogKind::Open));
    if (!path)
        return std::nullopt;
    // The format follows from the file name alone, whichever filter was picked in the dialog.
    const std::optional<exchange::Format> format = exchange::FormatOfPath(LocalPath(QFileInfo(*path).fileName()));
    if (!format) {
        AfxMessageBox(texts::ExchangeNameRefused(QDir::toNativeSeparators(*path)), MB_ICONERROR);
        return std::nullopt;
    }
    return std::pair(*path, *format);
}

QString FaultWhy(exchange::ReadFault fault)
{
    // Syntax shares the return after the switch, which is also the answer for a value outside the
    // enum.
    switch (fault) {
    case exchange::ReadFault::Syntax:
        break;
    case exchange::ReadFault::NotUtf8:
        return texts::ImportNotUtf8();
    case exchange::ReadFault::Escape:
        return texts::ImportEscape();
    case exchange::ReadFault::NoMode:
        return texts::ImportNoMode();
    }
    return texts::ImportSyntax();
}

QString ProblemWhat(const exchange::Problem& problem)
{
    const QString subject = FromUtf8(problem.subject);
    switch (problem.kind) {
    case exchange::ProblemKind::BadIdentity:
        return texts::ImportBadIdentity(subject);
    case exchange::ProblemKind::UnknownTable:
        return texts::ImportUnknownTable(subject);
    case exchange::ProblemKind::UnknownKey:
        return texts::ImportUnknownKey(subject);
    case exchange::ProblemKind::GivenTwice:
        return texts::ImportGivenTwice(subject);
    case exchange::ProblemKind::CannotStore:
        return texts::ImportCannotStore(subject);
    case exchange::ProblemKind::Tokens:
        return texts::ImportTokenMismatch(subject);
    case exchange::ProblemKind::Enlarged:
        return texts::EnlargedSmallKana(subject);
    }
    // Reached only by a kind not listed above; the bare subject is still shown.
    return subject;
}

}  // namespace

CExchangeCommands::CExchangeCommands(CMyView& view) : m_view(view)
{
    OnCommand(ID_FILE_EXPORT, [this] { OnFileExport(); });
    OnCommand(ID_FILE_IMPORT, [this] { OnFileImport(); });
    // Both commands share this condition, and ChooseFile tests it again for itself.
    const auto loaded = [this](CCmdUI* ui) { ui->Enable(m_view.GetTableSet() != nullptr); };
    OnUpdateCommandUI(ID_FILE_EXPORT, loaded);
    OnUpdateCommandUI(ID_FILE_IMPORT, loaded);
}

// The edit is committed before the dialog opens, so an export holds what was just typed and an
// import is compared with it. If the text cannot be stored, no dialog appears.
std::optional<std::pair<QString, exchange::Format>> CExchangeCommands::ChooseFile(FileDialogKind kind)
{
    if (!m_view.GetTableSet() || !m_view.CommitPendingEdits())
        return std::nullopt;
    return ChooseExchangeFile(&m_view, *m_view.GetDocument(), kind);
}

void CExchangeCommands::OnFileExport()
{
    // Fetched before ChooseFile has tested for a table set, so it is used only after that has
    // succeeded.
    CMyDoc* doc = m_view.GetDocument();
    const auto chosen = ChooseFile(FileDialogKind::Save);
    if (!chosen)
        return;
    const auto& [path, format] = *chosen;

    try {
        // Lives inside the try block, so it is gone before a handler opens its message box.
        CWaitCursor wait;
        doc->WriteExport(path, format, m_view.ShownMode());
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotSave(QDir::toNativeSeparators(path), FileErrorReason(e)), MB_ICONERROR);
        return;
    }
    doc->ShowMessage(texts::Exported(QFileInfo(path).fileName()));
}

void CExchangeCommands::OnFileImport()
{
    CMyDoc* doc = m_view.GetDocument();
    const auto chosen = ChooseFile(FileDialogKind::Open);
    if (!chosen)
        return;
    const auto& [path, format] = *chosen;
    const QString shownPath = QDir::toNativeSeparators(path);

    // Declared outside the try block because the summary and the edits below still read from it.
    exchange::ImportResult outcome;
    try {
        CWaitCursor wait;
        outcome = doc->ReadImport(path, format);
    } catch (const FileError& e) {
        AfxMessageBox(texts::CannotOpen(shownPath, FileErrorReason(e)), MB_ICONERROR);
        return;
    } catch (const std::bad_alloc&) {
        // Running out of memory while reading is reported as a failed read, and the document keeps
        // its texts.
        AfxMessageBox(texts::CannotOpen(shownPath, texts::FileProblemText(texts::FileProblem::ReadFailed)),
                      MB_ICONERROR);
        return;
    }
    // A file that could not be parsed stops here with one line and reason; problems with single
    // entries come in outcome.problems instead and do not stop the import.
    if (!outcome.read.ok) {
        AfxMessageBox(texts::ImportUnreadable(shownPath, outcome.read.line, FaultWhy(outcome.read.fault),
                                              FromUtf8(outcome.read.error)),
                      MB_ICONERROR);
        return;
    }

    // Unlike tekimo-cli, which refuses a file with any error, the user sees every
    // reported line here and chooses: OK takes what can be taken, the rest never.
    QStringList lines;
    // Each problem keeps the line of the file it was found on, so the user can look it up there.
    for (const exchange::Problem& p : outcome.problems)
        lines.append(texts::ImportProblem(p.line, ProblemWhat(p)));
    const QString counts = texts::ImportCounts(outcome.changes.size(), outcome.unchanged, outcome.skipped) + u'\n' +
                           texts::ImportEncoding(FromUtf8(outcome.read.encoding));
    CImportSummaryDlg summary(&m_view, counts, texts::ImportApplyPrompt(outcome.Errors()), lines);
    // With no changes the dialog still shows counts and problems, but even OK leaves the document
    // alone.
    if (summary.exec() != QDialog::Accepted || outcome.changes.empty())
        return;

    std::vector<CEntryEdit> edits;
    edits.reserve(outcome.changes.size());
    // Each edit gets its own copy of the bytes, apart from the result they were read from.
    for (const exchange::Change& change : outcome.changes)
        edits.push_back({change.table, change.entry, std::string(outcome.Bytes(change))});
    const size_t changed = edits.size();
    {
        CWaitCursor wait;
        // All edits go in with one call under one step name, made from the file's name, rather
        // than entry by entry.
        doc->SetEntryTexts(edits, texts::ImportStep(QFileInfo(path).fileName()));
    }
    doc->ShowMessage(texts::Imported(changed));
}
