// SPDX-License-Identifier: MIT
// Key names and the backup at the first save, in the running program: the View and
// File menus' items, the key column, the status bar, the INI file and the files
// beside the saved one.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <sys/stat.h>

#include "app/apptest.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/messagebox.h"
#include "framework/whenmodal.h"
#include "resources/resource.h"
#include "view/gotokeydlg.h"
#include "view/myview.h"

namespace {

const std::vector<FixtureTable> kTables = {
    {"MAIN", {{0x87AA5FA6, "land stock"}, {0x74176F96, "collides"}, {0x00000003, "no name"}}},
};

class KeyNamesTest : public AppTest {
protected:
    void SetUp() override
    {
        m_file = WriteFile(QStringLiteral("names.gxt"), CanonicalGxt(kTables));
        ASSERT_TRUE(Start({m_file}));
    }

    void OpenNames(const QString& path)
    {
        m_dialogs.Queue(path);
        QAction* item = MenuItem(QStringLiteral("表示(&V)"), QStringLiteral("キー名リストを開く(&K)..."));
        ASSERT_NE(item, nullptr);
        Idle();
        item->trigger();
        Idle();
    }

    QString StatusMessage() const { return Frame()->Pane(0)->text(); }

    QString m_file;
};

TEST_F(KeyNamesTest, TheKeyColumnNamesTheKeysOfTheListOpened)
{
    const QString names =
        WriteFile(QStringLiteral("keys.txt"), "# San Andreas\nLANDSTK\n\nPLUMLESS\nBUCKEROO\n  GXT  \n");
    OpenNames(names);
    ASSERT_EQ(m_dialogs.Requests().size(), 1u);
    EXPECT_EQ(m_dialogs.Requests()[0].filter, "テキスト ファイル (*.txt);;すべてのファイル (*)");
    EXPECT_EQ(Column(1), (QStringList{"LANDSTK ($87AA5FA6)", "PLUMLESS ($74176F96)", "$00000003"}));
    EXPECT_EQ(StatusMessage(), "キー名を 3 件読み込みました。同じキーになる名前 1 件は最初の名前を使います。");
    EXPECT_EQ(IniValue("Settings", "KeyNames"), names);
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // A file that cannot be read, or is no list of names: said so, and the names
    // already known stay.
    const QString latin1 = WriteFile(QStringLiteral("latin1.txt"), "LANDSTK\nGR\xDCN\n");
    const QString fifo = Path(QStringLiteral("names.fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    OpenNames(Path(QStringLiteral("missing.txt")));
    OpenNames(latin1);
    OpenNames(fifo);  // refused at once, not waited on for a writer
    EXPECT_EQ(m_boxes.Texts(),
              (QStringList{"キー名リスト " + QDir::toNativeSeparators(Path("missing.txt")) +
                               " を読み込めません。今までのキー名をそのまま使います。",
                           "キー名リスト " + QDir::toNativeSeparators(latin1) +
                               " の 2 行目は UTF-8 のキー名ではありません。今までのキー名をそのまま使います。",
                           "キー名リスト " + QDir::toNativeSeparators(fifo) +
                               " を読み込めません。今までのキー名をそのまま使います。"}));
    EXPECT_EQ(Column(1), (QStringList{"LANDSTK ($87AA5FA6)", "PLUMLESS ($74176F96)", "$00000003"}));
    EXPECT_EQ(IniValue("Settings", "KeyNames"), names);

    // Go to a name of the list, then the next session starts with the list again.
    WhenModal<CGotoKeyDlg> answer([](CGotoKeyDlg& dlg) {
        QTest::keyClicks(dlg.Field(), "plumless");
        QTest::keyClick(dlg.Field(), Qt::Key_Return);
    });
    PressKey(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(SelectedRow(), 1);
    // Find matches a name as the key column shows it.
    ClickRow(0);
    EXPECT_TRUE(View()->SearchList(QStringLiteral("umles"), true, false));
    EXPECT_EQ(SelectedRow(), 1);
    Quit();
    ASSERT_TRUE(Start({m_file}));
    EXPECT_EQ(Column(1), (QStringList{"LANDSTK ($87AA5FA6)", "PLUMLESS ($74176F96)", "$00000003"}));

    // A list gone since: the next start says so in the status bar only.
    Quit();
    QFile::remove(names);
    const size_t boxes = m_boxes.Boxes().size();
    ASSERT_TRUE(Start({m_file}));
    EXPECT_EQ(m_boxes.Boxes().size(), boxes);
    EXPECT_TRUE(StatusMessage().endsWith("を読み込めません。今までのキー名をそのまま使います。"))
        << StatusMessage().toStdString();
    EXPECT_EQ(Column(1)[0], "$87AA5FA6");
}

TEST_F(KeyNamesTest, TheFirstSaveOfASessionKeepsTheReplacedFile)
{
    const QByteArray original = ReadFile(m_file);
    QAction* item = MenuItem(QStringLiteral("ファイル(&F)"), QStringLiteral("保存時にバックアップを作る(&B)"));
    ASSERT_NE(item, nullptr);
    Idle();
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    Idle();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(IniValue("Settings", "BackupOnSave"), "1");
    WriteFile(QStringLiteral("names.gxt.bak"), "an older backup");

    ReplaceAndCommit(EditRow(2), QStringLiteral("FIRST"));
    PressKey(Qt::Key_S, Qt::ControlModifier);
    const QByteArray first = ReadFile(m_file);
    EXPECT_EQ(ReadFile(m_file + ".bak"), original);
    ReplaceAndCommit(EditRow(2), QStringLiteral("SECOND"));
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(m_file + ".bak"), original) << "only the first save of the session";
    EXPECT_NE(ReadFile(m_file), first);

    // Remembered: the next session keeps a backup again, of the file as it is then.
    Quit();
    ASSERT_TRUE(Start({m_file}));
    const QByteArray second = ReadFile(m_file);
    ReplaceAndCommit(EditRow(2), QStringLiteral("THIRD"));
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(m_file + ".bak"), second);

    // Off: a save keeps nothing.
    Idle();
    Action(ID_FILE_BACKUP)->trigger();
    Quit();
    ASSERT_TRUE(Start({m_file}));
    const QByteArray third = ReadFile(m_file);
    ReplaceAndCommit(EditRow(2), QStringLiteral("FOURTH"));
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(m_file + ".bak"), second);
    EXPECT_NE(ReadFile(m_file), third);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "gxt, bak and the INI file";
}

}  // namespace
