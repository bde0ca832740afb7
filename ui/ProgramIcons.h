// The window's and the buttons' icons. They are drawn from SVG sources; a Qt without SVG
// support (the Windows build's) gets PNG renderings of the same sources, made by the build.
#pragma once

#include <QIcon>

// "computer" or "checkmark".
QIcon ProgramIcon(const char* name);
