// SPDX-License-Identifier: MIT

#include "framework/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "framework/recordingboxes.h"
#include "framework/whenmodal.h"

namespace {

// Tests AfxMessageBox first through RecordingBoxes, which answers from a queue and keeps the
// caption, text and type of each box, and then with real QMessageBox windows. The recorder is
// itself under test: it must nest, and it must fail when questions and answers do not match. The
// real boxes are opened by ShowAndAnswer, whose action runs while the box is up and has to end it,
// since the call returns only then.
TEST(AfxMessageBox, HandlerSeesTheBoxAndGivesTheAnswer)
{
    // Only the first call takes the queued IDNO. The second box has no button but OK, so its
    // answer is known without the queue.
    RecordingBoxes boxes{IDNO};
    EXPECT_EQ(AfxMessageBox(QString::fromUtf8("保存しますか?"), MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox("done"), IDOK);  // OK alone needs no queued answer

    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Tekimo");
    EXPECT_EQ(boxes.Boxes()[0].text, QString::fromUtf8("保存しますか?"));
    EXPECT_EQ(boxes.Boxes()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(boxes.Boxes()[1].type, MB_OK);
    EXPECT_EQ(boxes.Texts(), (QStringList{QString::fromUtf8("保存しますか?"), "done"}));
}

TEST(AfxMessageBox, CaptionIsTheApplicationTitle)
{
    RecordingBoxes boxes;
    // The title is shared by the whole program, so the second call puts back the "Tekimo" that
    // other tests here expect.
    AfxSetAppTitle("Other");
    AfxMessageBox("x");
    AfxSetAppTitle("Tekimo");
    AfxMessageBox("y");
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Other");
    EXPECT_EQ(boxes.Boxes()[1].caption, "Tekimo");
}

TEST(AfxMessageBox, HandlersNestAndRestore)
{
    RecordingBoxes outer;
    {
        // The inner recorder takes over while it lives and hands back to the outer one at the end
        // of the block, so the outer list must hold nothing of the inner box.
        RecordingBoxes inner{IDCANCEL};
        AfxMessageBox("inner", MB_OKCANCEL);
        EXPECT_EQ(inner.Boxes().size(), 1u);
    }
    AfxMessageBox("outer");
    EXPECT_EQ(outer.Texts(), QStringList{"outer"});
}

TEST(RecordingBoxes, FailsOnQuestionsNobodyAnswered)
{
    // Exactly one failure is accepted, so besides reporting the question the recorder has to
    // return IDNO here, or the inner comparison would fail as well.
    EXPECT_NONFATAL_FAILURE(
        {
            RecordingBoxes boxes;
            EXPECT_EQ(AfxMessageBox("q", MB_YESNO), IDNO);
        },
        "unanswered question: q");
    EXPECT_NONFATAL_FAILURE({ RecordingBoxes boxes{IDYES}; }, "never asked for");
    // A queued IDYES cannot answer a box that has only OK. Just one failure may come of it, so the
    // same answer must not be reported as unused too.
    EXPECT_NONFATAL_FAILURE(
        {
            RecordingBoxes boxes{IDYES};
            AfxMessageBox("ok only");
        },
        "not a button of: ok only");
}

// The real box, driven as a user would: the action runs once the box is up.
int ShowAndAnswer(unsigned type, std::function<void(QMessageBox&)> action)
{
    // Has to exist before the box opens, because AfxMessageBox blocks until the box is closed.
    const WhenModal<QMessageBox> answer(std::move(action));
    return AfxMessageBox(QString::fromUtf8("本文"), type);
}

QStringList ButtonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (const QAbstractButton* button : box.buttons())
        texts.append(button->text());
    // The order of the buttons depends on the platform's layout, so both sides are sorted and only
    // the set of labels is compared.
    texts.sort();
    return texts;
}

TEST(AfxMessageBox, RealBoxShowsJapaneseButtonsAndReturnsTheOneClicked)
{
    const QString ok = "OK", cancel = QString::fromUtf8("キャンセル");
    const QString yes = QString::fromUtf8("はい(&Y)"), no = QString::fromUtf8("いいえ(&N)");
    const struct {
        unsigned type;
        QStringList buttons;
        QMessageBox::Icon icon;
        QString click;
        int expected;
    } cases[] = {
        {MB_OK, {ok}, QMessageBox::NoIcon, ok, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, {ok, cancel}, QMessageBox::Warning, cancel, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {yes, no, cancel}, QMessageBox::Question, no, IDNO},
        {MB_YESNO | MB_ICONERROR, {yes, no}, QMessageBox::Critical, yes, IDYES},
        {MB_OK | MB_ICONINFORMATION, {ok}, QMessageBox::Information, ok, IDOK},
    };
    for (const auto& c : cases) {
        QStringList expectedButtons = c.buttons;
        expectedButtons.sort();
        const int answer = ShowAndAnswer(c.type, [&](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), "Tekimo");
            EXPECT_EQ(box.text(), QString::fromUtf8("本文"));
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(ButtonTexts(box), expectedButtons);
            for (QAbstractButton* button : box.buttons()) {
                // The button is found by its label, which ties the label to the returned id:
                // clicking "いいえ(&N)" must give IDNO.
                if (button->text() == c.click)
                    button->click();
            }
            // A click normally closes the box. If no label matched, the box would stay open and
            // the test would hang, so it is rejected and the answer is then compared as usual.
            if (box.isVisible())
                box.reject();
        });
        EXPECT_EQ(answer, c.expected) << c.type;
    }
}

TEST(AfxMessageBox, RealBoxAnswersKeys)
{
    // Esc gives the mildest answer the box has: Cancel where there is one, No for a yes/no box,
    // and OK when that is the only button. Return takes the first button, and the letters work
    // without Alt.
    const struct {
        unsigned type;
        Qt::Key key;
        int expected;
    } cases[] = {
        {MB_OK, Qt::Key_Escape, IDOK},           {MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},
        {MB_OKCANCEL, Qt::Key_Return, IDOK},     {MB_YESNOCANCEL, Qt::Key_Escape, IDCANCEL},
        {MB_YESNOCANCEL, Qt::Key_Return, IDYES}, {MB_YESNOCANCEL, Qt::Key_N, IDNO},
        {MB_YESNO, Qt::Key_Escape, IDNO},        {MB_YESNO, Qt::Key_Y, IDYES},
    };
    for (const auto& c : cases) {
        const int answer = ShowAndAnswer(c.type, [&](QMessageBox& box) { QTest::keyClick(&box, c.key); });
        EXPECT_EQ(answer, c.expected) << c.type << " key " << c.key;
    }
}

TEST(AfxMessageBox, RealBoxSitsOnTheActiveWindow)
{
    QMainWindow window;
    window.show();
    window.activateWindow();
    // The box takes the active window as its parent, so the window must be active before the call.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QWidget* parent = nullptr;
    ShowAndAnswer(MB_OK, [&](QMessageBox& box) {
        // The parent is read while the box is up, and only the pointer is kept for the comparison
        // afterwards.
        parent = box.parentWidget();
        box.accept();
    });
    EXPECT_EQ(parent, &window);
}

}  // namespace
