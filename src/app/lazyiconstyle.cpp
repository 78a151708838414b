// SPDX-License-Identifier: MIT

#include "app/lazyiconstyle.h"

#include <QIcon>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace {

// The base style's icon, asked for at the first use of any of its answers with what
// the request carried (the option's direction picks the arrow's).
class LazyIconEngine : public QIconEngine {
public:
    // The option is copied because the caller's object may be gone by the time the icon is first
    // used. Only the QStyleOption part is kept, not the fields of a derived option.
    LazyIconEngine(const QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option, const QWidget* widget)
        : m_style(style), m_which(which), m_widget(widget)
    {
        if (option)
            m_option = *option;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The scale is passed on as the device pixel ratio, which QIcon takes before the mode and
        // state.
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("TekimoLazyIconEngine"); }
    // A copy made after the first use carries the loaded icon along; one made earlier asks the
    // style itself.
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }

private:
    // Asks the style once and keeps the answer, even a null icon. If the style has been destroyed
    // by then, the result is an empty icon.
    const QIcon& Icon()
    {
        if (!m_icon)
            m_icon = m_style ? m_style->standardIcon(m_which, m_option ? &*m_option : nullptr, m_widget) : QIcon();
        return *m_icon;
    }

    // The engine can outlive the style and the widget, so both are held by pointers that turn null
    // when their object is destroyed.
    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    std::optional<QStyleOption> m_option;
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

}  // namespace

QIcon CLazyIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    // The engine is given the base style, not this one: asking this style again would only produce
    // another lazy icon, without end. QIcon takes ownership of the engine. Without a base style
    // the request falls through to the ordinary path.
    if ((standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton ||
         standardIcon == SP_TitleBarCloseButton || standardIcon == SP_TitleBarNormalButton ||
         standardIcon == SP_DockWidgetCloseButton) &&
        baseStyle())
        return QIcon(new LazyIconEngine(baseStyle(), standardIcon, option, widget));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
