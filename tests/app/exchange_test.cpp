// SPDX-License-Identifier: MIT
// File > エクスポート... and インポート... in the running program: what the editor writes
// is what tekimo-cli writes of the same files, and an import is shown before it is
// made, as one step that undoes.

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <sstream>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "cli/cli.h"
#include "doc/mydoc.h"
#include "frame/mainframe.h"
#include "framework/whenmodal.h"
#include "gxt/gxt.h"
#include "resources/resource.h"
#include "view/importsummarydlg.h"
#include "view/myview.h"

namespace {

// Drives export and import through the File menu of the running editor, with a translation and its
// original loaded. Exports are compared byte for byte with what RunCli writes from the same two
// files. Imports go through the summary dialog, whose counts and lines are kept before it is
// answered, and the tests then look at the stored texts, the modified flag, the status bar and the
// file on disk. File dialogs are answered from a queue, so a path has to be queued before the menu
// item is triggered.
const QString kFileMenu = QStringLiteral("ファイル(&F)");

// MAIN $1 translated (katakana in the subtitle codes), $2 untranslated, $3 without an
// original; ABC $10 translated.
const std::vector<FixtureTable> kTranslation = {
    {"MAIN", {{1, "~r~\x80\x81"}, {2, "WASTED"}, {3, "NEW"}}},
    {"ABC", {{10, "ok"}}},
};
// The keys are written in decimal here but shown in hexadecimal: 10 in ABC is the $0000000A of the
// PO entries below.
const std::vector<FixtureTable> kOriginal = {
    {"MAIN", {{1, "~r~WASTED"}, {2, "WASTED"}}},
    {"ABC", {{10, "OK"}}},
};

// Starts the editor anew for each test with both files open, and holds the helpers that work the
// two menu items.
class ExchangeTest : public AppTest {
protected:
    void SetUp() override
    {
        // Fixes the time an export may write into its file. The editor and RunCli export one after
        // the other, and a clock that moved on in between would make equal exports differ.
        qputenv("SOURCE_DATE_EPOCH", "1700000000");
        m_translation = WriteFile(QStringLiteral("ja.gxt"), CanonicalGxt(kTranslation));
        m_original = WriteFile(QStringLiteral("en.gxt"), CanonicalGxt(kOriginal));
        ASSERT_TRUE(Start({m_translation, QStringLiteral("--original"), m_original}));
    }
    // The variable belongs to the whole test process, so it is taken out again before the next
    // test.
    void TearDown() override
    {
        qunsetenv("SOURCE_DATE_EPOCH");
        AppTest::TearDown();
    }

    // The path is queued first because trigger() runs the menu command at once, and the command
    // asks for a file name before it returns.
    void Export(const QString& path)
    {
        m_dialogs.Queue(path);
        MenuItem(kFileMenu, QStringLiteral("エクスポート..."))->trigger();
        Idle();
    }

