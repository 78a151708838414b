// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

enum class FileDialogKind { Open, Save };

// The document type the program opens and saves, from its document string.
struct DocumentFileType {
    QString filter;     // the filter line, "name (*.ext)"
    QString extension;  // with its dot; given to a name saved without one
};
// Until set, dialogs show every file and names are kept as given.
DocumentFileType AfxSetDocumentFileType(DocumentFileType type);  // returns the previous

struct FileDialogRequest {
    FileDialogKind kind;
    QString initialPath;
    QString filter;
    QString title;  // empty: the framework's own for the kind
};

// A handler picks names in place of the user (tests); an empty one means real dialogs.
// It answers nullopt for a cancelled dialog.
using FileDialogHandler = std::function<std::optional<QString>(const FileDialogRequest&)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);  // returns the previous

// A name saved without an extension gets the extension of the filter's first pattern
// ("*.po" of "PO (*.po);;CSV (*.csv)"), or with no filter the document type's; any
// other name is kept as given.
QString WithDefaultSuffix(const QString& path, const QString& filter = {});

// Asks for a file to open or a name to save under; nullopt when cancelled.
// A name to save under always passes through WithDefaultSuffix, whoever chose it.
// filter: the dialog's filter lines; empty for the document type's. The real dialog
// gives a name typed without an extension that of the filter chosen.
std::optional<QString> AfxGetFileName(QWidget* parent, FileDialogKind kind, const QString& initialPath = {},
                                      const QString& filter = {}, const QString& title = {});
