// SPDX-License-Identifier: MIT

#include "resources/icons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

// The .qrc lives in a static library: nothing refers to its initializer, so the
// linker would drop it unless it is called by name.
static void InitIconResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

namespace {

// One picture in one or more designs, each drawn for a size in pixels (its height).
// A request is served by the largest design not above the size asked for, so that
// the 16 pixel design is not used where the 32 pixel one has room, and vice versa.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(const std::vector<QString>& files) : m_designs(std::make_shared<Designs>(files)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const QSvgRenderer* design = Pick(size);
        if (!design || size.isEmpty())
            return {};
        return design->defaultSize().scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return {};
        const QString key = QStringLiteral("%1x%2/%3").arg(actual.width()).arg(actual.height()).arg(int(mode));
        if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
            return *it;

        QImage image(actual, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            Pick(size)->render(&painter, QRectF(QPointF(0, 0), actual));
        }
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

    QIconEngine* clone() const override { return new SvgIconEngine(*this); }

    QString key() const override { return QStringLiteral("TekimoSvgIconEngine"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const auto& design : m_designs->Loaded())
            sizes.append(design->defaultSize());
        return sizes;
    }

    // Asked as the icon is set: the program's own files are not read for it.
    bool isNull() override { return m_designs->Empty(); }

private:
    QSvgRenderer* Pick(const QSize& size) const
    {
        QSvgRenderer* best = nullptr;
        for (const auto& design : m_designs->Loaded()) {  // smallest first
            if (!best || design->defaultSize().height() <= size.height())
                best = design.get();
        }
        return best;
    }

    // The files are read at the first use: a window's icon may never be drawn.
    class Designs {
    public:
        explicit Designs(std::vector<QString> files) : m_files(std::move(files)) {}

        const std::vector<std::unique_ptr<QSvgRenderer>>& Loaded()
        {
            if (m_files.empty())
                return m_renderers;
            for (const QString& file : m_files) {
                auto design = std::make_unique<QSvgRenderer>(file);
                if (design->isValid())
                    m_renderers.push_back(std::move(design));
            }
            m_files.clear();
            std::sort(m_renderers.begin(), m_renderers.end(), [](const auto& a, const auto& b) {
                return a->defaultSize().height() < b->defaultSize().height();
            });
            return m_renderers;
        }

        bool Empty() const { return m_files.empty() && m_renderers.empty(); }

    private:
        std::vector<QString> m_files;  // those not read yet
        std::vector<std::unique_ptr<QSvgRenderer>> m_renderers;
    };

    // Shared between clones; each keeps its own pixmaps.
    std::shared_ptr<Designs> m_designs;
    QHash<QString, QPixmap> m_cache;
};

QIcon MakeIcon(const std::vector<QString>& files)
{
    InitIconResources();
    return QIcon(new SvgIconEngine(files));
}

const QString kToolbarFiles[] = {
    QStringLiteral(":/icons/open.svg"),
    QStringLiteral(":/icons/save.svg"),
    QStringLiteral(":/icons/japanese.svg"),
    QStringLiteral(":/icons/about.svg"),
};

}  // namespace

QIcon ToolbarIcon(int image)
{
    if (image < 0 || image >= int(std::size(kToolbarFiles)))
        return {};
    return MakeIcon({kToolbarFiles[image]});
}

QIcon AppIcon()
{
    return MakeIcon({QStringLiteral(":/icons/app-16.svg"), QStringLiteral(":/icons/app-32.svg")});
}

QIcon DocumentIcon()
{
    return MakeIcon({QStringLiteral(":/icons/doc-16.svg"), QStringLiteral(":/icons/doc-32.svg")});
}
