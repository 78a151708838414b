// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/texts.h"

// Every text of the program's own that the user sees (the framework's own are in
// framework/texts.h). The string table keeps the ids and texts of the resource
// script; the texts that the program composes itself are below it, so that there is
// one place to read and correct the wording.

// The string of `id` in the string table; empty for an id that has none.
QString LoadResString(unsigned id);

// A command's status bar prompt and tooltip: PromptOf and TooltipOf its string.
QString CommandPrompt(unsigned id);
QString CommandTooltip(unsigned id);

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
// Told once after a load; the texts themselves read as the file has them.
inline QString UnterminatedTexts(size_t count)
{
    return QStringLiteral("%1 件のテキストに終端がありません。").arg(count);
}
// Files that are refused for what they are, not for damage.
inline QString ViceCityFile()
{
    return QStringLiteral("Vice City の GXT ファイルです。San Andreas のファイルだけを開けます。");
}
inline QString ThreeFile()
{
    return QStringLiteral("III の GXT ファイルです。San Andreas のファイルだけを開けます。");
}
inline QString WideCharacterFile()
{
    return QStringLiteral("16 ビット文字の GXT ファイルには対応していません。");
}
// Told after a load that read the file as the game does, though its sizes disagree.
inline QString DirectorySizeOverlaps(uint32_t size)
{
    return QStringLiteral("テーブル一覧のサイズ %1 は 12 バイトの倍数ではありません。"
                          "ゲームと同じく、余りのバイトは次のテーブルの先頭として読みました。")
        .arg(size);
}
inline QString UncoveredBytes(uint64_t count)
{
    return QStringLiteral("どのテーブルにも属さない %1 バイトがあります。保存するとこれらのバイトは失われます。")
        .arg(count);
}
// In the status bar after an open, the tables' names joined by ", ".
inline QString UnorderedKeys(const QStringList& tables)
{
    return QStringLiteral(
               "キーの順序が正しくないテーブル: %1 (ゲームはこれらのテーブルの一部のテキストを表示できません)")
        .arg(tables.join(QStringLiteral(", ")));
}
// In the status bar after an open; the mode stays as it is.
inline QString LooksLikeShiftJis()
{
    return QStringLiteral("このファイルは Shift_JIS の日本語テキストのようです。"
                          "表示 > 日本語字幕 をオフにすると保存されたとおりに表示されます。");
}
inline QString NotFound(const QString& findText)
{
    return QStringLiteral("\"%1\" が見つかりません。").arg(findText);
}

// Characters typed into an entry that code page 932 cannot hold, each named once:
// "\"%1\" (U+%2)、... は保存できない文字です。修正して下さい。"
QString UnstorableChars(const std::vector<char32_t>& chars);
inline QString UnstorableChar(char32_t ch)
{
    return UnstorableChars({ch});
}
// Characters typed in the subtitle mode that the game has no codes for (kanji,
// full-width signs, ｢｣･, ～): "「%1」「%2」 は字幕では使えない文字です。修正して下さい。"
QString NoCodeInSubtitles(const std::vector<char32_t>& chars);
// Small kana the game cannot draw, stored as their large forms, each pair once;
// pairs: "ｨ→ｲ ｧ→ｱ". Also a line of the import summary.
inline QString EnlargedSmallKana(const QString& pairs)
{
    return QStringLiteral("字幕にない小さい文字を大きい文字にしました: %1").arg(pairs);
}

