// SPDX-License-Identifier: MIT

#include "qtprint.h"
#include "resources/icons.h"
#include "resources/menus.h"
#include "resources/resource.h"
#include "resources/strings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr unsigned kSep = 0;  // a separator in the expected lists
constexpr unsigned kSub = 1;  // a submenu, its items after it

// The ids of menu items, a submenu's after kSub.
void AppendIds(const std::vector<MenuItemDef>& items, std::vector<unsigned>& ids)
{
    for (const auto& item : items) {
        // An item is a submenu when its own list is not empty. Such a heading carries a title but
        // no command id.
        if (!item.submenu.empty()) {
            EXPECT_EQ(item.id, 0u);
            EXPECT_FALSE(item.text.isEmpty());
            ids.push_back(kSub);
            // The inner items are appended straight after kSub, with no end marker. The flat list
            // therefore shows the order of the ids, not where the submenu stops.
            AppendIds(item.submenu, ids);
            // A heading has id 0 like a separator, so it must not reach the separator checks
            // below.
            continue;
        }
        // An item is a separator exactly when its id is 0 and exactly when its text is empty. The
        // three signs have to agree, so one that differs from the others is reported here.
        EXPECT_EQ(item.separator, item.id == 0);
        EXPECT_EQ(item.separator, item.text.isEmpty());
        ids.push_back(item.separator ? kSep : item.id);
    }
}

// Every command item, a submenu's too.
std::vector<MenuItemDef> CommandItems(const std::vector<MenuItemDef>& items)
{
    std::vector<MenuItemDef> out;
    for (const auto& item : items) {
        if (!item.submenu.empty()) {
            // Goes down to any depth and puts the inner commands where their heading stood, so the
            // menu order is kept. Headings and separators are left out, and the result holds
            // copies.
            const std::vector<MenuItemDef> inner = CommandItems(item.submenu);
            out.insert(out.end(), inner.begin(), inner.end());
        } else if (!item.separator) {
            out.push_back(item);
        }
    }
    return out;
}

TEST(MainMenu, MenusAndTheCommandOfEachItem)
{
    const struct {
        const char16_t* title;
        std::vector<unsigned> ids;
    } expected[] = {
        {u"ファイル(&F)",
         {ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_BACKUP, kSep, ID_FILE_OPEN_ORIGINAL,
          ID_FILE_CLOSE_ORIGINAL, kSep, ID_FILE_EXPORT, ID_FILE_IMPORT, kSub, ID_FILE_MEMORY_ADD_PAIR,
          ID_FILE_MEMORY_IMPORT, ID_FILE_MEMORY_EXPORT, kSep, ID_FILE_MRU_FILE1, kSep, ID_APP_EXIT}},
        {u"編集(&E)",
         {ID_EDIT_UNDO, ID_EDIT_REDO, kSep, ID_EDIT_FIND, ID_EDIT_REPEAT, ID_EDIT_REPLACE, ID_EDIT_GOTO_KEY, kSep,
          ID_EDIT_NEXT_UNTRANSLATED, ID_EDIT_PREV_UNTRANSLATED, ID_EDIT_COMMIT_NEXT, ID_EDIT_COPY_ORIGINAL,
          ID_EDIT_APPLY_SAME_ORIGINAL, ID_EDIT_NEXT_PROBLEM, kSep, ID_EDIT_MARK_DONE, ID_EDIT_MARK_REVIEW}},
        {u"表示(&V)",
         {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, kSep, ID_VIEW_JAPANESE, ID_VIEW_KEYNAMES, kSep,
          ID_VIEW_UNTRANSLATED_ONLY, ID_VIEW_PREVIEW, ID_VIEW_EDITOR_PANE, ID_VIEW_PROBLEMS, ID_VIEW_FILTER,
          ID_VIEW_MEMORY}},
        {u"ヘルプ(&H)", {ID_APP_ABOUT}},
    };
    const auto& menu = MainMenu();
    // Has to be fatal: the loop uses one index for both lists, and a longer menu would read past
    // the end of `expected`.
    ASSERT_EQ(menu.size(), std::size(expected));
    for (size_t m = 0; m < menu.size(); ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(menu[m].title, QString::fromUtf16(expected[m].title));
        std::vector<unsigned> ids;
        AppendIds(menu[m].items, ids);
        EXPECT_EQ(ids, expected[m].ids);
    }
}

