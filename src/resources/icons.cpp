// SPDX-License-Identifier: MIT

#include "resources/icons.h"

#include "resources/iconrenderings.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One picture in one or more designs, each drawn for a size in pixels (its height),
// rendered at build time at the sizes the program shows it at. A request is
// served by the largest design not above the size asked for, so that the 16 pixel
// design is not used where the 32 pixel one has room, and vice versa; by that
// design's rendering of the very size when there is one, otherwise by its nearest
// larger rendering scaled down (its largest scaled up, past them all).
class RenderedIconEngine : public QIconEngine {
public:
    explicit RenderedIconEngine(const QString& picture) : m_designs(std::make_shared<Designs>(picture)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const Design* design = Pick(size);
        if (!design || size.isEmpty())
            return {};
        return design->size.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return {};
        const QString key = QStringLiteral("%1x%2/%3").arg(actual.width()).arg(actual.height()).arg(int(mode));
        if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
            return *it;

        const IconRendering& rendering = Pick(size)->RenderingFor(actual);
        // Read where the pixels lie; the pixmap takes its own copy.
        QImage image(reinterpret_cast<const uchar*>(rendering.pixels), rendering.size.width(), rendering.size.height(),
                     rendering.size.width() * 4, QImage::Format_ARGB32_Premultiplied);
        if (image.size() != actual)
            image = image.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPixmap pm = QPixmap::fromImage(std::move(image));
        // Disabled and selected looks come from the style, as for any other icon.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        m_cache.insert(key, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device()->devicePixelRatioF();
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        if (pm.isNull())
            return;
        pm.setDevicePixelRatio(dpr);
        const QSizeF shown = pm.deviceIndependentSize();
        painter->drawPixmap(
            QPointF(rect.x() + (rect.width() - shown.width()) / 2, rect.y() + (rect.height() - shown.height()) / 2),
            pm);
    }

    QIconEngine* clone() const override { return new RenderedIconEngine(*this); }

    QString key() const override { return QStringLiteral("TekimoRenderedIconEngine"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const Design& design : m_designs->Loaded())
            sizes.append(design.size);
        return sizes;
    }

    // Asked as the icon is set: the program's own files are not looked at for it.
    bool isNull() override { return m_designs->Empty(); }

private:
    struct Design {
        QSize size;                                    // what it is drawn for
        std::vector<const IconRendering*> renderings;  // smallest first

        const IconRendering& RenderingFor(const QSize& actual) const
        {
            for (const IconRendering* rendering : renderings) {
                if (rendering->size.width() >= actual.width() && rendering->size.height() >= actual.height())
                    return *rendering;
            }
            return *renderings.back();
        }
    };

    const Design* Pick(const QSize& size) const
    {
        const Design* best = nullptr;
        for (const Design& design : m_designs->Loaded()) {  // smallest first
            if (!best || design.size.height() <= size.height())
                best = &design;
        }
        return best;
    }

    // The renderings are gathered at the first use: a window's icon may never be drawn.
    class Designs {
    public:
        explicit Designs(QString picture) : m_picture(std::move(picture)) {}

        const std::vector<Design>& Loaded()
        {
            if (m_picture.isEmpty())
                return m_designs;
            for (int i = 0; i < kIconRenderingCount; ++i) {
                const IconRendering& rendering = kIconRenderings[i];
                if (m_picture != QLatin1String(rendering.picture))
                    continue;
                auto design = std::find_if(m_designs.begin(), m_designs.end(),
                                           [&](const Design& d) { return d.size == rendering.design; });
                if (design == m_designs.end())
                    design = m_designs.insert(m_designs.end(), Design{rendering.design, {}});
                design->renderings.push_back(&rendering);
            }
            m_picture.clear();
            for (Design& design : m_designs) {
                std::sort(
                    design.renderings.begin(), design.renderings.end(),
                    [](const IconRendering* a, const IconRendering* b) { return a->size.height() < b->size.height(); });
            }
            std::sort(m_designs.begin(), m_designs.end(),
                      [](const Design& a, const Design& b) { return a.size.height() < b.size.height(); });
            return m_designs;
        }

        bool Empty() const { return m_picture.isEmpty() && m_designs.empty(); }

    private:
        QString m_picture;  // until its renderings are gathered
        std::vector<Design> m_designs;
    };

    // Shared between clones; each keeps its own pixmaps.
    std::shared_ptr<Designs> m_designs;
    QHash<QString, QPixmap> m_cache;
};

QIcon MakeIcon(const QString& picture)
{
    return QIcon(new RenderedIconEngine(picture));
}

const QString kToolbarPictures[] = {
    QStringLiteral("open"),
    QStringLiteral("save"),
    QStringLiteral("japanese"),
    QStringLiteral("about"),
};

}  // namespace

QIcon ToolbarIcon(int image)
{
    if (image < 0 || image >= int(std::size(kToolbarPictures)))
        return {};
    return MakeIcon(kToolbarPictures[image]);
}

QIcon AppIcon()
{
    return MakeIcon(QStringLiteral("app"));
}

QIcon DocumentIcon()
{
    return MakeIcon(QStringLiteral("doc"));
}
