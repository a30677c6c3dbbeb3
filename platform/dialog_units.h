// Dialog units: template positions scale with the dialog font as Windows scales them.
#pragma once

#include <QFont>
#include <QRect>

namespace zelk {

struct DialogBaseUnits {
    int X = 0;  // average character width in pixels
    int Y = 0;  // character height in pixels
};

// Base units of a font: the average width of the 52 Latin letters, rounded, and the height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle in dialog units to pixels: x and width by X / 4, y and height by Y / 8, rounded.
QRect DialogUnitsToPixels(const DialogBaseUnits& base, int x, int y, int width, int height);

// The template font: 宋体 at its point size, named by the installed CJK font that start-up maps
// it to (InstallFontSubstitutions must have run).
QFont TemplateFont(const char* name, int pointSize);

// At start-up: 宋体 and SimSun name fonts a Linux desktop does not have; map them to installed
// Chinese fonts.
void InstallFontSubstitutions();

}  // namespace zelk
