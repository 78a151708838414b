#pragma once

#include <QString>
#include <QStringList>

// Every text that the user sees. The string table keeps the ids and texts of the
// resource script; the texts that the program composes itself are below it, so that
// there is one place to read and correct the wording.

// The string of `id` in the string table; empty for an id that has none.
QString LoadResString(unsigned id);

// A command's string holds its status bar prompt, then a newline and its tooltip.
QString CommandPrompt(unsigned id);   // the text before the newline (all of a one-field string)
QString CommandTooltip(unsigned id);  // the text after it; empty when there is none

// The seven fields of the document string (IDR_MAINFRAME), in the template's order.
enum class DocStringIndex {
    windowTitle,      // "Tekimo (GTASA)", after the document's name in the title bar
    docName,          // empty: untitled documents get the framework's name
    fileNewName,      // "Tekimo"
    filterName,       // "GXT ファイル (*.gxt)", the file dialogs' filter
    filterExt,        // ".gxt"
    regFileTypeId,    // empty: no file type is registered
    regFileTypeName,  // empty
};
QString DocString(DocStringIndex index);

// Texts the program shows that are not in the string table. Each text that names
// something takes it as an argument, so that no caller formats a placeholder wrong.
namespace texts {

// Message boxes of the document and the view.
inline QString OpenFailed()
{
    return QStringLiteral("ファイルのオープンに失敗しました。");
}
inline QString NothingToSave()
{
    return QStringLiteral("保存するデータがありません。");
}
inline QString FullWidthFound()
{
    return QStringLiteral("日本語全角文字があります。修正して下さい。");
}
inline QString NotFound(const QString& findText)
{
    return QStringLiteral("\"%1\" が見つかりません。").arg(findText);
}

// The framework's own messages; each names the file or the character concerned. The
// reason, when there is one, goes on a line of its own.
QString CannotOpen(const QString& file, const QString& reason = {});  // "%1 を開けません。"
QString CannotSave(const QString& file, const QString& reason = {});  // "%1 を保存できません。"
inline QString AskToSave(const QString& file)
{
    return QStringLiteral("%1 への変更を保存しますか？").arg(file);
}
// Why a file could not be read or written, for the line under CannotOpen / CannotSave.
enum class FileProblem { NotFound, IsFolder, AccessDenied, DiskFull, ReadFailed, WriteFailed, Other };
QString FileProblemText(FileProblem problem);

// A character typed into an entry that code page 932 cannot hold:
// "\"%1\" (U+%2) は保存できない文字です。修正して下さい。"
QString UnstorableChar(char32_t ch);

// The main window's title: the document's name, then the program's title.
inline QString WindowTitle(const QString& docName)
{
    return QStringLiteral("%1 - %2").arg(docName, DocString(DocStringIndex::windowTitle));
}

// The name of a document that has no file yet; the File menu's placeholder.
inline QString Untitled()
{
    return QStringLiteral("無題");
}
inline QString RecentFiles()
{
    return QStringLiteral("最近使ったファイル");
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

// The entry list's column headings.
inline QString ColumnText()
{
    return QStringLiteral("TEXT");
}
inline QString ColumnKey()
{
    return QStringLiteral("KEY");
}

// The About box.
inline QString AboutCaption()
{
    return QStringLiteral("バージョン情報");
}
inline QString AboutVersion()
{
    return QStringLiteral("Tekimo (GTASA) Ver.1.0.0.2");
}
inline QString Copyright()
{
    return QStringLiteral("Copyright (C) 2026 Tekimo developers, MIT License");
}

// The status bar's word after a save, for a few seconds.
inline QString Saved(const QString& file)
{
    return QStringLiteral("保存しました: %1").arg(file);
}
// Start-up notes in the status bar.
inline QString SettingsUnavailable(const QString& folder)
{
    return QStringLiteral("設定フォルダー %1 を作成できません。既定の設定で動作し、設定は保存されません。").arg(folder);
}
inline QString OneFileAtATime(const QString& opened)
{
    return QStringLiteral("一度に開けるファイルは 1 つです。%1 を開きました。").arg(opened);
}

// The command line, in English or, for a Japanese locale, in Japanese: what a terminal
// shows, so these follow the user's locale and not the window's language.
QString CommandLineUsage(bool japanese);                          // "Usage: tekimo [options] [FILE]" and the summary
QString CommandLineOptions(bool japanese);                        // the heading of the option list
QString CommandLineExitStatus(bool japanese);                     // the exit codes, at the end of the help
QString OptionDescription(const QString& option, bool japanese);  // by the option's long name
QString CommandLineVersion(bool japanese);                        // program, version, copyright and licence
QString UnknownOption(const QString& option, bool japanese);
QString CommandLineError(const QString& reason, bool japanese);  // any other usage error
QString ExtraFilesIgnored(const QString& opened, const QStringList& ignored, bool japanese);

}  // namespace texts
