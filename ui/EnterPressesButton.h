// Enter (either key) on a focused push or tool button presses it, as Space does, in the main
// window and in dialogs alike.
#pragma once

class QWidget;

// Covers every push and tool button inside `root` at the time of the call.
void InstallEnterPressesButtons(QWidget& root);