// Undo and redo, replace, go to a key, key names and the backup.
// A step's name, after "元に戻す: " or "やり直し: " in the status bar.
inline QString EditStep(const QString& table, const QString& key)
{
    return QStringLiteral("%1 %2 の編集").arg(table, key);
}
inline QString MarkStep(const QString& table, const QString& key)
{
    return QStringLiteral("%1 %2 の状態の変更").arg(table, key);
}
inline QString CommentStep(const QString& table, const QString& key)
{
    return QStringLiteral("%1 %2 のコメントの編集").arg(table, key);
}
inline QString ReplaceStep(const QString& table, const QString& key)
{
    return QStringLiteral("%1 %2 の置換").arg(table, key);
}
inline QString ReplaceAllStep(size_t count)
{
    return QStringLiteral("すべて置換 (%1 件)").arg(count);
}
inline QString UndoPrompt(const QString& step)
{
    return QStringLiteral("元に戻す: %1").arg(step);
}
inline QString RedoPrompt(const QString& step)
{
    return QStringLiteral("やり直し: %1").arg(step);
}
// The find and replace dialogs' own option.
inline QString FindAllTables()
{
    return QStringLiteral("すべてのテーブル(&T)");
}
inline QString FindInOriginal()
{
    return QStringLiteral("原文を検索(&O)");
}
inline QString Replaced(size_t count)
{
    return QStringLiteral("%1 件置換しました。").arg(count);
}
// A replace text with characters that cannot be stored, each named as
// "\"é\" (U+00E9)"; in the subtitle mode, full-width characters, each in 「」.
QString ReplaceUnstorable(const std::vector<char32_t>& chars);
// Go to a key.
inline QString GotoKeyCaption()
{
    return QStringLiteral("キーへ移動");
}
inline QString GotoKeyLabel()
{
    return QStringLiteral("キーまたはキー名(&K):");
}
inline QString KeyNotFound(const QString& typed)
{
    return QStringLiteral("キー %1 が見つかりません。").arg(typed);
}
// The key names list.
inline QString KeyNamesFilter()
{
    return QStringLiteral("テキスト ファイル (*.txt);;すべてのファイル (*)");
}
QString KeyNamesLoaded(size_t names, size_t collisions);  // "キー名を 120 件読み込みました。..."
inline QString KeyNamesUnreadable(const QString& file)
{
    return QStringLiteral("キー名リスト %1 を読み込めません。今までのキー名をそのまま使います。").arg(file);
}
// A file that is not a UTF-8 list of names (a binary file, another encoding).
inline QString KeyNamesNotAList(const QString& file, size_t line)
{
    return QStringLiteral(
               "キー名リスト %1 の %2 行目は UTF-8 のキー名ではありません。今までのキー名をそのまま使います。")
        .arg(file)
        .arg(line);
}

// PO and CSV exchange.
// The filters of the export dialog (the one chosen gives a typed name its extension)
// and, with every kind at once first, of the import dialog.
inline QString ExchangeFilter(bool forOpen)
{
    const QString each = QStringLiteral("PO ファイル (*.po);;PO テンプレート (*.pot);;CSV ファイル (*.csv)");
    return forOpen ? QStringLiteral("PO または CSV ファイル (*.po *.pot *.csv);;") + each : each;
}
inline QString ExchangeNameRefused(const QString& file)
{
    return QStringLiteral("%1 は .po、.pot または .csv のファイルではありません。").arg(file);
}
inline QString Exported(const QString& file)
{
    return QStringLiteral("エクスポートしました: %1").arg(file);
}
// A file that cannot be used at all: where, why, and the reader's own words.
inline QString ImportUnreadable(const QString& file, size_t line, const QString& why, const QString& detail)
{
    return QStringLiteral("%1 の %2 行目を読み込めません: %3 (%4)\n何も変更していません。")
        .arg(file)
        .arg(line)
        .arg(why, detail);
}
inline QString ImportSyntax()
{
    return QStringLiteral("PO または CSV の書式が正しくありません");
}
inline QString ImportNotUtf8()
{
    return QStringLiteral("UTF-8 のテキストではありません。UTF-8 で保存してください");
}
inline QString ImportEscape()
{
    return QStringLiteral("\\u のエスケープは使えません。文字をそのまま書いてください");
}
inline QString ImportNoMode()
{
    return QStringLiteral("どのモードで書かれたかがヘッダーにありません (X-Tekimo-Mode または mode=)");
}
inline QString ImportCaption()
{
    return QStringLiteral("インポート");
}
inline QString ImportCounts(size_t changed, size_t unchanged, size_t skipped)
{
    return QStringLiteral("変更 %1 件、変更なし %2 件、スキップ %3 件").arg(changed).arg(unchanged).arg(skipped);
}
// What OK does: the changes that can be made are made, those with an error never.
// How the file was read: "文字コード: Shift_JIS (CP932)"
inline QString ImportEncoding(const QString& encoding)
{
    return QStringLiteral("文字コード: %1").arg(encoding);
}
inline QString ImportApplyPrompt(size_t errors)
{
    return errors == 0 ? QStringLiteral("OK で変更を取り込みます。")
                       : QStringLiteral("エラーの %1 件は取り込みません。OK でほかの変更を取り込みます。").arg(errors);
}
// One reported line of an import: where, and what is wrong there.
inline QString ImportProblem(size_t line, const QString& what)
{
    return QStringLiteral("%1 行目: %2").arg(line).arg(what);
}
inline QString ImportBadIdentity(const QString& key)
{
    return key.isEmpty() ? QStringLiteral("テーブルとキーの指定がないか、正しくありません")
                         : QStringLiteral("キー %1 が正しくありません").arg(key);
}
inline QString ImportUnknownTable(const QString& table)
{
    return QStringLiteral("テーブル %1 はありません").arg(table);
}
inline QString ImportUnknownKey(const QString& tableAndKey)
{
    return QStringLiteral("キー %1 はありません").arg(tableAndKey);
}
inline QString ImportGivenTwice(const QString& tableAndKey)
{
    return QStringLiteral("%1 が 2 回以上あります。どれも取り込みません").arg(tableAndKey);
}
inline QString ImportCannotStore(const QString& characters)
{
    return QStringLiteral("保存できない文字があります: %1").arg(characters);
}
inline QString ImportTokenMismatch(const QString& tokens)
{
    return QStringLiteral("警告: 制御コード %1 が原文と違います。取り込みます").arg(tokens);
}
inline QString ImportStep(const QString& file)
{
    return QStringLiteral("%1 のインポート").arg(file);
}
inline QString Imported(size_t changed)
{
    return QStringLiteral("%1 件のテキストをインポートしました。").arg(changed);
}

