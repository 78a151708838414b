// SPDX-License-Identifier: MIT
// The style whose toolbar extension arrows and dock buttons load late draws the base style's own.

#include <QIcon>
#include <QImage>
#include <QStyleOption>

#include <gtest/gtest.h>

#include "app/lazyiconstyle.h"

namespace {

// Compares the icons a wrapping style hands out with those of the base style it wraps, by drawing
// both into images and comparing the pixels. Arrow and button kinds are asked for in both layout
// directions and drawn at three sizes, so a wrong direction, size list or drawing shows up as a
// failed comparison.
QImage Picture(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage();
}

TEST(LazyIconStyle, ExtensionArrowsAndDockButtonsAreTheBaseStylesInEitherDirectionAndOtherIconsPassThrough)
{
    CLazyIconStyle style(QStringLiteral("Fusion"));
    const QStyle* base = style.baseStyle();
    ASSERT_TRUE(base);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarNormalButton, QStyle::SP_DockWidgetCloseButton}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(testing::Message() << "arrow " << which << " direction " << direction);
            QStyleOption option;
            option.direction = direction;
            const QIcon lazy = style.standardIcon(which, &option);
            const QIcon own = base->standardIcon(which, &option);
            // Two null icons would also agree in sizes and pictures, so this keeps the comparisons
            // below from passing on nothing.
            EXPECT_FALSE(lazy.isNull());
            EXPECT_EQ(lazy.availableSizes(), own.availableSizes());
            for (const int size : {8, 16, 32})
                EXPECT_EQ(Picture(lazy, size), Picture(own, size)) << size;
        }
    }
    // The direction is the request's: the horizontal arrow points the other way right to left.
    QStyleOption rtl;
    rtl.direction = Qt::RightToLeft;
    // The loop above would still pass if both styles ignored the direction; this shows that it
    // changes the picture.
    EXPECT_NE(Picture(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rtl), 16),
              Picture(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16));

    EXPECT_EQ(Picture(style.standardIcon(QStyle::SP_MessageBoxWarning), 32),
              Picture(base->standardIcon(QStyle::SP_MessageBoxWarning), 32));
}

}  // namespace
