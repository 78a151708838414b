// SPDX-License-Identifier: MIT

#include "framework/filedialog.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

#include "framework/texts.h"

namespace {

// Asks for the names of files to open or save, through a real dialog or a handler set in its
// place. The document file type and the handler are program-wide state, held in function statics
// and swapped by their setters, which return the old value so that a caller can restore it.
// AfxGetFileName fills in the filter, gets the name from either source and completes a name to
// save under with an extension.
DocumentFileType& FileType()
{
    static DocumentFileType type;
    return type;
}

FileDialogHandler& Handler()
{
    static FileDialogHandler handler;
    return handler;
}

// The extension of a filter line's first pattern, without its dot: "po" of "PO (*.po *.pot)".
QString FilterExtension(const QString& filter)
{
    // In "PO (*.po *.pot)" star is 4 and end stops at the space at 8, so two characters from 6 are
    // taken: "po".
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    if (star < 0)
        return {};
    qsizetype end = star + 2;
    while (end < filter.size() && filter[end] != u' ' && filter[end] != u')' && filter[end] != u';')
        ++end;
    const QString extension = filter.mid(star + 2, end - star - 2);
    // "*.*" yields "*", which is no extension.
    return extension.contains(u'*') ? QString() : extension;
}

std::optional<QString> ShowDialog(QWidget* parent, const FileDialogRequest& request)
{
    const bool save = request.kind == FileDialogKind::Save;
    const QString title = !request.title.isEmpty() ? request.title
                          : save                   ? texts::SaveAsDialogTitle()
                                                   : texts::OpenDialogTitle();
    QFileDialog dialog(parent, title, request.initialPath, request.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The stored extension has its dot, so ".ext" is passed as "ext".
    dialog.setDefaultSuffix(request.filter == FileType().filter ? FileType().extension.mid(1)
                                                                : FilterExtension(request.filter));
    // With other filters the suffix must follow the line the user picks; the document type keeps
    // its one extension.
    if (request.filter != FileType().filter)
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& chosen) { dialog.setDefaultSuffix(FilterExtension(chosen)); });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.front();
}

}  // namespace

DocumentFileType AfxSetDocumentFileType(DocumentFileType type)
{
    return std::exchange(FileType(), std::move(type));
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

QString WithDefaultSuffix(const QString& path, const QString& filter)
{
    // Only the part after the last slash counts, so a dot in a folder's name does not pass for an
    // extension. Without a slash, lastIndexOf gives -1 and the whole path is taken.
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    if (fileName.isEmpty() || fileName.contains(u'.'))
        return path;
    if (filter.isEmpty() || filter == FileType().filter)
        return path + FileType().extension;
    const QString extension = FilterExtension(filter);
    return extension.isEmpty() ? path : path + u'.' + extension;
}

std::optional<QString> AfxGetFileName(QWidget* parent, FileDialogKind kind, const QString& initialPath,
                                      const QString& filter, const QString& title)
{
    const FileDialogRequest request{kind, initialPath, filter.isEmpty() ? FileType().filter : filter, title};
    // A copy, so that a handler may be replaced while it runs.
    const FileDialogHandler handler = Handler();
    std::optional<QString> name = handler ? handler(request) : ShowDialog(parent, request);
    if (!name || name->isEmpty())
        return std::nullopt;
    // "notes" under "PO (*.po);;CSV (*.csv)" becomes "notes.po"; a name the dialog already
    // completed has its dot and stays.
    if (kind == FileDialogKind::Save)
        *name = WithDefaultSuffix(*name, request.filter);
    return name;
}
