// Process-wide settings of the GUI: Qt's own dialogs in Hungarian, and a font that shows the
// Hungarian letters and fits the designed sizes.
#pragma once

class QApplication;
class QTranslator;

// Loads qtbase_hu from Qt's translations folder into `translator` and installs it. False when
// the translation is not installed (Qt's dialogs then stay English).
bool InstallHungarianTranslation(QApplication& app, QTranslator& translator);
void ApplyProgramFont(QApplication& app);