TEST(MainMenu, OnlyTheRecentFilesPlaceholderIsGrayed)
{
    for (const auto& m : MainMenu()) {
        for (const auto& item : m.items) {
            SCOPED_TRACE(item.text.toStdString());
            // Works both ways: the placeholder must be grayed, and an item with another id must
            // not be.
            EXPECT_EQ(item.grayed, item.id == ID_FILE_MRU_FILE1);
            if (item.id == ID_FILE_MRU_FILE1) {
                EXPECT_EQ(item.text, u"最近使ったファイル");
            }
        }
    }
}

TEST(MainMenu, EveryCommandHasAStatusPrompt)
{
    for (const auto& m : MainMenu())
        for (const auto& item : CommandItems(m.items))
            EXPECT_FALSE(CommandPrompt(item.id).isEmpty()) << item.id;
    // The suggestion commands have no menu item, so the loop above does not reach them. Their ids
    // follow one another from ID_EDIT_USE_SUGGESTION1, which lets the test count through them.
    for (unsigned n = 0; n < kSuggestionCommands; ++n)
        EXPECT_FALSE(CommandPrompt(ID_EDIT_USE_SUGGESTION1 + n).isEmpty()) << n;
}

TEST(MainAccelerators, KeysAndCommandsInTableOrder)
{
    const std::vector<std::pair<QKeySequence, unsigned>> expected = {
        {QKeySequence(Qt::CTRL | Qt::Key_F), ID_EDIT_FIND},
        {QKeySequence(Qt::CTRL | Qt::Key_G), ID_EDIT_GOTO_KEY},
        {QKeySequence(Qt::CTRL | Qt::Key_H), ID_EDIT_REPLACE},
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), ID_APP_EXIT},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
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
    std::vector<std::pair<QKeySequence, unsigned>> actual;
    // Reduced to pairs, the whole table can be checked with one comparison that covers keys, ids,
    // order and length. ID_EDIT_REDO stands in it twice, for Ctrl+Y and for Ctrl+Shift+Z.
    for (const auto& a : MainAccelerators())
        actual.emplace_back(a.key, a.id);
    EXPECT_EQ(actual, expected);
}

// The key column of a menu item ("...\tCtrl+O") names the accelerator of its command.
TEST(MainAccelerators, MenuKeyColumnMatchesTheAccelerator)
{
    int withKey = 0;
    for (const auto& m : MainMenu()) {
        for (const auto& item : m.items) {
            // The text before the tab is the label and the rest is the key. Items without a tab
            // show no key and are passed over.
            const qsizetype tab = item.text.indexOf(u'\t');
            if (tab < 0)
                continue;
            ++withKey;
            // The portable form reads the key names the same way whatever the platform or the
            // language of the run.
            const QKeySequence shown = QKeySequence::fromString(item.text.mid(tab + 1), QKeySequence::PortableText);
            // A command may have several accelerators, as redo does, so it is enough that one of
            // them has the key shown.
            bool found = false;
            for (const auto& a : MainAccelerators())
                found = found || (a.id == item.id && a.key == shown);
            EXPECT_TRUE(found) << item.text.toStdString();
        }
    }
    // Guards against a lost key column, since an item without a tab is skipped silently. The
    // accelerator table has 23 entries; without the five suggestion keys, which have no menu item,
    // and the second key for redo, 17 remain.
    EXPECT_EQ(withKey, 17);
}

TEST(MainToolbar, ButtonsImagesAndTooltips)
{
    const struct {
        unsigned id;
        int image;
        bool separator;
        const char16_t* tooltip;
    } expected[] = {
        {ID_FILE_OPEN, 0, false, u"開く"},
        {ID_FILE_SAVE, 1, false, u"保存"},
        {0, -1, true, u""},
        {ID_VIEW_JAPANESE, 2, false, u"日本語字幕"},
        {0, -1, true, u""},
        {ID_APP_ABOUT, 3, false, u"バージョン情報"},
    };
    const auto& toolbar = MainToolbar();
    // Fatal for the same reason as in the menu test: `expected` is read with the toolbar's index.
    ASSERT_EQ(toolbar.size(), std::size(expected));
    for (size_t i = 0; i < toolbar.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(toolbar[i].id, expected[i].id);
        EXPECT_EQ(toolbar[i].image, expected[i].image);
        EXPECT_EQ(toolbar[i].separator, expected[i].separator);
        // Separators have id 0 and image -1, so there is no tooltip or picture to look up. For a
        // button, the tooltip is found by its command id and the picture by its image index, which
        // ties the toolbar to both tables.
        if (!toolbar[i].separator) {
            EXPECT_EQ(CommandTooltip(toolbar[i].id), QString::fromUtf16(expected[i].tooltip));
            EXPECT_FALSE(ToolbarIcon(toolbar[i].image).isNull());
        }
    }
}

}  // namespace