    // Imports a file with the summary answered: its counts and lines kept, then OK or キャンセル.
    void Import(const QString& path, bool ok)
    {
        m_dialogs.Queue(path);
        // Has to be in place before the trigger below, which does not return until the summary is
        // closed. The counts and lines are copied out before the click, as the dialog is gone
        // afterwards.
        WhenModal<CImportSummaryDlg> answer([&](CImportSummaryDlg& dlg) {
            m_counts = dlg.Counts();
            m_lines = dlg.Lines();
            auto* buttons = dlg.findChild<QDialogButtonBox*>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        MenuItem(kFileMenu, QStringLiteral("インポート..."))->trigger();
        Idle();
    }

    // Exports with the command line's own code, called in this process, and returns the bytes
    // written. It reads the translation from disk, so it matches the editor's export only while
    // the document has no unsaved edits.
    std::string CliExport(const QString& out, bool japanese)
    {
        std::vector<std::string> args = {"export", m_translation.toStdString(), out.toStdString(), "--original",
                                         m_original.toStdString()};
        if (japanese)
            args.push_back("--japanese");
        std::ostringstream sink, err;
        EXPECT_EQ(RunCli(args, sink, err), 0) << err.str();
        return ReadFile(out).toStdString();
    }

    // Gives the bytes as the table holds them, in the file's codes, and not the text the row
    // shows.
    std::string Stored(size_t table, size_t entry) const
    {
        return std::string(Doc()->GetTableSet()->Text(table, entry));
    }

    QString m_translation, m_original;
    // Filled in by Import when the summary opens; until the next summary they keep the values of
    // the last one.
    QString m_counts;
    QStringList m_lines;
};

TEST_F(ExchangeTest, ExportWritesWhatTheCommandLineWritesInTheModeOnShow)
{
    const struct {
        const char* name;
        bool japanese;
    } cases[] = {{"gui.po", true}, {"gui.csv", false}, {"gui.pot", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The action toggles, so it is triggered only when the mode differs from the one the case
        // needs.
        if (View()->m_bJapanese != c.japanese)
            Action(ID_VIEW_JAPANESE)->trigger();
        Idle();
        const QString gui = Path(QString::fromLatin1(c.name));
        Export(gui);
        EXPECT_TRUE(m_boxes.Boxes().empty()) << m_boxes.Texts().join(u'\n').toStdString();
        // The arguments of CliExport name no format, so the suffix has to carry it: gui.csv is
        // compared with cli.csv.
        const QString cli = Path(QStringLiteral("cli.") + QFileInfo(gui).suffix());
        EXPECT_EQ(ReadFile(gui).toStdString(), CliExport(cli, c.japanese));
        EXPECT_EQ(Frame()->Pane(0)->text(), "エクスポートしました: " + QString::fromLatin1(c.name));
    }

    ASSERT_FALSE(m_dialogs.Requests().empty());
    EXPECT_EQ(m_dialogs.Requests().back().filter, "PO ファイル (*.po);;PO テンプレート (*.pot);;CSV ファイル (*.csv)");

    // A name typed without an extension gets the first filter's; one of another kind is refused.
    Export(Path(QStringLiteral("typed")));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("typed.po"))));
    Export(Path(QStringLiteral("notes.txt")));
    // Compares the list of all boxes, so it also proves that the exports before this one showed
    // none.
    EXPECT_EQ(m_boxes.Texts(), QStringList{QDir::toNativeSeparators(Path(QStringLiteral("notes.txt"))) +
                                           " は .po、.pot または .csv のファイルではありません。"});
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("notes.txt"))));
}

TEST_F(ExchangeTest, ExportTakesTheEditsNotYetSaved)
{
    // Row 1 is MAIN $00000002. The edit reaches the document but not ja.gxt, so finding it in the
    // PO shows that the export reads the document.
    ReplaceAndCommit(EditRow(1), QStringLiteral("ｼﾎﾞｳ"));
    ASSERT_TRUE(Doc()->IsModified());
    Export(Path(QStringLiteral("edited.po")));
    const QString po = QString::fromUtf8(ReadFile(Path(QStringLiteral("edited.po"))));
    // The msgid comes from the original and stays WASTED; the edit goes into the msgstr alone.
    EXPECT_TRUE(po.contains("msgctxt \"MAIN/$00000002\"\nmsgid \"WASTED\"\nmsgstr \"ｼﾎﾞｳ\"\n")) << po.toStdString();
    EXPECT_TRUE(Doc()->IsModified()) << "an export is no save";
}

