// SPDX-License-Identifier: MIT

#include "framework/placement.h"

#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Covers the stored form of a window position, its transfer to and from real windows, and the
// fitting of a rectangle into a screen. The first tests treat WindowPlacement as plain bytes and
// numbers. The fixture then sends records both ways: PlacementOf reads one from a window in a
// given state, and ApplyPlacement sets one on a window that is shown afterwards. FitIntoScreen is
// checked apart from these, on bare rectangles.
TEST(WindowPlacement, BytesAreTheLittleEndianRecord)
{
    WindowPlacement p;
    p.flags = WPF_RESTORETOMAXIMIZED;
    p.showCmd = SW_SHOWMAXIMIZED;
    p.maxX = -8;
    p.left = 0x01020304;
    p.top = -2;
    p.right = 800;
    p.bottom = 600;

    const QByteArray bytes = p.ToBytes();
    // Eleven fields of four bytes each make 44, which is also the value stored in the first field:
    // 0x2c.
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(bytes.left(12).toHex(), "2c000000"
                                      "02000000"
                                      "03000000");
    // Of these four values only the third, maxX, was set: -8 is f8ffffff with the low byte first.
    // The others keep their default of -1.
    EXPECT_EQ(bytes.mid(12, 16).toHex(), "ffffffff"
                                         "ffffffff"
                                         "f8ffffff"
                                         "ffffffff");
    // The rectangle closes the record. 800 is 0x320 and is stored as 20030000, and 600 is 0x258
    // and is stored as 58020000.
    EXPECT_EQ(bytes.mid(28).toHex(), "04030201"
                                     "feffffff"
                                     "20030000"
                                     "58020000");
    EXPECT_EQ(WindowPlacement::FromBytes(bytes), p);
}

TEST(WindowPlacement, ValuesOfAnotherLengthAreNoRecord)
{
    const QByteArray good = WindowPlacement().ToBytes();
    // Only the exact length counts: 0, 43, 45 and 88 bytes are all refused, even where the bytes
    // begin with a good record.
    for (const QByteArray& bad : {QByteArray(), good.left(43), good + '\0', good + good})
        EXPECT_FALSE(WindowPlacement::FromBytes(bad)) << bad.size();
}

TEST(WindowPlacement, NormalRectOfADamagedRecordIsEmpty)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // A rectangle without a positive width and height gives an empty QRect. From kMin to kMax the
    // width would be 4294967295, more than an int can hold, so the difference must not be taken in
    // 32 bits.
    const struct {
        int32_t left, top, right, bottom;
        QRect expected;
    } cases[] = {
        {10, 20, 110, 220, QRect(10, 20, 100, 200)},
        {-5000, -4000, -4000, -3000, QRect(-5000, -4000, 1000, 1000)},
        {100, 100, 100, 200, QRect()},
        {100, 100, 50, 200, QRect()},
        {kMin, 0, kMax, 10, QRect()},
        {0, kMax, 10, kMin, QRect()},
    };
    for (const auto& c : cases) {
        WindowPlacement p;
        p.left = c.left, p.top = c.top, p.right = c.right, p.bottom = c.bottom;
        EXPECT_EQ(p.NormalRect(), c.expected) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
}

class PlacementOnWindowTest : public ::testing::Test {
protected:
    // Takes the show function as a member pointer, so one helper serves the normal, maximized and
    // minimized cases.
    static void Show(QWidget& window, void (QWidget::*show)())
    {
        (window.*show)();
        // A minimized window may never be exposed, so that state is accepted in place of the wait.
        // The events are then processed so that the window's state and geometry have settled
        // before they are read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window) || window.isMinimized());
        QCoreApplication::processEvents();
    }

    static WindowPlacement Record(const QRect& normal, uint32_t showCmd)
    {
        WindowPlacement p;
        p.showCmd = showCmd;
        p.left = normal.left();
        p.top = normal.top();
        // Right and bottom lie just past the rectangle, so they are computed from the size: 120 +
        // 640 is 760, while QRect::right() would give 759.
        p.right = normal.left() + normal.width();
        p.bottom = normal.top() + normal.height();
        return p;
    }

    const QRect m_normal{120, 90, 640, 480};
};

TEST_F(PlacementOnWindowTest, RecordsTheNormalRectangleAndTheState)
{
    const struct {
        const char* name;
        void (QWidget::*show)();
        uint32_t showCmd;
    } cases[] = {
        {"normal", &QWidget::showNormal, SW_SHOWNORMAL},
        {"maximized", &QWidget::showMaximized, SW_SHOWMAXIMIZED},
        {"minimized", &QWidget::showMinimized, SW_SHOWMINIMIZED},
    };
    for (const auto& c : cases) {
        QMainWindow window;
        window.setGeometry(m_normal);
        Show(window, c.show);
        const WindowPlacement p = PlacementOf(window);
        EXPECT_EQ(p.showCmd, c.showCmd) << c.name;
        // The normal rectangle must be recorded in each state, not the size the window has while
        // maximized or minimized.
        EXPECT_EQ(p.NormalRect(), m_normal) << c.name;
        EXPECT_EQ(p.length, 44u);
        EXPECT_EQ(p.flags, 0u) << c.name;
    }
}

