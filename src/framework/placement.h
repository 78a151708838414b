// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>

#include <cstdint>
#include <optional>

class QWidget;

inline constexpr uint32_t SW_SHOWNORMAL = 1;
inline constexpr uint32_t SW_SHOWMINIMIZED = 2;
inline constexpr uint32_t SW_SHOWMAXIMIZED = 3;
inline constexpr uint32_t WPF_RESTORETOMAXIMIZED = 0x0002;

// A window's placement as the 44-byte record kept under "Settings"/"Window":
// length, flags, show command, minimized and maximized positions, normal rectangle,
// each a little-endian 32-bit number. The rectangle's right and bottom are exclusive.
struct WindowPlacement {
    static constexpr qsizetype kSize = 44;

    uint32_t length = kSize;
    uint32_t flags = 0;
    uint32_t showCmd = SW_SHOWNORMAL;
    int32_t minX = -1, minY = -1;
    int32_t maxX = -1, maxY = -1;
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    // Empty when the stored rectangle is inverted or wider than a QRect can hold.
    QRect NormalRect() const;

    QByteArray ToBytes() const;
    // A value of any other length than 44 bytes is no record at all.
    static std::optional<WindowPlacement> FromBytes(const QByteArray& bytes);

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The window's current placement: its normal geometry and whether it is minimized
// (which wins) or maximized.
WindowPlacement PlacementOf(const QWidget& window);

// For a window not shown yet: takes the normal rectangle as stored, with no test
// against the screen, and maximizes at the first show when the record says so.
// Any other show state leaves the window's own. An empty rectangle is no geometry
// at all and leaves the window's default size.
void ApplyPlacement(QWidget& window, const WindowPlacement& placement);

// A window's rectangle moved and, where it is larger, shrunk into available (a screen's
// available geometry): what is kept of wanted is its size where it fits, and its place
// as near as it can stay. margins: the frame's decorations around the rectangle, which
// must fit too.
QRect FitIntoScreen(const QRect& wanted, const QRect& available, const QMargins& margins = {});
// The same for a window not maximized, on the screen that holds its centre (else the
// primary screen), its frame included once it has one.
void FitWindowToScreen(QWidget& window);
