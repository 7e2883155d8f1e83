#pragma once
// The program's own look: its window icon and the palette of its windows.
#include <QColor>
#include <QIcon>
#include <QPalette>

// The program's icon (drawn, so no image file is needed beside the program).
QIcon programIcon();

// `base` with `window` as the window colour, and disabled texts
// that stay plainly visible on it (grey with a light emboss, as the classic
// desktop draws them) instead of fading into the background.
QPalette windowPalette(QPalette base, const QColor& window);
