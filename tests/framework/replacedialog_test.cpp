// SPDX-License-Identifier: MIT
// The replace dialog on its own, over a plain owner: what it shows, and what each of
// its buttons reports, with the program's own option.

#include "framework/replacedialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/texts.h"

namespace {

// Drives the replace dialog with simulated keys and clicks and checks what it shows and what it
// reports. The fixture adds an option, creates the dialog over a plain widget, sets a notifier and
// shows it. On each report the notifier copies the dialog's state into one of these records, and
// the tests compare the collected records afterwards. Copies are needed because later clicks
// change the dialog, and because it deletes itself once closed.
struct Note {
    unsigned what;  // FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL or FR_DIALOGTERM
    QString find, with;
    bool down, matchCase, option;
};

class ReplaceDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_owner = std::make_unique<QWidget>();
        // Not held by a smart pointer that owns it: the dialog deletes itself after closing, and a
        // second owner would delete it again.
        m_dialog = new CReplaceDialog;
        m_dialog->AddOption(QStringLiteral("everywhere"), QStringLiteral("Everywhere"), true);
        ASSERT_TRUE(m_dialog->Create(QStringLiteral("abc"), QStringLiteral("xyz"), FR_MATCHCASE, m_owner.get()));
        m_dialog->SetNotifier([this](CFindReplaceDialog& d) {
            // The flags also carry settings such as FR_MATCHCASE. The mask leaves only the action,
            // so a record can be compared with a single constant.
            const unsigned what = d.Flags() & (FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
            m_notes.push_back({what, d.GetFindString(), d.GetReplaceString(), d.SearchDown(), d.MatchCase(),
                               d.OptionChecked(QStringLiteral("everywhere"))});
        });
        m_dialog->show();
    }
    void TearDown() override
    {
        m_owner.reset();
        // Deferred deletion normally waits for an event loop, and none runs here, so the pending
        // deletions are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class W>
    W* Child(const char* name) const
    {
        // Widgets are found by object name and type, so renaming one in the dialog breaks these
        // tests even if it looks the same.
        W* w = m_dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    std::unique_ptr<QWidget> m_owner;
    // Becomes null when the dialog is destroyed, which is how a test can tell that it deleted
    // itself.
    QPointer<CReplaceDialog> m_dialog;
    std::vector<Note> m_notes;
};

TEST_F(ReplaceDialogTest, ShowsBothTextsTheOptionsAndFourButtons)
{
    EXPECT_EQ(m_dialog->windowTitle(), "置換");
    EXPECT_FALSE(m_dialog->isModal());
    EXPECT_EQ(Child<QLineEdit>("findWhat")->text(), "abc");
    EXPECT_EQ(Child<QLineEdit>("replaceWith")->text(), "xyz");
    QStringList labels;
    for (QLabel* label : m_dialog->findChildren<QLabel*>())
        labels.push_back(label->text());
    EXPECT_EQ(labels, (QStringList{"検索する文字列(&N):", "置換後の文字列(&P):"}));
    EXPECT_EQ(Child<QCheckBox>("matchCase")->text(), "大文字と小文字を区別する(&C)");
    EXPECT_TRUE(Child<QCheckBox>("matchCase")->isChecked());
    EXPECT_EQ(Child<QCheckBox>("everywhere")->text(), "Everywhere");
    EXPECT_TRUE(Child<QCheckBox>("everywhere")->isChecked());
    EXPECT_TRUE(m_dialog->findChildren<QRadioButton*>().isEmpty()) << "no direction: it goes down";
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {
        {"findNext", "次を検索(&F)"},
        {"replace", "置換して次に(&R)"},
        {"replaceAll", "すべて置換(&A)"},
        {"cancel", "キャンセル"},
    };
    for (const auto& b : buttons)
        EXPECT_EQ(Child<QPushButton>(b.name)->text(), QString::fromUtf8(b.text));
    EXPECT_TRUE(Child<QPushButton>("findNext")->isDefault());
    EXPECT_EQ(Child<QLineEdit>("findWhat")->nextInFocusChain(), Child<QLineEdit>("replaceWith"))
        << "Tab goes from one text to the other";

    // Nothing to find: only Cancel can be pressed.
    QTest::keyClick(Child<QLineEdit>("findWhat"), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selected the whole text, so this one key empties the field.
    QTest::keyClick(Child<QLineEdit>("findWhat"), Qt::Key_Delete);
    for (const char* name : {"findNext", "replace", "replaceAll"}) {
        EXPECT_FALSE(Child<QPushButton>(name)->isEnabled()) << name;
        // A click on a disabled button must do nothing. The empty list of notes at the end of the
        // test confirms it.
        QTest::mouseClick(Child<QPushButton>(name), Qt::LeftButton);
    }
    EXPECT_TRUE(Child<QPushButton>("cancel")->isEnabled());
    EXPECT_TRUE(m_notes.empty());
}

TEST_F(ReplaceDialogTest, EachButtonReportsTheTextsAndOptionsAsSet)
{
    QTest::mouseClick(Child<QPushButton>("replace"), Qt::LeftButton);
    // Typed at the end of the existing text, giving "xyz!". The first report was already made, so
    // it keeps "xyz".
    QTest::keyClicks(Child<QLineEdit>("replaceWith"), "!");
    QTest::mouseClick(Child<QCheckBox>("matchCase"), Qt::LeftButton);
    // On its box: the check box is as wide as the longest option, its label shorter.
    QCheckBox* everywhere = Child<QCheckBox>("everywhere");
    QTest::mouseClick(everywhere, Qt::LeftButton, {}, QPoint(8, everywhere->height() / 2));
    QTest::mouseClick(Child<QPushButton>("replaceAll"), Qt::LeftButton);
    // Return in a text field presses the default button, findNext, hence the FR_FINDNEXT record.
    QTest::keyClick(Child<QLineEdit>("findWhat"), Qt::Key_Return);
    QTest::mouseClick(Child<QPushButton>("cancel"), Qt::LeftButton);

    // Both boxes start ticked and are clicked once after the first report, so matchCase and option
    // go from true to false between the first two rows. Cancel reports too, with the texts and
    // options still readable. The direction stays down throughout, as the dialog offers no choice
    // of it.
    const std::vector<Note> expected = {
        {FR_REPLACE, "abc", "xyz", true, true, true},
        {FR_REPLACEALL, "abc", "xyz!", true, false, false},
        {FR_FINDNEXT, "abc", "xyz!", true, false, false},
        {FR_DIALOGTERM, "abc", "xyz!", true, false, false},
    };
    // Fatal, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(m_notes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_notes[i].what, expected[i].what);
        EXPECT_EQ(m_notes[i].find, expected[i].find);
        EXPECT_EQ(m_notes[i].with, expected[i].with);
        EXPECT_EQ(m_notes[i].down, expected[i].down);
        EXPECT_EQ(m_notes[i].matchCase, expected[i].matchCase);
        EXPECT_EQ(m_notes[i].option, expected[i].option);
    }
    // Cancel only schedules the deletion, so it must be delivered before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_dialog) << "it deletes itself once closed";
}

TEST_F(ReplaceDialogTest, CreateRefusesASecondWindowOrNoOwner)
{
    // SetUp has already created this dialog's window, so a second Create on the same object has to
    // fail.
    EXPECT_FALSE(m_dialog->Create(QStringLiteral("a"), QString(), 0, m_owner.get()));
    CReplaceDialog ownerless;
    EXPECT_FALSE(ownerless.Create(QStringLiteral("a"), QString(), 0, nullptr));
}

}  // namespace
