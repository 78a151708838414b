// SPDX-License-Identifier: MIT

#pragma once

#include <QProxyStyle>

// The style in use, but for the toolbars' extension arrows and the docks' title-bar
// buttons, which it gives as icons that load their pictures only when first drawn or
// measured. Every toolbar and dock asks for them as it is made, and the first picture
// read from a file makes Qt load every image format plugin there is; an arrow shows
// only when a toolbar runs out of room, a button only on a dock shown, which at the
// start they seldom are.
class CLazyIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
