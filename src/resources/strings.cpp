// SPDX-License-Identifier: MIT

#include "resources/strings.h"

#include "framework/frameresources.h"
#include "resources/resource.h"

#include <algorithm>
#include <iterator>

namespace {

// Supplies the program's Japanese interface strings by numeric id and builds the longer messages
// that need counts, names or characters filled in. LoadResString is the single way into the sorted
// table; the prompt, tooltip and document string functions call it and then cut out the part they
// want. The functions in texts don't touch the table: they fill fixed sentences, and those for the
// command line take a flag that picks Japanese or English. The table is constant and nothing here
// keeps state, so the functions can be called in any order.
struct StringEntry {
    unsigned id;
    // Points to a literal that ends in a null character. LoadResString passes no length, so a null
    // inside a text would cut it short there.
    const char16_t* text;
};

// The string table, sorted by id. "\n" separates a command's prompt from its tooltip.
constexpr StringEntry kStringTable[] = {
    {ID_VIEW_DIALOGBAR, u"My Dialog Bar の表示または非表示\nMy Dialog Bar の表示/非表示"},
    {ID_VIEW_TABLEBAR, u"My Dialog Bar の表示または非表示\nMy Dialog Bar の表示/非表示"},
    {IDR_MAINFRAME, u"Tekimo (GTASA)\n\nTekimo\nGXT ファイル (*.gxt)\n.gxt\n\n"},
    {ID_VIEW_JAPANESE, u"日本語字幕用で表示\n日本語字幕"},
    {ID_EDIT_GOTO_KEY, u"キーまたはキー名を指定して移動\nキーへ移動"},
    {ID_VIEW_KEYNAMES, u"キー名のリスト ファイルを開き、KEY 列に名前を表示\nキー名リスト"},
    {ID_FILE_BACKUP, u"最初の上書き保存で元のファイルを .bak として残す\nバックアップ"},
    {ID_FILE_OPEN_ORIGINAL, u"翻訳の元の原文ファイルを開き、訳文と並べて表示\n原文ファイルを開く"},
    {ID_FILE_CLOSE_ORIGINAL, u"原文ファイルを閉じる\n原文ファイルを閉じる"},
    {ID_EDIT_NEXT_UNTRANSLATED, u"次の未完了 (未翻訳または要確認) の項目へ移動\n次の未完了"},
    {ID_EDIT_PREV_UNTRANSLATED, u"前の未完了 (未翻訳または要確認) の項目へ移動\n前の未完了"},
    {ID_EDIT_COMMIT_NEXT, u"編集を確定し、次の未完了の項目を編集\n確定して次の未完了へ"},
    {ID_EDIT_COPY_ORIGINAL, u"原文をテキストにコピー\n原文をコピー"},
    {ID_EDIT_NEXT_PROBLEM, u"トークンに問題のある次の項目へ移動\n次の問題"},
    {ID_VIEW_UNTRANSLATED_ONLY, u"未完了 (未翻訳または要確認) の項目だけを一覧に表示\n未完了のみ表示"},
    {ID_VIEW_PREVIEW, u"選択した項目をゲームの表示に近い形でプレビュー\nプレビュー"},
    {ID_INDICATOR_TRANSLATED, u"翻訳済 8888888 / 8888888 · 全体 8888888 / 8888888"},
    {ID_FILE_EXPORT, u"テキストを翻訳ツール用の PO または CSV ファイルに書き出す\nエクスポート"},
    {ID_FILE_IMPORT, u"PO または CSV ファイルの翻訳を取り込む\nインポート"},
    {ID_EDIT_MARK_DONE, u"選択した項目を確認済 (原文のままでも翻訳済) にする、または戻す\n確認済にする"},
    {ID_EDIT_MARK_REVIEW, u"選択した項目を要確認にする、または戻す\n要確認にする"},
    {ID_VIEW_EDITOR_PANE, u"選択した項目の原文と訳文を一覧の下で編集\n翻訳ペイン"},
    {ID_VIEW_PROBLEMS, u"ファイル全体の問題を一覧に表示\n問題一覧"},
    {ID_VIEW_FILTER, u"入力した文字列を含む項目だけを一覧に表示\n絞り込み"},
    {ID_FILE_MEMORY_ADD_PAIR, u"翻訳と原文の GXT ファイルの対から翻訳メモリに追加\nGXT ファイルの対から追加"},
    {ID_FILE_MEMORY_IMPORT, u"TMX ファイルの訳を翻訳メモリに読み込む\nTMX ファイルを読み込む"},
    {ID_FILE_MEMORY_EXPORT, u"翻訳メモリ全体を TMX ファイルに書き出す\nTMX ファイルに書き出す"},
    {ID_VIEW_MEMORY, u"選択した項目への翻訳メモリの候補を表示\n翻訳メモリ"},
    {ID_EDIT_APPLY_SAME_ORIGINAL, u"選択した項目の訳を、同じ原文の未翻訳の項目すべてに適用\n同じ原文に適用"},
    {ID_EDIT_USE_SUGGESTION1, u"翻訳メモリの候補 1 をテキストに入れる\n候補 1"},
    {ID_EDIT_USE_SUGGESTION1 + 1, u"翻訳メモリの候補 2 をテキストに入れる\n候補 2"},
    {ID_EDIT_USE_SUGGESTION1 + 2, u"翻訳メモリの候補 3 をテキストに入れる\n候補 3"},
    {ID_EDIT_USE_SUGGESTION1 + 3, u"翻訳メモリの候補 4 をテキストに入れる\n候補 4"},
    {ID_EDIT_USE_SUGGESTION1 + 4, u"翻訳メモリの候補 5 をテキストに入れる\n候補 5"},
    {AFX_IDS_APP_TITLE, u"Tekimo"},
    {AFX_IDS_IDLEMESSAGE, u"レディ"},
    {ID_FILE_NEW, u"新規にファイルを作成\n新規ファイル"},
    {ID_FILE_OPEN, u"既存のファイルを開く\n開く"},
    {ID_FILE_CLOSE, u"作業中のファイルを閉じる\n閉じる"},
    {ID_FILE_SAVE, u"作業中のファイルを上書きして保存\n保存"},
    {ID_FILE_SAVE_AS, u"作業中のファイルを新しい名前で保存\n名前をつけて保存"},
    {ID_FILE_PAGE_SETUP, u"印刷オプションの変更\nページ レイアウトの設定"},
    {ID_FILE_PRINT_SETUP, u"プリンタ/印刷オプションの変更\n印刷設定"},
    {ID_FILE_PRINT, u"作業中のファイルを印刷\n印刷"},
    {ID_FILE_PRINT_PREVIEW, u"印刷イメージを表示\n印刷プレビュー"},
    // 57616 to 57631, the recently-used files, share one prompt: see LoadResString.
    {ID_EDIT_CLEAR, u"選択範囲を消去\n消去"},
    {ID_EDIT_CLEAR_ALL, u"すべて消去\nすべて消去"},
    {ID_EDIT_COPY, u"選択範囲をコピーしてクリップボードに保存\nコピー"},
    {ID_EDIT_CUT, u"選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {ID_EDIT_FIND, u"指定した文字列の検索\n検索"},
    {ID_EDIT_PASTE, u"クリップボードの内容を貼り付け\n貼り付け"},
    {ID_EDIT_REPEAT, u"直前に行った検索を繰り返す\n繰り返し"},
    {ID_EDIT_REPLACE, u"指定した文字列を他の文字列で置換\n置換"},
    {ID_EDIT_SELECT_ALL, u"ファイル内のすべてを選択\nすべて選択"},
    {ID_EDIT_UNDO, u"直前に行った動作を元に戻す\n元に戻す"},
    {ID_EDIT_REDO, u"直前に行った動作を繰り返す\n繰り返す"},
    {ID_WINDOW_SPLIT, u"作業中のウィンドウを分割\n分割"},
    {ID_APP_ABOUT, u"プログラムの情報、バージョンそして著作権を表示\nバージョン情報"},
    {ID_APP_EXIT, u"アプリケーションを終了し、ファイルの保存を指示\n終了"},
    {ID_NEXT_PANE, u"次のウィンドウに切り替える\n次のペイン"},
    {ID_PREV_PANE, u"前のウィンドウに切り替える\n前のペイン"},
    {ID_INDICATOR_EXT, u"EXT"},
    {ID_INDICATOR_CAPS, u"日本語字幕"},
    {ID_INDICATOR_NUM, u"RACETOR"},
    {ID_INDICATOR_SCRL, u"SCRL"},
    {ID_INDICATOR_OVR, u"上書"},
    {ID_INDICATOR_REC, u"記録"},
    {ID_INDICATOR_KANA, u"8888"},
    {ID_VIEW_TOOLBAR, u"ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {ID_VIEW_STATUS_BAR, u"ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
    {AFX_IDS_SCSIZE, u"ウィンドウのサイズを変更"},
    {AFX_IDS_SCMOVE, u"ウィンドウの位置を変更"},
    {AFX_IDS_SCMINIMIZE, u"ウィンドウを最小化する"},
    {AFX_IDS_SCMAXIMIZE, u"ウィンドウを最大化する"},
    {AFX_IDS_SCNEXTWINDOW, u"次のウィンドウに切り替える"},
    {AFX_IDS_SCPREVWINDOW, u"前のウィンドウに切り替える"},
    {AFX_IDS_SCCLOSE, u"作業中のウィンドウを閉じ、変更したファイルの保存を指示"},
    {AFX_IDS_SCRESTORE, u"ウィンドウを通常のサイズに戻す"},
    {AFX_IDS_SCTASKLIST, u"アプリケーションの切り替え"},
    {AFX_IDS_PREVIEW_CLOSE, u"印刷プレビュー モードの終わり\nプレビューのキャンセル"},
};

// Compares each id with the one before it, using >= so that a repeated id fails as well as a
// misplaced one: 32772 followed by 32772 returns false. With duplicates the search would find just
// the first and hide the other.
constexpr bool IsSortedById()
{
    for (size_t i = 1; i < std::size(kStringTable); ++i) {
        if (kStringTable[i - 1].id >= kStringTable[i].id)
            return false;
    }
    return true;
}
// Runs at compile time, so a new entry must go where its numeric value belongs, not beside related
// commands; otherwise the build stops here.
static_assert(IsSortedById(), "LoadResString searches the string table by halves");

// Has no line break, so it is a prompt with no tooltip part.
constexpr char16_t kMruPrompt[] = u"指定のファイルを開く";

}  // namespace

QString LoadResString(unsigned id)
{
    // Must come before the search: the recent file ids have no entries in the table and would
    // otherwise give an empty string. Both ends of the range belong to it.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
        return QString::fromUtf16(kMruPrompt);
    // Finds the first entry whose id is not below the one asked for, which need not be a match.
    // Asking for 104 stops at the entry for 105, and the test below then returns an empty string.
    const auto* it = std::lower_bound(std::begin(kStringTable), std::end(kStringTable), id,
                                      [](const StringEntry& e, unsigned key) { return e.id < key; });
    // The end test has to come first, since an id above the last entry leaves nothing to read
    // through the iterator.
    if (it == std::end(kStringTable) || it->id != id)
        return {};
    return QString::fromUtf16(it->text);
}

QString CommandPrompt(unsigned id)
{
    return PromptOf(LoadResString(id));
}

QString CommandTooltip(unsigned id)
{
    return TooltipOf(LoadResString(id));
}

QString DocString(DocStringIndex index)
{
    // Using the index as both start and end picks exactly one field, counted from 0. Empty fields
    // count too, so index 4 gives ".gxt" although field 1 is empty. The enum's order must
    // therefore match the order in the table's text.
    return LoadResString(IDR_MAINFRAME).section(u'\n', static_cast<int>(index), static_cast<int>(index));
}

namespace texts {

namespace {

// Each character as "\"é\" (U+00E9)", joined by "、".
QString NamedWithCodes(const std::vector<char32_t>& chars)
{
    QStringList named;
    // The length of 1 is needed because a lone character has no terminator. The code is padded to
    // at least four hex digits, so 0xE9 gives U+00E9 while 0x1F600 keeps its five. Only the code
    // is put in upper case; the character itself stays as typed.
    for (const char32_t ch : chars)
        named.push_back(QStringLiteral("\"%1\" (U+%2)")
                            .arg(QString::fromUcs4(&ch, 1),
                                 QStringLiteral("%1").arg(static_cast<uint>(ch), 4, 16, QChar(u'0')).toUpper()));
    return named.join(u'、');
}

}  // namespace

// Repeated characters are not removed here, so the caller passes each one once.
QString UnstorableChars(const std::vector<char32_t>& chars)
{
    return QStringLiteral("%1 は保存できない文字です。修正して下さい。").arg(NamedWithCodes(chars));
}

QString NoCodeInSubtitles(const std::vector<char32_t>& chars)
{
    // The brackets already set the characters apart, so no separator is added: two characters give
    // 「漢」「字」.
    QString named;
    for (const char32_t ch : chars)
        named += u'「' + QString::fromUcs4(&ch, 1) + u'」';
    return QStringLiteral("%1 は字幕では使えない文字です。修正して下さい。").arg(named);
}

QString ReplaceUnstorable(const std::vector<char32_t>& chars)
{
    return QStringLiteral("置換後の文字列の %1 は保存できない文字です。修正して下さい。").arg(NamedWithCodes(chars));
}

QString KeyNamesLoaded(size_t names, size_t collisions)
{
    const QString loaded = QStringLiteral("キー名を %1 件読み込みました。").arg(names);
    // With no collisions the second sentence is left out. Otherwise each sentence fills its own %1
    // before the two are joined, so the counts can't be swapped.
    if (collisions == 0)
        return loaded;
    return loaded + QStringLiteral("同じキーになる名前 %1 件は最初の名前を使います。").arg(collisions);
}

}  // namespace texts

namespace texts {

QString CommandLineUsage(bool japanese)
{
    return japanese ? QStringLiteral("使い方: tekimo [オプション] [ファイル]\n"
                                     "GXT ファイル (San Andreas 形式) のテキストを日本語字幕のために編集します。\n")
                    : QStringLiteral("Usage: tekimo [options] [FILE]\n"
                                     "Edit the texts of a GXT file (San Andreas layout) for Japanese subtitles.\n");
}

// Ends without a line break, unlike the usage and exit status texts, so the caller has to supply
// one.
QString CommandLineOptions(bool japanese)
{
    return japanese ? QStringLiteral("オプション:") : QStringLiteral("Options:");
}

QString CommandLineExitStatus(bool japanese)
{
    return japanese ? QStringLiteral("終了ステータス: 0 正常終了、1 起動できなかった、2 コマンド ラインの誤り。\n")
                    : QStringLiteral("Exit status: 0 done, 1 the editor could not start, 2 a usage error.\n");
}

// Matches the long name exactly, without its dashes and in lower case. A new option needs its own
// branch here, or its description comes back empty.
QString OptionDescription(const QString& option, bool japanese)
{
    if (option == u"help")
        return japanese ? QStringLiteral("このヘルプを表示して終了します。")
                        : QStringLiteral("Show this help and exit.");
    if (option == u"version")
        return japanese ? QStringLiteral("バージョンとライセンスを表示して終了します。")
                        : QStringLiteral("Show the version and the licence and exit.");
    if (option == u"original")
        return japanese ? QStringLiteral("ORIG を FILE の原文ファイルとして並べて開きます。")
                        : QStringLiteral("Open ORIG beside FILE as the original it is translated from.");
    return {};
}

QString OriginalWithoutFile(bool japanese)
{
    // Carries neither the program's name nor a final line break, the two things CommandLineError
    // puts around a reason.
    return japanese ? QStringLiteral("--original には翻訳のファイルも指定して下さい。")
                    : QStringLiteral("--original needs a FILE to open beside it.");
}

QString CommandLineVersion(bool japanese)
{
    // TEKIMO_VERSION must expand to a string literal, because it is joined to its neighbours at
    // compile time. The parentheses around the choice matter: + binds tighter than ?:, so without
    // them the sum would become part of the condition.
    return QStringLiteral("Tekimo " TEKIMO_VERSION "\nCopyright (C) 2026 Tekimo developers\n") +
           (japanese ? QStringLiteral("ライセンス: MIT License (LICENSE ファイルを参照)\n")
                     : QStringLiteral("License: MIT License (see the LICENSE file)\n"));
}

QString UnknownOption(const QString& option, bool japanese)
{
    // The option is inserted last and nothing is filled in afterwards, so a typed "%1" shows up
    // unchanged.
    return japanese
               ? QStringLiteral("tekimo: 不明なオプションです: %1\n詳しくは tekimo --help を実行して下さい。\n")
                     .arg(option)
               : QStringLiteral("tekimo: unknown option: %1\nTry tekimo --help for more information.\n").arg(option);
}

QString CommandLineError(const QString& reason, bool japanese)
{
    return japanese ? QStringLiteral("tekimo: %1\n詳しくは tekimo --help を実行して下さい。\n").arg(reason)
                    : QStringLiteral("tekimo: %1\nTry tekimo --help for more information.\n").arg(reason);
}

QString ExtraFilesIgnored(const QString& opened, const QStringList& ignored, bool japanese)
{
    const QString rest = ignored.join(QStringLiteral(", "));
    // Both names go in with one arg call. With two chained calls, an opened file named "50%2.gxt"
    // would have its "%2" replaced by the ignored names.
    return japanese ? QStringLiteral("tekimo: 一度に開けるファイルは 1 つです。%1 を開き、%2 は開きません。\n")
                          .arg(opened, rest)
                    : QStringLiteral("tekimo: one file at a time: opening %1, not %2\n").arg(opened, rest);
}

}  // namespace texts
