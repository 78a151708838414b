// SPDX-License-Identifier: MIT

#include "qtprint.h"
#include "resources/resource.h"
#include "resources/strings.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// A command id with the two parts its string should split into. An empty tooltip stands for a
// string that has no second part.
struct CommandCase {
    unsigned id;
    const char16_t* prompt;
    const char16_t* tooltip;
};

// Commands that the menu, the toolbar and the status bar show, plus one-field strings.
const CommandCase kCommandCases[] = {
    {ID_FILE_OPEN, u"既存のファイルを開く", u"開く"},
    {ID_FILE_SAVE, u"作業中のファイルを上書きして保存", u"保存"},
    {ID_FILE_SAVE_AS, u"作業中のファイルを新しい名前で保存", u"名前をつけて保存"},
    {ID_EDIT_FIND, u"指定した文字列の検索", u"検索"},
    {ID_EDIT_REPEAT, u"直前に行った検索を繰り返す", u"繰り返し"},
    {ID_VIEW_JAPANESE, u"日本語字幕用で表示", u"日本語字幕"},
    {ID_VIEW_TOOLBAR, u"ツール バーの 表示/非表示", u"ツール バーの表示切り替え"},
    {ID_APP_ABOUT, u"プログラムの情報、バージョンそして著作権を表示", u"バージョン情報"},
    {ID_APP_EXIT, u"アプリケーションを終了し、ファイルの保存を指示", u"終了"},
    {ID_FILE_MRU_FILE1, u"指定のファイルを開く", u""},
    {ID_FILE_MRU_LAST, u"指定のファイルを開く", u""},
    {AFX_IDS_SCCLOSE, u"作業中のウィンドウを閉じ、変更したファイルの保存を指示", u""},
    {AFX_IDS_APP_TITLE, u"Tekimo", u""},
};

TEST(StringTable, CommandStringSplitsIntoPromptAndTooltip)
{
    for (const auto& c : kCommandCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CommandPrompt(c.id), QString::fromUtf16(c.prompt));
        EXPECT_EQ(CommandTooltip(c.id), QString::fromUtf16(c.tooltip));
        const QString whole = LoadResString(c.id);
        // The stored string is the prompt, a line feed and the tooltip. For ID_FILE_MRU_FILE1 the
        // tooltip is empty, so its first character is the terminating zero and the string must
        // equal the prompt alone, with no line feed at its end.
        EXPECT_EQ(whole, c.tooltip[0] ? CommandPrompt(c.id) + u'\n' + CommandTooltip(c.id) : CommandPrompt(c.id));
    }
}

TEST(StringTable, UnknownIdGivesEmptyStrings)
{
    // Neighbours of known ids and of the recently-used range, and the extremes.
    for (unsigned id : {0u, 1u, 102u, 104u, 127u, 129u, 57608u, ID_FILE_MRU_FILE1 - 1, 57645u, 59143u, UINT_MAX}) {
        SCOPED_TRACE(id);
        // An id without a string is not an error. The whole string and both of its parts come back
        // empty, so a caller can ask for any id without checking it first.
        EXPECT_TRUE(LoadResString(id).isEmpty());
        EXPECT_TRUE(CommandPrompt(id).isEmpty());
        EXPECT_TRUE(CommandTooltip(id).isEmpty());
    }
}

TEST(StringTable, TextsThatOtherPartsMeasureOrShow)
{
    EXPECT_EQ(LoadResString(AFX_IDS_APP_TITLE), u"Tekimo");
    EXPECT_EQ(LoadResString(AFX_IDS_IDLEMESSAGE), u"レディ");
    // The status panes take their widths from these.
    EXPECT_EQ(LoadResString(ID_INDICATOR_NUM), u"RACETOR");
    EXPECT_EQ(LoadResString(ID_INDICATOR_KANA), u"8888");
    EXPECT_EQ(LoadResString(ID_INDICATOR_CAPS), u"日本語字幕");
}

TEST(StringTable, DocumentStringFields)
{
    const struct {
        DocStringIndex index;
        const char16_t* text;
    } cases[] = {
        {DocStringIndex::windowTitle, u"Tekimo (GTASA)"},
        {DocStringIndex::docName, u""},
        {DocStringIndex::fileNewName, u"Tekimo"},
        {DocStringIndex::filterName, u"GXT ファイル (*.gxt)"},
        {DocStringIndex::filterExt, u".gxt"},
        {DocStringIndex::regFileTypeId, u""},
        {DocStringIndex::regFileTypeName, u""},
    };
    for (const auto& c : cases) {
        // A scoped enum does not convert to a number by itself, so the trace needs the cast.
        SCOPED_TRACE(static_cast<int>(c.index));
        EXPECT_EQ(DocString(c.index), QString::fromUtf16(c.text));
    }
    // Seven fields need six line feeds between them. The empty fields keep their separators,
    // because dropping one would shift the fields after it to the wrong index.
    EXPECT_EQ(LoadResString(IDR_MAINFRAME).count(u'\n'), 6);
}

TEST(ProgramTexts, ArgumentsAreInsertedOnceAndVerbatim)
{
    // Placeholders inside the arguments stay as typed.
    EXPECT_EQ(texts::NotFound(u"%1 ｱｲ"_s), u"\"%1 ｱｲ\" が見つかりません。");
    EXPECT_EQ(texts::AskToSave(u"C:/a%1.gxt"_s), u"C:/a%1.gxt への変更を保存しますか？");
    EXPECT_EQ(texts::WindowTitle(u"main.gxt"_s, DocString(DocStringIndex::windowTitle)), u"main.gxt - Tekimo (GTASA)");
    // With two arguments the order of insertion matters. Putting in the name first and then
    // searching the result for %2 would also replace the %2 inside "a%2.gxt" with the reason, so
    // both have to go in at one pass.
    EXPECT_EQ(texts::CannotOpen(u"a%2.gxt"_s, u"Permission denied %1"_s),
              u"a%2.gxt を開けません。\nPermission denied %1");
    EXPECT_EQ(texts::CannotSave(u"b.gxt"_s, u"No space left on device"_s),
              u"b.gxt を保存できません。\nNo space left on device");
}

TEST(ProgramTexts, FileMessagesWithoutReasonAreOneLine)
{
    // Without a reason the message ends after its sentence, with no empty second line.
    EXPECT_EQ(texts::CannotOpen(u"a.gxt"_s), u"a.gxt を開けません。");
    EXPECT_EQ(texts::CannotSave(u"a.gxt"_s), u"a.gxt を保存できません。");
}

TEST(ProgramTexts, UnstorableCharNamesTheCharacterAndItsCodePoint)
{
    // The code point is written in capital hex digits, filled up with zeros to four: E9 becomes
    // 00E9.
    EXPECT_EQ(texts::UnstorableChar(U'é'), u"\"é\" (U+00E9) は保存できない文字です。修正して下さい。");
    // Outside the basic plane: the character itself, as a surrogate pair, and five digits.
    const QString emoji = texts::UnstorableChar(U'\U0001F600');
    // Checks just the start of the message, the part that changes with the character.
    EXPECT_TRUE(emoji.startsWith(u"\"\U0001F600\" (U+1F600) "));
}

}  // namespace