TEST_F(PlacementOnWindowTest, MinimizedFromMaximizedIsRecordedMinimized)
{
    QMainWindow window;
    window.setGeometry(m_normal);
    Show(window, &QWidget::showMaximized);
    // Adds the minimized bit and keeps the maximized one. That pair is what the record expresses
    // as SW_SHOWMINIMIZED with WPF_RESTORETOMAXIMIZED.
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    QCoreApplication::processEvents();

    const WindowPlacement p = PlacementOf(window);
    EXPECT_EQ(p.showCmd, SW_SHOWMINIMIZED);
    EXPECT_EQ(p.flags, WPF_RESTORETOMAXIMIZED);
    EXPECT_EQ(p.NormalRect(), m_normal);
}

TEST_F(PlacementOnWindowTest, MaximizedRecordOpensMaximizedAndRestoresToItsRectangle)
{
    QMainWindow window;
    // The placement is set while the window is still hidden, and the plain show() that follows
    // must bring it up maximized.
    ApplyPlacement(window, Record(m_normal, SW_SHOWMAXIMIZED));
    Show(window, &QWidget::show);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.normalGeometry(), m_normal);
    // Reading the record back gives the same one, so saving and loading again does not make the
    // placement drift.
    EXPECT_EQ(PlacementOf(window), Record(m_normal, SW_SHOWMAXIMIZED));

    window.showNormal();
    QCoreApplication::processEvents();
    // Leaving the maximized state must lead back to the stored rectangle, which shows that it was
    // kept as the normal geometry.
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.geometry(), m_normal);
}

TEST_F(PlacementOnWindowTest, OtherRecordsOpenNormalAtTheirRectangleAsStored)
{
    // A minimized record opens as a normal window, even when its flag says to restore to
    // maximized. A rectangle off the screen is applied as stored, since ApplyPlacement does not
    // move it.
    const struct {
        const char* name;
        QRect normal;
        uint32_t showCmd;
        uint32_t flags;
    } cases[] = {
        {"normal", {120, 90, 640, 480}, SW_SHOWNORMAL, 0},
        {"minimized", {120, 90, 640, 480}, SW_SHOWMINIMIZED, 0},
        {"minimized from maximized", {120, 90, 640, 480}, SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED},
        {"off the screen", {-5000, -4000, 300, 200}, SW_SHOWNORMAL, 0},
    };
    for (const auto& c : cases) {
        QMainWindow window;
        WindowPlacement p = Record(c.normal, c.showCmd);
        p.flags = c.flags;
        ApplyPlacement(window, p);
        EXPECT_EQ(window.geometry(), c.normal) << c.name;
        Show(window, &QWidget::show);
        // The mask leaves out other state bits, such as the one for the active window, which may
        // be set or not.
        EXPECT_EQ(window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowNoState) << c.name;
        // The offscreen platform nudges a window whose frame starts off the screen
        // by the frame's width; a real desktop would not.
        if (c.normal.left() > 0) {
            EXPECT_EQ(window.geometry(), c.normal) << c.name;
        }
    }
}

TEST_F(PlacementOnWindowTest, EmptyRectangleKeepsTheWindowsOwnGeometry)
{
    QMainWindow window;
    window.setGeometry(m_normal);
    WindowPlacement p = Record(m_normal, SW_SHOWNORMAL);
    // With right equal to left the width is 0, so NormalRect() is empty and the window's geometry
    // must be left alone.
    p.right = p.left;
    ApplyPlacement(window, p);
    EXPECT_EQ(window.geometry(), m_normal);
}

}  // namespace

namespace {

TEST(FitIntoScreen, KeepsWhatFitsAndShrinksWhatDoesNot)
{
    const QRect screen(0, 0, 640, 400);
    // The size is cut to the space first and the position moved after that. At x 500 a width of
    // 300 would end at 800, past 640, so x becomes 340, and in the same way y becomes 200. Margins
    // of 2, 30, 2 and 2 leave 640 - 4 = 636 by 400 - 32 = 368, starting at 2, 30.
    const struct {
        QRect wanted;
        QMargins margins;
        QRect fitted;
    } cases[] = {
        {{10, 20, 300, 200}, {}, {10, 20, 300, 200}},          // fits: as it is
        {{500, 300, 300, 200}, {}, {340, 200, 300, 200}},      // moved back on screen
        {{-50, -10, 300, 200}, {}, {0, 0, 300, 200}},          // off the top left
        {{0, 0, 800, 600}, {}, {0, 0, 640, 400}},              // the default size, too large
        {{100, 100, 1600, 1200}, {}, {0, 0, 640, 400}},        // a placement of another scale
        {{0, 0, 800, 600}, {2, 30, 2, 2}, {2, 30, 636, 368}},  // the frame fits too
        {{3000, 3000, 100, 100}, {}, {540, 300, 100, 100}},    // a screen that is gone
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitIntoScreen(c.wanted, screen, c.margins), c.fitted) << c.wanted.x() << "," << c.wanted.y();
    // A screen offset from the origin, as a second monitor is.
    EXPECT_EQ(FitIntoScreen({0, 0, 500, 500}, QRect(1280, 0, 1024, 400)), QRect(1280, 0, 500, 400));
}

}  // namespace
