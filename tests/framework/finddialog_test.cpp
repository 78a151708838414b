// SPDX-License-Identifier: MIT
// The find dialog on its own, over a plain owner: what it shows, what it reports to
// its owner for each press of Find Next and for each way of closing, and that it
// deletes itself once closed.

#include "framework/finddialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "framework/texts.h"

namespace {

// Holds what the dialog said about itself at the moment of one notification. The fixture's Open
// creates a dialog over m_owner and installs a notifier that appends such a record to m_notes, and
// the tests then press keys and buttons and compare the list. Copies are needed because the
// dialog's flags change with the next press and the dialog itself may be gone by the time of the
// check. Deletion is watched through m_dialog, a QPointer that turns null when the dialog is
// destroyed.
struct Notification {
    unsigned flags;
    QString find;
    bool down, matchCase, findNext, terminating;
};

class FindDialogTest : public ::testing::Test {
protected:
    void SetUp() override { m_owner = std::make_unique<QWidget>(); }

    // Deleting the owner deletes the dialogs that are still its children, including closed ones
    // that wait for their deferred deletion. The second call delivers deferred deletions still
    // posted, since no event loop runs here to do it.
    void TearDown() override
    {
        m_owner.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The dialog is made with new and not deleted by the caller: it deletes itself after closing,
    // or goes with its owner. A second call replaces m_dialog, so the helpers below then look at
    // the newer dialog.
    CFindReplaceDialog* Open(const QString& text, unsigned flags)
    {
        auto* dialog = new CFindReplaceDialog;
        EXPECT_TRUE(dialog->Create(true, text, QString(), flags, m_owner.get()));
        // The notifier writes to the fixture, which outlives the dialogs because TearDown destroys
        // them first.
        dialog->SetNotifier([this](CFindReplaceDialog& d) {
            m_notes.push_back(
                {d.Flags(), d.GetFindString(), d.SearchDown(), d.MatchCase(), d.FindNext(), d.IsTerminating()});
        });
        dialog->show();
        m_dialog = dialog;
        return dialog;
    }

    // Finds a control by its object name, so these names are part of what the dialog must keep. A
    // missing control is reported by name before the null pointer is returned.
    template <class W>
    W* Child(const char* name) const
    {
        W* w = m_dialog ? m_dialog->findChild<W*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QLineEdit* Field() const { return Child<QLineEdit>("findWhat"); }
    QPushButton* FindNextButton() const { return Child<QPushButton>("findNext"); }

    std::unique_ptr<QWidget> m_owner;
    QPointer<CFindReplaceDialog> m_dialog;
    std::vector<Notification> m_notes;
};

TEST_F(FindDialogTest, OpensWithTheGivenTextDirectionAndCase)
{
    Open(QStringLiteral("abc"), FR_HIDEWHOLEWORD | FR_DOWN | FR_MATCHCASE);
    EXPECT_EQ(m_dialog->windowTitle(), texts::FindCaption());
    EXPECT_FALSE(m_dialog->isModal());
    EXPECT_TRUE(m_dialog->isWindow());
    EXPECT_EQ(m_dialog->parentWidget(), m_owner.get());
    EXPECT_EQ(Field()->text(), QStringLiteral("abc"));
    EXPECT_TRUE(Child<QCheckBox>("matchCase")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("searchDown")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>("searchUp")->isChecked());
    EXPECT_TRUE(FindNextButton()->isEnabled());
    EXPECT_TRUE(FindNextButton()->isDefault());
    EXPECT_EQ(FindNextButton()->text(), texts::FindNext());
    EXPECT_EQ(Child<QPushButton>("cancel")->text(), texts::ButtonCancel());
    // No whole-word option: match case is its only check box.
    EXPECT_EQ(m_dialog->findChildren<QCheckBox*>().size(), 1);
    // Listing every label shows that there is no second one, such as a field for a replacement
    // text would need.
    QStringList labels;
    for (QLabel* label : m_dialog->findChildren<QLabel*>())
        labels.push_back(label->text());
    EXPECT_EQ(labels, QStringList{texts::FindWhat()});
    EXPECT_EQ(m_dialog->findChild<QGroupBox*>()->title(), texts::FindDirection());
    EXPECT_TRUE(m_notes.empty());

    // The second half opens a new dialog without FR_DOWN and FR_MATCHCASE: the direction must then
    // be up and the box unchecked, with nothing carried over from the first.
    m_dialog->close();
    Open(QString(), FR_HIDEWHOLEWORD);
    EXPECT_FALSE(Child<QCheckBox>("matchCase")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("searchUp")->isChecked());
}

TEST_F(FindDialogTest, FindNextOnlyWithATextToFind)
{
    Open(QString(), FR_HIDEWHOLEWORD | FR_DOWN);
    EXPECT_FALSE(FindNextButton()->isEnabled());
    QTest::keyClick(Field(), Qt::Key_Return);  // the default button is not pressed while disabled
    QTest::keyClicks(Field(), "x");
    EXPECT_TRUE(FindNextButton()->isEnabled());
    // Deleting the only character has to disable the button again, so the state follows each edit
    // and not just the first.
    QTest::keyClick(Field(), Qt::Key_Backspace);
    EXPECT_FALSE(FindNextButton()->isEnabled());
    // Qt ignores a click on a disabled button, so no notification may come of it.
    QTest::mouseClick(FindNextButton(), Qt::LeftButton);
    EXPECT_TRUE(m_notes.empty());
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(FindDialogTest, EachFindNextReportsTheTextAndTheOptionsAsSet)
{
    Open(QString(), FR_HIDEWHOLEWORD | FR_DOWN);
    QTest::keyClicks(Field(), "Carl");
    QTest::mouseClick(FindNextButton(), Qt::LeftButton);
    QTest::mouseClick(Child<QCheckBox>("matchCase"), Qt::LeftButton);
    QTest::mouseClick(FindNextButton(), Qt::LeftButton);
    QTest::mouseClick(Child<QRadioButton>("searchUp"), Qt::LeftButton);
    QTest::keyClick(Field(), Qt::Key_Return);  // Enter presses the default button
    QTest::mouseClick(Child<QCheckBox>("matchCase"), Qt::LeftButton);
    QTest::keyClicks(Field(), "!");
    QTest::mouseClick(FindNextButton(), Qt::LeftButton);

    // One row for each press. The options add up from press to press: match case is switched on
    // before the second, the direction turned up before the third, and match case switched off and
    // "!" typed before the fourth. FR_HIDEWHOLEWORD stays from the flags given to Create.
    const struct {
        unsigned flags;
        const char* find;
    } expected[] = {
        {FR_HIDEWHOLEWORD | FR_FINDNEXT | FR_DOWN, "Carl"},
        {FR_HIDEWHOLEWORD | FR_FINDNEXT | FR_DOWN | FR_MATCHCASE, "Carl"},
        {FR_HIDEWHOLEWORD | FR_FINDNEXT | FR_MATCHCASE, "Carl"},
        {FR_HIDEWHOLEWORD | FR_FINDNEXT, "Carl!"},
    };
    ASSERT_EQ(m_notes.size(), std::size(expected));
    for (size_t i = 0; i < m_notes.size(); ++i) {
        SCOPED_TRACE(i);
        const Notification& n = m_notes[i];
        EXPECT_EQ(n.flags, expected[i].flags);
        EXPECT_EQ(n.find, QString::fromLatin1(expected[i].find));
        EXPECT_TRUE(n.findNext);
        EXPECT_FALSE(n.terminating);
        // The accessors must agree with the flag bits, since an owner may read either.
        EXPECT_EQ(n.down, (expected[i].flags & FR_DOWN) != 0);
        EXPECT_EQ(n.matchCase, (expected[i].flags & FR_MATCHCASE) != 0);
    }
    EXPECT_TRUE(m_dialog->isVisible()) << "Find Next leaves the dialog open";
}

TEST_F(FindDialogTest, EveryWayOfClosingReportsOnceAndDeletesTheDialog)
{
    // The lambdas look up the control when they are called, so each one acts on the dialog opened
    // in its own round of the loop.
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"Cancel", [this] { QTest::mouseClick(Child<QPushButton>("cancel"), Qt::LeftButton); }},
        {"Esc", [this] { QTest::keyClick(Field(), Qt::Key_Escape); }},
        {"close box", [this] { m_dialog->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The records of the previous way are dropped, so a size of 1 below means one report for
        // this closing.
        m_notes.clear();
        Open(QStringLiteral("abc"), FR_HIDEWHOLEWORD | FR_MATCHCASE);
        way.close();
        ASSERT_EQ(m_notes.size(), 1u);
        EXPECT_TRUE(m_notes[0].terminating);
        EXPECT_FALSE(m_notes[0].findNext);
        // Masking leaves just the two event bits: the closing bit must be set and the Find Next
        // bit clear.
        EXPECT_EQ(m_notes[0].flags & (FR_FINDNEXT | FR_DIALOGTERM), FR_DIALOGTERM);
        // Closing hides the dialog but does not destroy it at once, so an owner can still use the
        // pointer while it handles the report. The object goes when the deferred deletion is
        // delivered below.
        ASSERT_TRUE(m_dialog);
        EXPECT_FALSE(m_dialog->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(m_dialog) << "the dialog deletes itself";
        // Checked again after the deletion, because the destructor must not report a second time.
        EXPECT_EQ(m_notes.size(), 1u);
    }
}

TEST_F(FindDialogTest, GoesWithItsOwnerWithoutReporting)
{
    Open(QStringLiteral("abc"), FR_DOWN);
    // The dialog is a child of the owner and is destroyed within this call, without passing
    // through the closing path that reports.
    m_owner.reset();
    EXPECT_FALSE(m_dialog);
    EXPECT_TRUE(m_notes.empty());
}

TEST_F(FindDialogTest, CreateRefusesWhatItDoesNotOffer)
{
    CFindReplaceDialog replace;
    EXPECT_FALSE(replace.Create(false, QStringLiteral("a"), QStringLiteral("b"), FR_DOWN, m_owner.get()));
    CFindReplaceDialog ownerless;
    EXPECT_FALSE(ownerless.Create(true, QStringLiteral("a"), QString(), FR_DOWN, nullptr));
    // A second Create on the same dialog is refused. This one is on the stack with m_owner as its
    // parent, which works because it is destroyed at the end of the test, before TearDown deletes
    // the owner.
    CFindReplaceDialog twice;
    EXPECT_TRUE(twice.Create(true, QStringLiteral("a"), QString(), FR_DOWN, m_owner.get()));
    EXPECT_FALSE(twice.Create(true, QStringLiteral("a"), QString(), FR_DOWN, m_owner.get()));
}

}  // namespace
