// SPDX-License-Identifier: MIT

#include "framework/texts.h"

namespace texts {

namespace {

// "what" on the first line; the reason, when given, on the next.
QString WithReason(const QString& what, const QString& reason)
{
    // Without a reason the text ends after the first line, with no empty line under it.
    return reason.isEmpty() ? what : what + u'\n' + reason;
}

}  // namespace

QString CannotOpen(const QString& file, const QString& reason)
{
    // The file name is filled in before the reason is joined on, so a "%1" inside the reason is
    // shown as it stands.
    return WithReason(QStringLiteral("%1 を開けません。").arg(file), reason);
}

QString CannotSave(const QString& file, const QString& reason)
{
    return WithReason(QStringLiteral("%1 を保存できません。").arg(file), reason);
}

QString FileProblemText(FileProblem problem)
{
    // No default label, so a compiler that checks enum switches can point out a FileProblem added
    // without a text here.
    switch (problem) {
    case FileProblem::NotFound:
        return QStringLiteral("ファイルが見つかりません。");
    case FileProblem::IsFolder:
        return QStringLiteral("フォルダーはファイルとして開けません。");
    case FileProblem::AccessDenied:
        return QStringLiteral("アクセスが拒否されました。");
    case FileProblem::ReadOnlyFileSystem:
        return QStringLiteral("読み取り専用のファイルシステムです。");
    case FileProblem::DiskFull:
        return QStringLiteral("ディスクの空き領域が不足しています。");
    case FileProblem::ReadFailed:
        return QStringLiteral("ファイルの読み込み中にエラーが発生しました。");
    case FileProblem::WriteFailed:
        return QStringLiteral("ファイルの書き込み中にエラーが発生しました。");
    case FileProblem::Other:
        break;
    }
    // Reached by Other, and by a value outside the enumerators.
    return QStringLiteral("ファイルを使用できません。");
}

}  // namespace texts
