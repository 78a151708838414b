// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The framework's own texts: what the class library and the system's dialogs show
// whatever the program. The program's texts are in its own resources, in the same
// namespace. Each text that names something takes it as an argument, so that no
// caller formats a placeholder wrong.
namespace texts {

// The name of a document that has no file yet.
inline QString Untitled()
{
    return QStringLiteral("無題");
}

// The main window's title: the document's name, then the frame's title.
inline QString WindowTitle(const QString& docName, const QString& frameTitle)
{
    return QStringLiteral("%1 - %2").arg(docName, frameTitle);
}

// Opening and saving; each names the file. The reason, when there is one, goes on a
// line of its own.
QString CannotOpen(const QString& file, const QString& reason = {});  // "%1 を開けません。"
QString CannotSave(const QString& file, const QString& reason = {});  // "%1 を保存できません。"
inline QString AskToSave(const QString& file)
{
    return QStringLiteral("%1 への変更を保存しますか？").arg(file);
}
// The document's file, changed on disk by another program since it was read or saved.
inline QString ChangedOnDiskOverwrite(const QString& file)
{
    return QStringLiteral("%1 は他のプログラムによって変更されています。上書きしますか？").arg(file);
}
inline QString ChangedOnDiskReload(const QString& file)
{
    return QStringLiteral("%1 は他のプログラムによって変更されています。再読み込みしますか？").arg(file);
}
inline QString ChangedOnDiskReloadDiscarding(const QString& file)
{
    return QStringLiteral(
               "%1 は他のプログラムによって変更されています。再読み込みして、保存していない変更を破棄しますか？")
        .arg(file);
}
// Why a file could not be read or written, for the line under CannotOpen / CannotSave.
enum class FileProblem {
    NotFound,
    IsFolder,
    AccessDenied,
    ReadOnlyFileSystem,
    DiskFull,
    ReadFailed,
    WriteFailed,
    Other
};
QString FileProblemText(FileProblem problem);

// The file dialogs' titles.
inline QString OpenDialogTitle()
{
    return QStringLiteral("開く");
}
inline QString SaveAsDialogTitle()
{
    return QStringLiteral("名前を付けて保存");
}

// Message box buttons, as the system's Japanese boxes label them.
inline QString ButtonOk()
{
    return QStringLiteral("OK");
}
inline QString ButtonCancel()
{
    return QStringLiteral("キャンセル");
}
inline QString ButtonYes()
{
    return QStringLiteral("はい(&Y)");
}
inline QString ButtonNo()
{
    return QStringLiteral("いいえ(&N)");
}

// The find dialog.
inline QString FindCaption()
{
    return QStringLiteral("検索");
}
inline QString FindWhat()
{
    return QStringLiteral("検索する文字列(&N):");
}
inline QString FindMatchCase()
{
    return QStringLiteral("大文字と小文字を区別する(&C)");
}
inline QString FindDirection()
{
    return QStringLiteral("検索する方向");
}
inline QString FindUp()
{
    return QStringLiteral("上へ(&U)");
}
inline QString FindDown()
{
    return QStringLiteral("下へ(&D)");
}
inline QString FindNext()
{
    return QStringLiteral("次を検索(&F)");
}

// The replace dialog; its find text, match case, Find Next and Cancel as above.
inline QString ReplaceCaption()
{
    return QStringLiteral("置換");
}
inline QString ReplaceWith()
{
    return QStringLiteral("置換後の文字列(&P):");
}
inline QString ReplaceNext()
{
    return QStringLiteral("置換して次に(&R)");
}
inline QString ReplaceAll()
{
    return QStringLiteral("すべて置換(&A)");
}

}  // namespace texts