// The File menu's placeholder while no file is in the recently-used list.
inline QString RecentFiles()
{
    return QStringLiteral("最近使ったファイル");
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

// The translator's workbench: the original beside the translation.
inline QString ColumnOriginal()
{
    return QStringLiteral("原文");
}
// The original column of an entry that the original does not have.
inline QString NoOriginal()
{
    return QStringLiteral("(原文なし)");
}
// A text cell's tooltip: the whole text and the whole original.
inline QString TextAndOriginal(const QString& text, const QString& original)
{
    return QStringLiteral("訳文:\n%1\n\n原文:\n%2").arg(text, original);
}
inline QString CommentTip(const QString& comment)
{
    return QStringLiteral("コメント:\n%1").arg(comment);
}
// The status pane of the table on show beside the whole file's, and a table selector item.
inline QString TranslatedCounts(size_t translated, size_t paired, size_t allTranslated, size_t allPaired)
{
    return QStringLiteral("翻訳済 %1 / %2 · 全体 %3 / %4")
        .arg(translated)
        .arg(paired)
        .arg(allTranslated)
        .arg(allPaired);
}
inline QString TableWithCounts(const QString& name, size_t translated, size_t paired)
{
    return QStringLiteral("%1  %2/%3").arg(name).arg(translated).arg(paired);
}
inline QString NoUntranslated()
{
    return QStringLiteral("未完了の項目はありません。");
}

// The entry states file beside the translation (NAME.gxt.tekimo): one box at the open
// when it is damaged, its faults one a line; or when it cannot be read or written.
inline QString StatesDamaged(const QString& file, const QString& faults)
{
    return QStringLiteral("エントリの状態ファイル %1 に問題があります。\n%2\n使える状態だけを読み込みました。"
                          "残りの行は上書き保存するまでそのまま残し、保存時もそのまま書き戻します。")
        .arg(file, faults);
}
inline QString StatesNotStates()
{
    return QStringLiteral("状態ファイルではありません (何も読み込んでいません)");
}
inline QString StatesVersion(const QString& version)
{
    return QStringLiteral("この版の知らない形式 (バージョン %1) です").arg(version);
}
inline QString StatesOtherFile(const QString& name)
{
    return QStringLiteral("別のファイル %1 の状態ファイルです").arg(name);
}
inline QString StatesNotUtf8(size_t line, size_t lines)
{
    return QStringLiteral("%1 行目から %2 行が UTF-8 ではありません").arg(line).arg(lines);
}
inline QString StatesCut()
{
    return QStringLiteral("途中で切れています");
}
inline QString StatesUnknownTable(const QString& table, size_t tables)
{
    return QStringLiteral("このファイルにないテーブルがあります: %1 ほか、全 %2 テーブル").arg(table).arg(tables);
}
inline QString StatesUnknownKey(const QString& key, size_t lines)
{
    return QStringLiteral("このファイルにないキーがあります: %1 ほか、全 %2 行").arg(key).arg(lines);
}
inline QString StatesBadLine(size_t line, size_t lines)
{
    return QStringLiteral("%1 行目から %2 行が読めない書式です").arg(line).arg(lines);
}
inline QString StatesUnreadable(const QString& file, const QString& reason)
{
    return QStringLiteral("エントリの状態ファイル %1 を読み込めません。\n%2\n状態なしで開きます。"
                          "このファイルは上書き保存するまで変更しません。")
        .arg(file, reason);
}
inline QString StatesUnwritable(const QString& file, const QString& reason)
{
    return QStringLiteral("訳文は保存しましたが、エントリの状態ファイル %1 を保存できません。\n%2").arg(file, reason);
}
inline QString NoTokenProblems()
{
    return QStringLiteral("トークンに問題のある項目はありません。");
}
// A text's token problem, as reasons joined by ReasonSeparator: against its original,
// or (an entry the original lacks) in the text itself.
inline QString TokensDifferFromOriginal(const QString& reasons)
{
    return QStringLiteral("トークンが原文と一致しません: %1").arg(reasons);
}
inline QString TokensFaulty(const QString& reasons)
{
    return QStringLiteral("トークンに誤りがあります: %1").arg(reasons);
}
inline QString ReasonSeparator()
{
    return QStringLiteral("、");
}
inline QString TokenMissing(const QString& token, size_t count)
{
    return count == 1 ? QStringLiteral("%1 が足りません").arg(token)
                      : QStringLiteral("%1 が %2 個足りません").arg(token).arg(count);
}
inline QString TokenExtra(const QString& token, size_t count)
{
    return count == 1 ? QStringLiteral("%1 が余分です").arg(token)
                      : QStringLiteral("%1 が %2 個余分です").arg(token).arg(count);
}
inline QString TokenUnpairedTilde()
{
    return QStringLiteral("~ の数が奇数です");
}
inline QString TokenKeyWithoutName()
{
    return QStringLiteral("~k~ の後にキー名 (~NAME~) がありません");
}
// The preview dock's two sides.
inline QString PreviewTranslation()
{
    return QStringLiteral("訳文");
}
inline QString PreviewOriginal()
{
    return QStringLiteral("原文");
}

// The editor pane: the stored length of the text beside its original's, or alone.
inline QString TextBytes(size_t bytes, size_t originalBytes)
{
    return QStringLiteral("%1 / 原文 %2 バイト").arg(bytes).arg(originalBytes);
}
inline QString TextBytesAlone(size_t bytes)
{
    return QStringLiteral("%1 バイト").arg(bytes);
}
inline QString EditorPaneTranslation()
{
    return QStringLiteral("訳文");
}
// The editor pane's best suggestion of the translation memory, and its button.
inline QString EditorPaneSuggestion(const QString& html)
{
    return QStringLiteral("<span style=\"color:#555\">候補</span>&nbsp;&nbsp;%1").arg(html);
}
inline QString EditorPaneUseSuggestion()
{
    return QStringLiteral("挿入 (Ctrl+1)");
}
inline QString EditorPaneComment()
{
    return QStringLiteral("コメント");
}
inline QString EditorPaneCommentHint()
{
    return QStringLiteral("翻訳者のメモ (Ctrl+Enter で確定)");
}
// A token button's tooltip: what Alt+n does.
inline QString InsertToken(const QString& token, int n)
{
    return n > 0 ? QStringLiteral("%1 を挿入 (Alt+%2)").arg(token).arg(n) : QStringLiteral("%1 を挿入").arg(token);
}
// An entry translated otherwise than another of the same original, named by table and key.
inline QString InconsistentWith(const QString& table, const QString& key)
{
    return QStringLiteral("同じ原文の %1 %2 と訳が違います").arg(table, key);
}
// The problems dock: its title with the count, its columns and the reasons that are not token problems.
inline QString ProblemsTitle(size_t count)
{
    return QStringLiteral("問題一覧 (%1)").arg(count);
}
inline QString ProblemsColumnTable()
{
    return QStringLiteral("テーブル");
}
inline QString ProblemsColumnKey()
{
    return QStringLiteral("キー");
}
inline QString ProblemsColumnReason()
{
    return QStringLiteral("理由");
}
inline QString KeyOnlyInOriginal()
{
    return QStringLiteral("原文にだけあるキーです");
}
inline QString TableOnlyInOriginal()
{
    return QStringLiteral("原文にだけあるテーブルです");
}
// The filter box's placeholder.
inline QString FilterPlaceholder()
{
    return QStringLiteral("絞り込み (Ctrl+Shift+F): テキスト、原文、キー、キー名");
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

// The translation memory. Its failure is told once, in the status bar; the editing
// goes on without it.
inline QString MemoryUnavailable(const QString& reason)
{
    return QStringLiteral("翻訳メモリを使えません (%1)。翻訳メモリなしで続けます。").arg(reason);
}
inline QString MemoryDamaged()
{
    return QStringLiteral("データベースが壊れています");
}
inline QString MemoryLocked()
{
    return QStringLiteral("ほかのプログラムが使用中です");
}
inline QString MemoryFull()
{
    return QStringLiteral("ディスクがいっぱいです");
}
inline QString MemoryReadOnly()
{
    return QStringLiteral("書き込みできません");
}
inline QString MemoryCannotOpen()
{
    return QStringLiteral("開けません");
}
inline QString MemoryNoPlace()
{
    return QStringLiteral("置き場所がありません");
}
inline QString TmxFilter()
{
    return QStringLiteral("TMX ファイル (*.tmx)");
}
inline QString ChooseTranslationGxt()
{
    return QStringLiteral("翻訳の GXT ファイルを開く");
}
inline QString ChooseOriginalGxt()
{
    return QStringLiteral("原文の GXT ファイルを開く");
}
inline QString MemoryPairAdded(size_t added, size_t untranslated)
{
    return QStringLiteral("翻訳メモリに %1 件を追加しました (未翻訳 %2 件)。").arg(added).arg(untranslated);
}
inline QString MemoryImported(size_t added, size_t unstorable)
{
    return unstorable
               ? QStringLiteral("翻訳メモリに %1 件を読み込みました (うち %2 件は字幕では使えない文字を含みます)。")
                     .arg(added)
                     .arg(unstorable)
               : QStringLiteral("翻訳メモリに %1 件を読み込みました。").arg(added);
}
// A TMX file that cannot be read: where, and why (as the reader words it).
inline QString MemoryImportFailed(const QString& file, size_t line, const QString& reason)
{
    return line
               ? QStringLiteral("%1 の %2 行目: %3\nTMX ファイルを読み込めませんでした。何も追加していません。")
                     .arg(file)
                     .arg(line)
                     .arg(reason)
               : QStringLiteral("%1: %2\nTMX ファイルを読み込めませんでした。何も追加していません。").arg(file, reason);
}
inline QString MemoryExported(size_t units, const QString& file)
{
    return QStringLiteral("翻訳メモリの %1 件を %2 に書き出しました。").arg(units).arg(file);
}
inline QString MemoryExportFailed(const QString& file, const QString& reason)
{
    return QStringLiteral("%1 に書き出せませんでした。\n%2").arg(file, reason);
}
inline QString AppliedSameOriginal(size_t count)
{
    return QStringLiteral("同じ原文の %1 件に適用しました。").arg(count);
}
inline QString NoSameOriginal()
{
    return QStringLiteral("同じ原文の未翻訳の項目はありません。");
}
inline QString ApplySameOriginalStep()
{
    return QStringLiteral("同じ原文に適用");
}
// The dock of suggestions.
inline QString MemoryNeedsOriginal()
{
    return QStringLiteral("原文ファイルを開くと、選択した項目への候補を表示します。");
}
inline QString MemoryNoSuggestions()
{
    return QStringLiteral("候補はありません。");
}
inline QString MemoryOff()
{
    return QStringLiteral("翻訳メモリを使えません。このファイルの同じ原文だけを表示します。");
}
inline QString SuggestionFromThisFile()
{
    return QStringLiteral("このファイル");
}
inline QString SuggestionNotStorable(const QString& characters)
{
    return QStringLiteral("%1 は字幕では使えない文字です (入れられません)").arg(characters);
}

// The command line, in English or, for a Japanese locale, in Japanese: what a terminal
// shows, so these follow the user's locale and not the window's language.
QString CommandLineUsage(bool japanese);                          // "Usage: tekimo [options] [FILE]" and the summary
QString CommandLineOptions(bool japanese);                        // the heading of the option list
QString CommandLineExitStatus(bool japanese);                     // the exit codes, at the end of the help
QString OptionDescription(const QString& option, bool japanese);  // by the option's long name
QString CommandLineVersion(bool japanese);                        // program, version, copyright and licence
QString OriginalWithoutFile(bool japanese);                       // --original with no FILE
QString UnknownOption(const QString& option, bool japanese);
QString CommandLineError(const QString& reason, bool japanese);  // any other usage error
QString ExtraFilesIgnored(const QString& opened, const QStringList& ignored, bool japanese);

}  // namespace texts
