// SPDX-License-Identifier: MIT

#pragma once

#include <QSize>
#include <QtGlobal>

// One picture's design rendered at one size at build time (tekimo_iconrender), as
// premultiplied ARGB32 pixels, row after row.
struct IconRendering {
    const char* picture;
    QSize design;  // the size the design is drawn for
    QSize size;
    const quint32* pixels;
};

extern const IconRendering kIconRenderings[];
extern const int kIconRenderingCount;
