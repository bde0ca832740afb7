/*
 * Starts Qt's What's-This mode; the window handle passed in is ignored.
 */
#include "QtWindowCommands.h"

#include <QWhatsThis>

void QtWindowCommands::EnterWhatsThisMode(HelpWindowHandle) {
    QWhatsThis::enterWhatsThisMode();
}
