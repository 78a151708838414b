// SPDX-License-Identifier: MIT

#include "resources/icons.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

// Outside any namespace: the macro declares the initializer where it stands.
static void InitIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

QImage Render(QSvgRenderer& renderer, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

// Share of the pixels that are fully opaque, and the number of distinct colours.
struct Coverage {
    double opaque = 0;
    int colours = 0;
};

Coverage Measure(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            opaque += qAlpha(p) == 255;
            colours.insert(p);
        }
    }
    return {double(opaque) / (argb.width() * argb.height()), int(colours.size())};
}

QStringList SvgFiles()
{
    InitIcons();
    QStringList files;
    for (const QString& name : QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")}))
        files << QStringLiteral(":/icons/") + name;
    return files;
}

TEST(Icons, EverySvgLoadsAndDrawsAPictureAt1xAnd2x)
{
    const QStringList files = SvgFiles();
    EXPECT_EQ(files.size(), 8);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QSvgRenderer renderer(file);
        ASSERT_TRUE(renderer.isValid());
        const QSize design = renderer.defaultSize();
        EXPECT_TRUE(design == QSize(16, 15) || design == QSize(16, 16) || design == QSize(32, 32));
        for (int scale : {1, 2}) {
            const Coverage c = Measure(Render(renderer, design * scale));
            // A real picture: a good part of the cell painted, in more than a flat colour or two.
            EXPECT_GT(c.opaque, 0.15) << scale;
            EXPECT_GE(c.colours, 5) << scale;
        }
    }
}

TEST(Icons, ToolbarImagesKeepTheirShapeAtEverySize)
{
    for (int image = 0; image < 4; ++image) {
        SCOPED_TRACE(image);
        const QIcon icon = ToolbarIcon(image);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.actualSize(QSize(16, 16)), QSize(16, 15));
        const QPixmap one = icon.pixmap(QSize(16, 15), 1.0);
        EXPECT_EQ(one.size(), QSize(16, 15));
        EXPECT_GT(Measure(one.toImage()).opaque, 0.15);
        // On a screen of twice the density: drawn afresh at 32 x 30, not scaled up.
        const QPixmap two = icon.pixmap(QSize(16, 15), 2.0);
        EXPECT_EQ(two.size(), QSize(32, 30));
        EXPECT_GT(Measure(two.toImage()).colours, Measure(one.toImage()).colours);
    }
    EXPECT_TRUE(ToolbarIcon(-1).isNull());
    EXPECT_TRUE(ToolbarIcon(4).isNull());
}

TEST(Icons, SmallAndLargeDesignsServeTheirSizes)
{
    InitIcons();
    const struct {
        QIcon icon;
        const char* small;
        const char* large;
    } cases[] = {
        {AppIcon(), ":/icons/app-16.svg", ":/icons/app-32.svg"},
        {DocumentIcon(), ":/icons/doc-16.svg", ":/icons/doc-32.svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.small);
        QSvgRenderer small(QString::fromLatin1(c.small));
        QSvgRenderer large(QString::fromLatin1(c.large));
        const QImage at16 = c.icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage at32 = c.icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(at16, Render(small, QSize(16, 16)));
        EXPECT_EQ(at32, Render(large, QSize(32, 32)));
        // 24 pixels is still the small design's, scaled; 64 the large one's.
        EXPECT_EQ(c.icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  Render(small, QSize(24, 24)));
        EXPECT_EQ(c.icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  Render(large, QSize(64, 64)));
    }
}

TEST(Icons, DisabledLookDiffersFromNormal)
{
    const QIcon icon = ToolbarIcon(1);
    const QImage normal = icon.pixmap(QSize(16, 15), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(16, 15), QIcon::Disabled).toImage();
    ASSERT_EQ(disabled.size(), normal.size());
    EXPECT_NE(disabled, normal);
}

}  // namespace
