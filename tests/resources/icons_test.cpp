// SPDX-License-Identifier: MIT

#include "resources/icons.h"

#include "resources/iconrenderings.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

// A design as the build renders it, straight from its SVG source.
QImage Render(const QString& design, const QSize& size)
{
    // The macro is a string literal that the compiler joins with the "/" after it, so the build
    // has to define it as a quoted directory path.
    QSvgRenderer renderer(QStringLiteral(TEKIMO_ICON_DESIGNS "/") + design);
    EXPECT_TRUE(renderer.isValid()) << design.toStdString();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, the parts the design leaves bare
    // would differ at random and break the exact comparisons.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The design is stretched over the whole target, so a size such as 20 x 19 is filled to its
    // edges although 16 x 15 does not scale to it exactly.
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

QImage Premultiplied(const QPixmap& pixmap)
{
    // Images of different formats compare as unequal, so the pixmap is brought to the format that
    // Render() draws in.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Share of the pixels that are fully opaque, and the number of distinct colours.
struct Coverage {
    double opaque = 0;
    int colours = 0;
};

Coverage Measure(const QImage& image)
{
    // One known format for whatever image comes in, with colours not multiplied by their alpha.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            opaque += qAlpha(p) == 255;
            // The alpha is part of the value: one colour at two opacities counts twice, so
            // smoothed edges raise the number, and a fully transparent background adds one.
            colours.insert(p);
        }
    }
    // For example, 60 opaque pixels in a 16 x 15 image give 60 / 240 = 0.25. The image must not be
    // empty, or this divides zero by zero.
    return {double(opaque) / (argb.width() * argb.height()), int(colours.size())};
}

TEST(Icons, EveryRenderingIsAPicture)
{
    QSet<QString> pictures;
    for (int i = 0; i < kIconRenderingCount; ++i) {
        const IconRendering& r = kIconRenderings[i];
        SCOPED_TRACE(r.picture);
        SCOPED_TRACE(r.size.height());
        pictures.insert(QString::fromLatin1(r.picture));
        // Holds when the rendering keeps the proportions of its design, up to rounding: 16 x 15
        // fitted into 20 x 19 gives a width of 19 * 16 / 15 = 20, whole pixels only, and so 20 x
        // 19 again.
        EXPECT_EQ(r.size, r.design.scaled(r.size, Qt::KeepAspectRatio));
        // This constructor wraps the pixels without copying them, so the table has to outlive the
        // image. The rows lie end to end, four bytes a pixel, with no padding.
        const QImage image(reinterpret_cast<const uchar*>(r.pixels), r.size.width(), r.size.height(),
                           r.size.width() * 4, QImage::Format_ARGB32_Premultiplied);
        // A real picture: a good part of the cell painted, in more than a flat colour or two.
        const Coverage c = Measure(image);
        EXPECT_GT(c.opaque, 0.15);
        EXPECT_GE(c.colours, 5);
    }
    EXPECT_EQ(pictures, (QSet<QString>{"open", "save", "japanese", "about", "app", "doc"}));
    // At least five sizes for each of the four toolbar pictures and seven for each of the other
    // two, 34 in all. More renderings may be added without touching this line.
    EXPECT_GE(kIconRenderingCount, 4 * 5 + 2 * 7);
}

TEST(Icons, ToolbarImagesAreTheirDesignAtEveryRatio)
{
    const char* const designs[] = {"open.svg", "save.svg", "japanese.svg", "about.svg"};
    for (int image = 0; image < 4; ++image) {
        SCOPED_TRACE(image);
        const QIcon icon = ToolbarIcon(image);
        ASSERT_FALSE(icon.isNull());
        // A square request gives back the design's own proportions, not a picture stretched to 16
        // x 16.
        EXPECT_EQ(icon.actualSize(QSize(16, 16)), QSize(16, 15));
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(ratio);
            const QPixmap pixmap = icon.pixmap(QSize(16, 15), ratio);
            ASSERT_FALSE(pixmap.isNull());
            // Both sides round alike: at 1.25 the height is 15 * 1.25 = 18.75, which becomes 19,
            // so the pixmap is 20 x 19.
            EXPECT_EQ(pixmap.size(), QSize(16, 15) * ratio);
            // Drawn afresh at the device's own size, not scaled from another.
            EXPECT_EQ(Premultiplied(pixmap), Render(QString::fromLatin1(designs[image]), QSize(16, 15) * ratio));
        }
        // Simply doubling each pixel would leave the number of colours as it was, so a higher
        // count shows finer drawing at the double ratio.
        EXPECT_GT(Measure(icon.pixmap(QSize(16, 15), 2.0).toImage()).colours,
                  Measure(icon.pixmap(QSize(16, 15), 1.0).toImage()).colours);
    }
    // The valid images are 0 to 3. An index just outside gives a null icon.
    EXPECT_TRUE(ToolbarIcon(-1).isNull());
    EXPECT_TRUE(ToolbarIcon(4).isNull());
}

TEST(Icons, SmallAndLargeDesignsServeTheirSizes)
{
    const struct {
        QIcon icon;
        const char* name;
    } icons[] = {{AppIcon(), "app"}, {DocumentIcon(), "doc"}};
    // The largest design not above the size asked for, at the sizes rendered for it.
    const struct {
        int size;
        int design;
    } rendered[] = {{16, 16}, {20, 16}, {24, 16}, {32, 32}, {40, 32}, {48, 32}, {64, 32}, {96, 32}};
    // Between them: that design's nearest larger rendering scaled down, or its
    // largest scaled up.
    const struct {
        int size;
        int from;
    } between[] = {{36, 40}, {30, 24}, {8, 16}, {200, 96}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.name);
        for (const auto& c : rendered) {
            SCOPED_TRACE(c.size);
            EXPECT_EQ(
                Premultiplied(icon.icon.pixmap(c.size, c.size)),
                Render(QStringLiteral("%1-%2.svg").arg(QLatin1String(icon.name)).arg(c.design), QSize(c.size, c.size)));
        }
        // 36 uses the 32 design, whose next larger rendering is 40. 30 is still below 32, so it
        // uses the 16 design and enlarges its largest rendering, 24, instead of shrinking the 32.
        // 8 is below both designs and shrinks the 16, and 200 enlarges the 96.
        for (const auto& c : between) {
            SCOPED_TRACE(c.size);
            const QImage expected = Premultiplied(icon.icon.pixmap(c.from, c.from))
                                        .scaled(c.size, c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_EQ(Premultiplied(icon.icon.pixmap(c.size, c.size)), expected);
        }
        // The window asks for the designs' own sizes.
        EXPECT_EQ(icon.icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    }
}

TEST(Icons, DisabledLookComesFromTheStyle)
{
    const QIcon icon = ToolbarIcon(1);
    const QPixmap normal = icon.pixmap(QSize(16, 15), QIcon::Normal);
    const QPixmap disabled = icon.pixmap(QSize(16, 15), QIcon::Disabled);
    ASSERT_EQ(disabled.size(), normal.size());
    // Without this check, a style that left the picture unchanged would satisfy the comparison
    // below as well.
    EXPECT_NE(disabled.toImage(), normal.toImage());
    QStyleOption option;
    // The style may take colours from the palette in the option, so it gets the application's
    // palette.
    option.palette = QApplication::palette();
    EXPECT_EQ(disabled.toImage(),
              QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &option).toImage());
}

}  // namespace
