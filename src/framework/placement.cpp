// SPDX-License-Identifier: MIT

#include "framework/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Turns a window's position and show state into a fixed-size byte record and back, and fits
// windows onto a screen. PlacementOf fills a record from a widget, ToBytes and FromBytes convert
// it field by field in the order Fields gives, and ApplyPlacement hands it to a window. Fitting is
// a separate step: FitWindowToScreen finds the screen and the frame's margins and leaves the
// arithmetic to FitIntoScreen.
constexpr std::size_t kFields = WindowPlacement::kSize / 4;

// The order here is the byte order of the record, so it must not change. A field left out would
// leave a null pointer at the end of the array, which both conversion loops would dereference.
std::array<uint32_t*, kFields> Fields(WindowPlacement& p)
{
    auto u = [](int32_t& v) { return reinterpret_cast<uint32_t*>(&v); };
    return {&p.length, &p.flags,  &p.showCmd, u(p.minX),  u(p.minY),  u(p.maxX),
            u(p.maxY), u(p.left), u(p.top),   u(p.right), u(p.bottom)};
}

}  // namespace

QRect WindowPlacement::NormalRect() const
{
    // The record may come from a damaged file: compute the size without overflow.
    const int64_t width = int64_t(right) - left;
    const int64_t height = int64_t(bottom) - top;
    // For example, left -2000000000 and right 2000000000 give a width of 4000000000, beyond an
    // int, and so an empty rectangle.
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    if (width <= 0 || height <= 0 || width > kMax || height > kMax)
        return {};
    return QRect(left, top, int(width), int(height));
}

QByteArray WindowPlacement::ToBytes() const
{
    // Fields hands out non-const pointers, which a const method cannot take from its own object.
    WindowPlacement copy = *this;
    QByteArray bytes(kSize, '\0');
    char* out = bytes.data();
    for (const uint32_t* field : Fields(copy)) {
        qToLittleEndian(*field, out);
        out += 4;
    }
    return bytes;
}

std::optional<WindowPlacement> WindowPlacement::FromBytes(const QByteArray& bytes)
{
    // The loop below reads 11 fields of 4 bytes with no further bounds check.
    if (bytes.size() != kSize)
        return std::nullopt;
    WindowPlacement p;
    const char* in = bytes.constData();
    for (uint32_t* field : Fields(p)) {
        *field = qFromLittleEndian<uint32_t>(in);
        in += 4;
    }
    return p;
}

WindowPlacement PlacementOf(const QWidget& window)
{
    WindowPlacement p;
    const QRect normal = window.normalGeometry().isEmpty() ? window.geometry() : window.normalGeometry();
    p.left = normal.x();
    p.top = normal.y();
    // Not QRect::right(), which is one less: x 100 and width 800 store 900, from which NormalRect
    // gets 800 back.
    p.right = normal.x() + normal.width();
    p.bottom = normal.y() + normal.height();
    const Qt::WindowStates state = window.windowState();
    if (state & Qt::WindowMinimized) {
        p.showCmd = SW_SHOWMINIMIZED;
        if (state & Qt::WindowMaximized)
            p.flags = WPF_RESTORETOMAXIMIZED;
    } else if (state & Qt::WindowMaximized) {
        p.showCmd = SW_SHOWMAXIMIZED;
    }
    return p;
}

QRect FitIntoScreen(const QRect& wanted, const QRect& available, const QMargins& margins)
{
    const QRect room = available.marginsRemoved(margins);
    if (room.isEmpty())
        return wanted;
    const int width = std::min(wanted.width(), room.width());
    const int height = std::min(wanted.height(), room.height());
    // The width is already cut to the room's, so the upper bound is never below the lower, as
    // std::clamp requires. With a room from 0 of width 1920, a window 800 wide wanted at 1500
    // lands at 1120.
    const int x = std::clamp(wanted.x(), room.left(), room.left() + room.width() - width);
    const int y = std::clamp(wanted.y(), room.top(), room.top() + room.height() - height);
    return {x, y, width, height};
}

void FitWindowToScreen(QWidget& window)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect geometry = window.geometry();
    // Null when the centre lies on no screen, say after a monitor was unplugged.
    QScreen* screen = QGuiApplication::screenAt(geometry.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    const QMargins margins(geometry.left() - frame.left(), geometry.top() - frame.top(),
                           frame.right() - geometry.right(), frame.bottom() - geometry.bottom());
    const QRect fitted = FitIntoScreen(geometry, screen->availableGeometry(), margins);
    if (fitted != geometry)
        window.setGeometry(fitted);
}

void ApplyPlacement(QWidget& window, const WindowPlacement& placement)
{
    const QRect normal = placement.NormalRect();
    if (!normal.isEmpty())
        window.setGeometry(normal);
    // Set after the geometry: the window keeps the geometry it has when it is
    // maximized as the one to return to.
    if (placement.showCmd == SW_SHOWMAXIMIZED)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
