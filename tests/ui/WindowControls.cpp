/*
 * Collects pointers to the window's controls by searching its children for an object name and a
 * type, and ends the process at the first one not found, so a caller never receives a null
 * pointer.
 */
#include "WindowControls.h"

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Control>
Control* Find(QWidget& window, const char* name) {
    Control* control = window.findChild<Control*>(QString::fromLatin1(name));
    // findChild also gives null when the name exists on a control of another type, so a changed
    // type stops the run here too.
    if (control == nullptr) {
        std::fprintf(stderr, "The window has no control %s\n", name);
        std::abort();
    }
    return control;
}

} // namespace

WindowControls ControlsOf(QWidget& window) {
    // The values are matched to the fields by position. Two neighbours of one type, such as Text1
    // and Text4, could be swapped without an error from the compiler.
    return WindowControls{
        Find<QRadioButton>(window, "Option1"),
        Find<QRadioButton>(window, "Option2"),
        Find<QGroupBox>(window, "Frame1"),
        Find<QGroupBox>(window, "Frame2"),
        Find<QGroupBox>(window, "Frame4"),
        Find<ElidedLabel>(window, "Label1"),
        Find<QLabel>(window, "Label2"),
        Find<ElidedLabel>(window, "Label3"),
        Find<QLabel>(window, "Label4"),
        Find<QLabel>(window, "Label5"),
        Find<QTableWidget>(window, "MSFlexGrid1"),
        Find<QLineEdit>(window, "Edit"),
        Find<QLineEdit>(window, "Text1"),
        Find<QLineEdit>(window, "Text4"),
        Find<QToolButton>(window, "Command1"),
        Find<QPushButton>(window, "Command2"),
        Find<QPushButton>(window, "Command3"),
        Find<QPushButton>(window, "Command4"),
        Find<QPushButton>(window, "Command5"),
        Find<QToolButton>(window, "Command6"),
        Find<FilledRectangle>(window, "Shape1"),
        Find<FilledRectangle>(window, "Shape2"),
    };
}
