/*
 * Makes Enter click buttons through one event filter shared by the buttons found under a root
 * widget. The filter is the root's child and is deleted with it.
 */
#include "EnterPressesButton.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

class EnterPressesButton final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The unchecked cast relies on InstallEnterPressesButtons attaching the filter to buttons
        // only.
        auto* button = static_cast<QAbstractButton*>(watched);
        // The keypad's Enter carries KeypadModifier, so that one is ignored; with Ctrl or Shift
        // the key goes its usual way.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) || !button->isEnabled()) {
            return QObject::eventFilter(watched, event);
        }
        // Holding the key down clicks once, and the repeats are swallowed.
        if (!key->isAutoRepeat()) {
            button->click();
        }
        return true;
    }
};

} // namespace

void InstallEnterPressesButtons(QWidget& root) {
    auto* filter = new EnterPressesButton(&root);
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) {
            button->installEventFilter(filter);
        }
    }
}
