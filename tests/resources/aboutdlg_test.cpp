// SPDX-License-Identifier: MIT

#include "app/aboutdlg.h"
#include "qtprint.h"
#include "resources/dialogunits.h"
#include "resources/strings.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A missing child records a failure that does not stop the test and comes back as null, so the
// caller has to check the pointer before using it. A fatal ASSERT cannot stand here, because it
// returns without a value.
template <class T>
T* Child(QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(AboutBox, ShowsIconNameVersionCopyrightAndOk)
{
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), u"バージョン情報");
    auto* icon = Child<QLabel>(dlg, "iconLabel");
    auto* version = Child<QLabel>(dlg, "versionLabel");
    auto* copyright = Child<QLabel>(dlg, "copyrightLabel");
    auto* ok = Child<QPushButton>(dlg, "okButton");
    // Stops the test when a child was not found, because the checks below go through these
    // pointers.
    ASSERT_TRUE(icon && version && copyright && ok);

    // The size is compared in device-independent units, so the check holds on scaled screens too:
    // at a ratio of 2 a pixmap of 64 x 64 pixels still counts as 32 x 32.
    EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_EQ(version->text(), u"Tekimo (GTASA) Ver.1.0.0.2");
    EXPECT_TRUE(copyright->text().startsWith(u"Copyright (C) "));
    EXPECT_EQ(ok->text(), u"OK");
    EXPECT_TRUE(ok->isDefault());
}

TEST(AboutBox, FixedSizeLayoutInDialogUnitsOfItsFont)
{
    CAboutDlg dlg;
    // The family can be demanded just where the font is installed. The point size and the layout
    // are checked with whatever font takes its place.
    if (QFontDatabase::hasFamily(QStringLiteral("IPAPGothic"))) {
        EXPECT_EQ(dlg.font().family(), u"IPAPGothic");
    }
    EXPECT_EQ(dlg.font().pointSize(), 9);

    // The expected size comes from the font the dialog really got, so a substitute font moves both
    // sides together. Equal minimum and maximum sizes are what keep the user from resizing the
    // box.
    const QSize expected = DialogUnits(dlg.font()).size(215, 47);
    EXPECT_EQ(dlg.size(), expected);
    EXPECT_EQ(dlg.minimumSize(), expected);
    EXPECT_EQ(dlg.maximumSize(), expected);

    // Every control inside the box, none over another, each text whole in its field.
    const QList<QWidget*> controls = dlg.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Fixes the number of controls first, so that the loop cannot pass by finding nothing to
    // check.
    ASSERT_EQ(controls.size(), 4);
    for (QWidget* c : controls) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_TRUE(dlg.rect().contains(c->geometry()));
        for (QWidget* other : controls) {
            if (other != c) {
                EXPECT_FALSE(c->geometry().intersects(other->geometry())) << other->objectName().toStdString();
            }
        }
        // Labels without text, such as one that holds a pixmap, have nothing to measure.
        if (auto* label = qobject_cast<QLabel*>(c); label && !label->text().isEmpty()) {
            const QFontMetrics fm(label->font());
            EXPECT_LE(fm.horizontalAdvance(label->text()), label->width());
            EXPECT_LE(fm.height(), label->height());
        }
    }
}

// Runs the box modally, as the About command does, and closes it with `close`.
int RunAndClose(const std::function<void(CAboutDlg&)>& close)
{
    CAboutDlg dlg;
    // The timer fires once exec() runs its event loop, so `close` acts on a dialog that is already
    // open. The captured references stay valid because exec() returns before this function does.
    QTimer::singleShot(0, &dlg, [&] { close(dlg); });
    // Should the close fail, end the loop anyway so that the test reports it.
    QTimer::singleShot(5000, &dlg, [&] { dlg.done(-1); });
    return dlg.exec();
}

// Keys go where the user's keystrokes would: to the widget with the focus.
QWidget* KeyTarget(CAboutDlg& dlg)
{
    // The focus can be null or lie in another window. The dialog itself takes the key then.
    QWidget* focus = QApplication::focusWidget();
    return focus && dlg.isAncestorOf(focus) ? focus : &dlg;
}

TEST(AboutBox, ClosesWithOkEnterEscAndTheCloseBox)
{
    const struct {
        const char* how;
        std::function<void(CAboutDlg&)> close;
        int result;
    } cases[] = {
        {"OK clicked",
         [](CAboutDlg& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton); },
         QDialog::Accepted},
        {"Enter", [](CAboutDlg& d) { QTest::keyClick(KeyTarget(d), Qt::Key_Return); }, QDialog::Accepted},
        {"Esc", [](CAboutDlg& d) { QTest::keyClick(KeyTarget(d), Qt::Key_Escape); }, QDialog::Rejected},
        {"close box", [](CAboutDlg& d) { d.close(); }, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(RunAndClose(c.close), c.result);
    }
}

TEST(AboutBox, IsModalAndNotResizable)
{
    CAboutDlg dlg;
    bool modal = false;
    QTimer::singleShot(0, &dlg, [&] {
        // Has to be read while exec() is running, since the dialog is no longer the active modal
        // widget once it has closed. accept() then ends the loop.
        modal = QApplication::activeModalWidget() == &dlg;
        dlg.accept();
    });
    dlg.exec();
    EXPECT_TRUE(modal);
    EXPECT_TRUE(dlg.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_FALSE(dlg.isSizeGripEnabled());
}

}  // namespace
