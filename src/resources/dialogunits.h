// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// The font of the program's dialog templates: the Japanese proportional gothic at
// 9 points, or the default family at 9 points where that face is not installed.
QFont DialogFont();

// Dialog template units in pixels for a font, as dialog templates are laid out: a
// horizontal unit is a quarter of the font's average character width, a vertical
// unit an eighth of its height, so that a layout grows with its font.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const;
    int y(int units) const;
    QSize size(int width, int height) const;
    QRect rect(int left, int top, int width, int height) const;

private:
    int m_baseX = 0;  // average character width, pixels
    int m_baseY = 0;  // character height, pixels
};