TEST_F(ExchangeTest, AnImportIsShownFirstAndMadeOnOkAsOneStep)
{
    const QByteArray before = ReadFile(m_translation);
    // One entry for each outcome, in an order unlike the table's: a plain change, a change with a
    // warning, a character that cannot be stored, an unknown key, an unknown table and an empty
    // msgstr.
    const QString po =
        WriteFile(QStringLiteral("in.po"), "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                           "\"X-Tekimo-Mode: japanese-subtitles\\n\"\n\n"
                                           "msgctxt \"MAIN/$00000002\"\nmsgid \"WASTED\"\nmsgstr \"ｼﾎﾞｳ\"\n\n"
                                           "msgctxt \"ABC/$0000000A\"\nmsgid \"~r~OK\"\nmsgstr \"ﾊｲ\"\n\n"
                                           "msgctxt \"MAIN/$00000003\"\nmsgid \"NEW\"\nmsgstr \"新\"\n\n"
                                           "msgctxt \"MAIN/$00000099\"\nmsgid \"X\"\nmsgstr \"ﾅｲ\"\n\n"
                                           "msgctxt \"XYZ/$00000001\"\nmsgid \"X\"\nmsgstr \"ﾅｲ\"\n\n"
                                           "msgctxt \"MAIN/$00000001\"\nmsgid \"~r~WASTED\"\nmsgstr \"\"\n");
    const std::string untouched[] = {Stored(0, 0), Stored(0, 1), Stored(0, 2), Stored(1, 0)};

    // キャンセル: the summary was all.
    Import(po, false);
    EXPECT_TRUE(
        m_dialogs.Requests().back().filter.startsWith("PO または CSV ファイル (*.po *.pot *.csv);;PO ファイル"));
    // The changes are MAIN $2 and ABC $A, the unchanged one is MAIN $1 with its empty msgstr, and
    // the skipped ones are the character, the key and the table.
    EXPECT_EQ(m_counts, "変更 2 件、変更なし 1 件、スキップ 3 件\n文字コード: UTF-8");
    // Problems with a text are reported at its msgstr line (12 and 16), an unknown key or table at
    // its msgctxt line (18 and 22). The ~r~ warning compares with the msgid in the PO, since the
    // original loaded here holds a plain OK. Adding a line to the PO above shifts these numbers.
    EXPECT_EQ(m_lines, (QStringList{
                           "12 行目: 警告: 制御コード ~r~ が原文と違います。取り込みます",
                           "16 行目: 保存できない文字があります: \"新\"",
                           "18 行目: キー MAIN/$00000099 はありません",
                           "22 行目: テーブル XYZ はありません",
                       }));
    EXPECT_EQ((std::vector<std::string>{Stored(0, 0), Stored(0, 1), Stored(0, 2), Stored(1, 0)}),
              std::vector<std::string>(std::begin(untouched), std::end(untouched)));
    EXPECT_FALSE(Doc()->IsModified());

    // OK: the changes that can be made are made, the file on disk is left for a save.
    Import(po, true);
    EXPECT_EQ(Stored(0, 1), "\x8B\x9D\xAE\x82");  // ｼﾎﾞｳ in the subtitle codes
    EXPECT_EQ(Stored(1, 0), "\x99\x81");
    // A skipped entry keeps its old text and does not hold back the others.
    EXPECT_EQ(Stored(0, 2), "NEW");
    EXPECT_EQ(Stored(0, 0), untouched[0]);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(ReadFile(m_translation), before);
    EXPECT_EQ(Frame()->Pane(0)->text(), "2 件のテキストをインポートしました。");
    // Sends the action's status text to the frame as hovering over the menu item would, so that
    // the name of the undo step can be read from the pane.
    Action(ID_EDIT_UNDO)->showStatusText(Frame());
    EXPECT_EQ(Frame()->Pane(ID_SEPARATOR)->text(), "元に戻す: in.po のインポート");

    // One undo takes the whole import back, to the saved state.
    Action(ID_EDIT_UNDO)->trigger();
    Idle();
    EXPECT_EQ(Stored(0, 1), "WASTED");
    EXPECT_EQ(Stored(1, 0), "ok");
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ExchangeTest, AFileThatCannotBeImportedChangesNothing)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QString says;  // between the file's path and the last line
    } cases[] = {
        {"unknown.po",
         "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=X-NONE\\n\"\n"
         "\"X-Tekimo-Mode: plain\\n\"\n",
         " の 3 行目を読み込めません: UTF-8 のテキストではありません。UTF-8 で保存してください (unknown charset "
         "X-NONE; "
         "save the file as UTF-8)"},
        {"cut.csv",
         "\xEF\xBB\xBF\"table\",\"key\",\"name\",\"original\",\"translation\",\"status\",\"mode=plain\"\r\n\"MAIN",
         " の 2 行目を読み込めません: PO または CSV の書式が正しくありません (quoted field not closed)"},
        {"nomode.po", "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n",
         " の 1 行目を読み込めません: どのモードで書かれたかがヘッダーにありません (X-Tekimo-Mode または mode=) (the "
         "header names no mode (X-Tekimo-Mode: plain or japanese-subtitles))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t first = m_boxes.Boxes().size();
        m_dialogs.Queue(WriteFile(QString::fromLatin1(c.name), c.bytes));
        // Triggered directly and not through Import, because a refused file gets a message box and
        // no summary to answer.
        MenuItem(kFileMenu, QStringLiteral("インポート..."))->trigger();
        Idle();
        // The boxes pile up over the cases, so those of earlier ones are cut off.
        const QStringList boxes = m_boxes.Texts().mid(qsizetype(first));
        // An ASSERT, since boxes[0] below needs an entry to read.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0],
                  QDir::toNativeSeparators(Path(QString::fromLatin1(c.name))) + c.says + "\n何も変更していません。");
        EXPECT_FALSE(Doc()->IsModified());
    }
}

}  // namespace
