#pragma once
// What's-This help for a window: every widget whose dynamic property "WhatsThisHelpID" holds
// a number gets that popup text from the source; Shift+F1 enters What's-This mode, and the
// title bar offers the What's-This button where the window manager draws one.
// Call it once, before the window is first shown (changing window flags later hides it).

class QWidget;
class WhatsThisSource;

void InstallWhatsThis(QWidget& window, const WhatsThisSource& source);
