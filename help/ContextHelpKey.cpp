/*
 * Binds F1 in a window to a context number found by climbing from the focused control through its
 * parents.
 */
#include "ContextHelpKey.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

qint32 HelpContextOf(const QWidget& control) {
    for (const QWidget* w = &control; w != nullptr; w = w->parentWidget()) {
        bool ok = false;
        const qint32 number = w->property("HelpContextID").toInt(&ok);
        // An explicit 0 also ends the climb; only a missing or non-numeric property passes it on.
        if (ok)
            return number;
        // A dialog must not take the number of the window that owns it.
        if (w->isWindow())
            break;
    }
    return 0;
}

void InstallContextHelpKey(QWidget& window, std::function<void(qint32)> open) {
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, [&window, open = std::move(open)] {
        const QWidget* focused = QApplication::focusWidget();
        const bool inWindow = focused != nullptr && focused->window() == &window;
        open(HelpContextOf(inWindow ? *focused : window));
    });
    window.addAction(action);
}
