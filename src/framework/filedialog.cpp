#include "framework/filedialog.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

#include "app/resources/strings.h"

namespace {

// The filter line and the extension come from the document string: "GXT ファイル
// (*.gxt)" and ".gxt".
QString Filter()
{
    return DocString(DocStringIndex::filterName);
}

QString Extension()
{
    return DocString(DocStringIndex::filterExt);
}

FileDialogHandler& Handler()
{
    static FileDialogHandler handler;
    return handler;
}

std::optional<QString> ShowDialog(QWidget* parent, const FileDialogRequest& request)
{
    const bool save = request.kind == FileDialogKind::Save;
    QFileDialog dialog(parent, save ? QStringLiteral("名前を付けて保存") : QStringLiteral("開く"), request.initialPath,
                       request.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(Extension().mid(1));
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

QString WithDefaultSuffix(const QString& path)
{
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    if (fileName.isEmpty() || fileName.contains(u'.'))
        return path;
    return path + Extension();
}

std::optional<QString> AfxGetFileName(QWidget* parent, FileDialogKind kind, const QString& initialPath)
{
    const FileDialogRequest request{kind, initialPath, Filter()};
    const FileDialogHandler handler = Handler();
    std::optional<QString> name = handler ? handler(request) : ShowDialog(parent, request);
    if (!name || name->isEmpty())
        return std::nullopt;
    if (kind == FileDialogKind::Save)
        *name = WithDefaultSuffix(*name);
    return name;
}
