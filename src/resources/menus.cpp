// SPDX-License-Identifier: MIT

#include "resources/menus.h"

#include "resources/icons.h"
#include "resources/resource.h"
#include "resources/strings.h"

namespace {

// An item with the key of its command's accelerator, if it has one, in the key column.
MenuItemDef Item(const char16_t* text, unsigned id)
{
    QString shown = QString::fromUtf16(text);
    // The first row with this id wins, so a command with two keys shows the one listed earlier:
    // ID_EDIT_REDO gets Ctrl+Y, not Ctrl+Shift+Z. A command without a row, such as
    // ID_FILE_SAVE_AS, keeps its text as it is.
    for (const AccelDef& accel : MainAccelerators()) {
        if (accel.id == id) {
            // The tab parts the text from the key column. PortableText spells the key the same way
            // on every platform and in every language, as in Ctrl+O.
            shown += u'\t' + accel.key.toString(QKeySequence::PortableText);
            break;
        }
    }
    // The third value grays an item and the fourth makes it a separator; an item made here is
    // neither, and has no submenu.
    return {shown, id, false, false};
}

MenuItemDef Separator()
{
    // The last flag is what tells a separator from a submenu's heading, since both have the id 0.
    return {QString(), 0, false, true};
}

}  // namespace

const std::vector<MenuDef>& MainMenu()
{
    // Built once, at the first call, and shared by all callers, so the texts and key names are
    // fixed from then on. Building it calls MainAccelerators through Item, which makes that table
    // first if need be; MainAccelerators must therefore never call back here, as entering a
    // static's initialization again is undefined. The submenu and the recent files' item are
    // written out because Item can give neither children nor the gray flag.
    static const std::vector<MenuDef> menu = {
        {QStringLiteral("ファイル(&F)"),
         {
             Item(u"開く(&O)...", ID_FILE_OPEN),
             Item(u"上書き保存(&S)", ID_FILE_SAVE),
             Item(u"名前を付けて保存(&A)...", ID_FILE_SAVE_AS),
             Item(u"保存時にバックアップを作る(&B)", ID_FILE_BACKUP),
             Separator(),
             Item(u"原文ファイルを開く...", ID_FILE_OPEN_ORIGINAL),
             Item(u"原文ファイルを閉じる", ID_FILE_CLOSE_ORIGINAL),
             Separator(),
             Item(u"エクスポート...", ID_FILE_EXPORT),
             Item(u"インポート...", ID_FILE_IMPORT),
             {QStringLiteral("翻訳メモリ"),
              0,
              false,
              false,
              {
                  Item(u"GXT ファイルの対から追加...", ID_FILE_MEMORY_ADD_PAIR),
                  Item(u"TMX ファイルを読み込む...", ID_FILE_MEMORY_IMPORT),
                  Item(u"TMX ファイルに書き出す...", ID_FILE_MEMORY_EXPORT),
              }},
             Separator(),
             // The framework lists the recent files in place of this grayed item.
             {texts::RecentFiles(), ID_FILE_MRU_FILE1, true, false},
             Separator(),
             Item(u"アプリケーションの終了(&X)", ID_APP_EXIT),
         }},
        {QStringLiteral("編集(&E)"),
         {
             Item(u"元に戻す(&U)", ID_EDIT_UNDO),
             Item(u"やり直し(&R)", ID_EDIT_REDO),
             Separator(),
             Item(u"検索(&F)...", ID_EDIT_FIND),
             Item(u"次を検索(&N)", ID_EDIT_REPEAT),
             Item(u"置換(&E)...", ID_EDIT_REPLACE),
             Item(u"キーへ移動(&G)...", ID_EDIT_GOTO_KEY),
             Separator(),
             Item(u"次の未完了", ID_EDIT_NEXT_UNTRANSLATED),
             Item(u"前の未完了", ID_EDIT_PREV_UNTRANSLATED),
             Item(u"確定して次の未完了へ", ID_EDIT_COMMIT_NEXT),
             Item(u"原文をコピー", ID_EDIT_COPY_ORIGINAL),
             Item(u"同じ原文に適用", ID_EDIT_APPLY_SAME_ORIGINAL),
             Item(u"次の問題", ID_EDIT_NEXT_PROBLEM),
             Separator(),
             Item(u"確認済にする", ID_EDIT_MARK_DONE),
             Item(u"要確認にする", ID_EDIT_MARK_REVIEW),
         }},
        {QStringLiteral("表示(&V)"),
         {
             Item(u"ツール バー(&T)", ID_VIEW_TOOLBAR),
             Item(u"ステータス バー(&S)", ID_VIEW_STATUS_BAR),
             Separator(),
             Item(u"日本語字幕(&J)", ID_VIEW_JAPANESE),
             Item(u"キー名リストを開く(&K)...", ID_VIEW_KEYNAMES),
             Separator(),
             Item(u"未完了のみ表示", ID_VIEW_UNTRANSLATED_ONLY),
             Item(u"プレビュー", ID_VIEW_PREVIEW),
             Item(u"翻訳ペイン", ID_VIEW_EDITOR_PANE),
             Item(u"問題一覧", ID_VIEW_PROBLEMS),
             Item(u"絞り込み", ID_VIEW_FILTER),
             Item(u"翻訳メモリ", ID_VIEW_MEMORY),
         }},
        {QStringLiteral("ヘルプ(&H)"),
         {
             Item(u"バージョン情報(&A)...", ID_APP_ABOUT),
         }},
    };
    return menu;
}

