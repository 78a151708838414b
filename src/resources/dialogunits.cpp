// SPDX-License-Identifier: MIT

#include "resources/dialogunits.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>

// Picks the dialogs' font and turns template units into pixels by two bases, measured once from a
// font and at least 1.
QFont DialogFont()
{
    const QString face = QStringLiteral("IPAPGothic");
    QFont font = QFontDatabase::hasFamily(face) ? QFont(face) : QApplication::font();
    font.setPointSize(9);
    return font;
}

DialogUnits::DialogUnits(const QFont& font)
{
    // The average width of the 52 Latin letters, rounded to a whole pixel.
    const QFontMetrics fm(font);
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average: 338 pixels give 13, then 7.
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = std::max(1, fm.height());
}

int DialogUnits::x(int units) const
{
    // Adding half the divisor rounds to the nearest: 7 units at base 6 are 44 / 4 = 11.
    return (units * m_baseX + 2) / 4;
}

int DialogUnits::y(int units) const
{
    return (units * m_baseY + 4) / 8;
}

QSize DialogUnits::size(int width, int height) const
{
    return {x(width), y(height)};
}

QRect DialogUnits::rect(int left, int top, int width, int height) const
{
    return {QPoint(x(left), y(top)), size(width, height)};
}
