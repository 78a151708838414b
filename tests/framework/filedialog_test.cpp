// SPDX-License-Identifier: MIT

#include "framework/filedialog.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "framework/recordingboxes.h"
#include "framework/whenmodal.h"

namespace {

// Exercises AfxGetFileName in two ways: with ScriptedFileDialogs, which supplies the answer and
// records each request, and with a real QFileDialog. The scripted cases settle what becomes of the
// name that comes back, and one test turns to the script object itself, which must report requests
// and answers that do not pair up. For the real dialog, ShowAndAnswer arms an action and then
// makes the call, so the action fills in and ends the dialog from within.
TEST(AfxGetFileName, SavedNamesWithoutExtensionGetGxt)
{
    // Saving "/d/a" gives "/d/a.gxt", while "a.GXT" and "a.txt" already have an extension and stay
    // as typed. In "dir.x/a" the dot belongs to the folder, so the suffix is still added. An empty
    // answer counts as a cancel, and opening adds nothing.
    const struct {
        FileDialogKind kind;
        std::optional<QString> answer;
        std::optional<QString> expected;
    } cases[] = {
        {FileDialogKind::Save, "/d/a", "/d/a.gxt"},
        {FileDialogKind::Save, "/d/a.gxt", "/d/a.gxt"},
        {FileDialogKind::Save, "/d/a.GXT", "/d/a.GXT"},
        {FileDialogKind::Save, "/d/a.txt", "/d/a.txt"},
        {FileDialogKind::Save, "dir.x/a", "dir.x/a.gxt"},
        {FileDialogKind::Save, "a", "a.gxt"},
        {FileDialogKind::Save, QString::fromUtf8("/d/字幕"), QString::fromUtf8("/d/字幕.gxt")},
        {FileDialogKind::Save, std::nullopt, std::nullopt},
        {FileDialogKind::Save, "", std::nullopt},
        {FileDialogKind::Open, "/d/a", "/d/a"},
        {FileDialogKind::Open, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new script for each case, so that Requests() holds the request of this case alone.
        ScriptedFileDialogs dialogs{c.answer};
        EXPECT_EQ(AfxGetFileName(nullptr, c.kind, "/d/start.gxt"), c.expected)
            << c.answer.value_or("(cancel)").toStdString();
        ASSERT_EQ(dialogs.Requests().size(), 1u);
        EXPECT_EQ(dialogs.Requests()[0].kind, c.kind);
        EXPECT_EQ(dialogs.Requests()[0].initialPath, "/d/start.gxt");
        EXPECT_EQ(dialogs.Requests()[0].filter, QString::fromUtf8("GXT ファイル (*.gxt)"));
    }
}

TEST(ScriptedFileDialogs, FailsOnDialogsNobodyScripted)
{
    // The macro accepts exactly one failure, so the unscripted call must also return nullopt:
    // otherwise the inner check would add a second one.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedFileDialogs dialogs;
            EXPECT_EQ(AfxGetFileName(nullptr, FileDialogKind::Open), std::nullopt);
        },
        "unexpected file dialog");
    // Nothing is asked here, so the unused answer is reported by the time the script goes out of
    // scope.
    EXPECT_NONFATAL_FAILURE({ ScriptedFileDialogs dialogs{"/d/a.gxt"}; }, "never asked for");
}

// The real dialog, driven once it is up.
std::optional<QString> ShowAndAnswer(FileDialogKind kind, const QString& initialPath,
                                     std::function<void(QFileDialog&)> action)
{
    // Armed before the call below, which does not return until the dialog has ended.
    const WhenModal<QFileDialog> answer(std::move(action));
    return AfxGetFileName(nullptr, kind, initialPath);
}

class RealFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QTemporaryDir m_dir;
};

TEST_F(RealFileDialogTest, SaveDialogIsJapaneseAndAddsTheSuffix)
{
    const auto name = ShowAndAnswer(FileDialogKind::Save, m_dir.path(), [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("名前を付けて保存"));
        EXPECT_EQ(dialog.nameFilters(), QStringList{QString::fromUtf8("GXT ファイル (*.gxt)")});
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.defaultSuffix(), "gxt");
        // The name is given without an extension, so the ".gxt" in the result has to come from the
        // dialog's default suffix.
        dialog.selectFile(m_dir.filePath("new"));
        static_cast<QDialog&>(dialog).accept();  // as the dialog's own button does
    });
    EXPECT_EQ(name, m_dir.filePath("new.gxt"));
}

TEST_F(RealFileDialogTest, OpenDialogGivesTheChosenFileOrNothing)
{
    // The file has to be on disk, because a dialog in ExistingFile mode does not accept a name
    // that is not there.
    const QString existing = m_dir.filePath("main.gxt");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const auto name = ShowAndAnswer(FileDialogKind::Open, m_dir.path(), [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("開く"));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        dialog.selectFile(existing);
        static_cast<QDialog&>(dialog).accept();  // as the dialog's own button does
    });
    EXPECT_EQ(name, existing);

    EXPECT_EQ(ShowAndAnswer(FileDialogKind::Open, m_dir.path(), [](QFileDialog& dialog) { dialog.reject(); }),
              std::nullopt);
}

}  // namespace
