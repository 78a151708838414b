// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>

// The program's pictures, drawn as SVG and rendered at build time at every size the
// program shows them at, so that they stay sharp at 1x and on high-density
// screens alike while the program itself renders no SVG.

// Toolbar image `image` of MainToolbar (0 open, 1 save, 2 Japanese subtitles,
// 3 about), a 16 x 15 design; a null icon for any other index.
QIcon ToolbarIcon(int image);

// Icon 128, the main window's and the About box's: designs for 16 and 32 pixels.
QIcon AppIcon();

// Icon 129, the document's: designs for 16 and 32 pixels.
QIcon DocumentIcon();
