#include "framework/filedialog.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

namespace {

FileDialogHandler& Handler()
{
    static FileDialogHandler handler;
    return handler;
}

std::optional<QString> ShowDialog(QWidget* parent, const FileDialogRequest& request)
{
    const bool save = request.kind == FileDialogKind::Save;
    QFileDialog dialog(parent, save ? QStringLiteral("名前を付けて保存") : QStringLiteral("開く"),
                       request.initialPath, request.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("gxt"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.front();
}

}  // namespace

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

QString GxtFileFilter()
{
    return QStringLiteral("GXT ファイル (*.gxt)");
}

QString WithDefaultSuffix(const QString& path)
{
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    if (fileName.isEmpty() || fileName.contains(u'.'))
        return path;
    return path + QStringLiteral(".gxt");
}

std::optional<QString> AfxGetFileName(QWidget* parent, FileDialogKind kind,
                                      const QString& initialPath)
{
    const FileDialogRequest request{kind, initialPath, GxtFileFilter()};
    const FileDialogHandler handler = Handler();
    std::optional<QString> name = handler ? handler(request) : ShowDialog(parent, request);
    if (!name || name->isEmpty())
        return std::nullopt;
    if (kind == FileDialogKind::Save)
        *name = WithDefaultSuffix(*name);
    return name;
}
