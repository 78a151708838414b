// SPDX-License-Identifier: MIT

#pragma once

#include <QProxyStyle>

// The style in use, but for the toolbars' extension arrows, which it gives as icons
// that load their pictures only when first drawn or measured. Every toolbar asks for
// one as it is made, and the first picture read from a file makes Qt load every
// image format plugin there is; the arrow itself shows only when a toolbar runs out
// of room, which at the start it seldom does.
class CLazyIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
