#pragma once
// What's-This help for a window: every widget whose dynamic property "WhatsThisHelpID" holds
// a number gets that popup text from the source; Shift+F1 enters What's-This mode, and the
// title bar offers the What's-This button where the window manager draws one.
// Call it once, before the window is first shown (changing window flags later hides it).
// With `popup`, a control's text goes to it (the system viewer's popup on Windows); Qt's own
// popup shows the text when `popup` answers false.

#include <functional>

class QString;
class QWidget;
class WhatsThisSource;

using WhatsThisPopup = std::function<bool(QWidget& control, const QString& text)>;

void InstallWhatsThis(QWidget& window, const WhatsThisSource& source,
                      WhatsThisPopup popup = WhatsThisPopup());
