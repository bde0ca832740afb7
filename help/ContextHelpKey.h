#pragma once
// F1: the manual at the topic of the control that has the focus. Controls carry their help
// context number in the property "HelpContextID"; a control without one takes its nearest
// container's.

#include <QtGlobal>

#include <functional>

class QWidget;

// The control's help context number, or its nearest container's; 0 when none has one.
qint32 HelpContextOf(const QWidget& control);

// F1 anywhere in `window` calls `open` with the help context number of the focused control
// (the window's own when no control has the focus).
void InstallContextHelpKey(QWidget& window, std::function<void(qint32)> open);