const std::vector<AccelDef>& MainAccelerators()
{
    // The order matters where an id comes twice, as Item stops at the first match. The last five
    // rows count up from ID_EDIT_USE_SUGGESTION1, Ctrl+5 being that id + 4, so the four ids after
    // it must stay free for them; these commands have keys but no item in MainMenu.
    static const std::vector<AccelDef> accelerators = {
        {QKeySequence(Qt::CTRL | Qt::Key_F), ID_EDIT_FIND},
        {QKeySequence(Qt::CTRL | Qt::Key_G), ID_EDIT_GOTO_KEY},
        {QKeySequence(Qt::CTRL | Qt::Key_H), ID_EDIT_REPLACE},
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), ID_APP_EXIT},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        // Redo has two keys; the menu names the first.
        {QKeySequence(Qt::CTRL | Qt::Key_Y), ID_EDIT_REDO},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), ID_EDIT_REDO},
        {QKeySequence(Qt::Key_F3), ID_EDIT_REPEAT},
        {QKeySequence(Qt::CTRL | Qt::Key_J), ID_EDIT_NEXT_UNTRANSLATED},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J), ID_EDIT_PREV_UNTRANSLATED},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), ID_EDIT_COMMIT_NEXT},
        {QKeySequence(Qt::CTRL | Qt::Key_B), ID_EDIT_COPY_ORIGINAL},
        {QKeySequence(Qt::Key_F8), ID_EDIT_NEXT_PROBLEM},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), ID_EDIT_MARK_DONE},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), ID_EDIT_MARK_REVIEW},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), ID_VIEW_FILTER},
        {QKeySequence(Qt::CTRL | Qt::Key_1), ID_EDIT_USE_SUGGESTION1},
        {QKeySequence(Qt::CTRL | Qt::Key_2), ID_EDIT_USE_SUGGESTION1 + 1},
        {QKeySequence(Qt::CTRL | Qt::Key_3), ID_EDIT_USE_SUGGESTION1 + 2},
        {QKeySequence(Qt::CTRL | Qt::Key_4), ID_EDIT_USE_SUGGESTION1 + 3},
        {QKeySequence(Qt::CTRL | Qt::Key_5), ID_EDIT_USE_SUGGESTION1 + 4},
    };
    return accelerators;
}

const std::vector<ToolbarItemDef>& MainToolbar()
{
    // The second value is a place in the picture list behind ToolbarIcon, not in this row: the
    // about button stands sixth but shows image 3. A new button needs a picture there as well,
    // since an index past the list gives a null icon.
    static const std::vector<ToolbarItemDef> toolbar = {
        {ID_FILE_OPEN, 0, false}, {ID_FILE_SAVE, 1, false}, {0, -1, true}, {ID_VIEW_JAPANESE, 2, false}, {0, -1, true},
        {ID_APP_ABOUT, 3, false},
    };
    return toolbar;
}

CFrameResources MainFrameResources()
{
    // The values stand in the order of CFrameResources' members. LoadResString is handed over as a
    // function, not called here. AppIcon makes a new icon at each call, but its renderings are
    // gathered only when the icon is first drawn or asked for its sizes.
    return {DocString(DocStringIndex::windowTitle), AppIcon(), MainMenu(), MainAccelerators(), &LoadResString};
}
