// Colours for a help page's stylesheet taken from the viewer's palette. The manual's own
// stylesheet is written for a light page; these rules, read after it, give every coloured
// element both its text and its background colour from the palette, so that a page stays
// readable under a dark palette too.
#pragma once

#include <QString>

class QPalette;

QString PaletteStyleSheet(const QPalette& palette);
