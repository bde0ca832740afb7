/*
 * Gives a window and its child widgets their What's-This texts and the means to ask for them.
 * SetText looks up each widget's number in the source. When a popup function is given, one
 * PopupFilter serves all these widgets and offers it the plain text before Qt handles the event.
 */
#include "WhatsThisInstaller.h"

#include "PlainText.h"
#include "WhatsThisSource.h"

#include <QAction>
#include <QEvent>
#include <QHash>
#include <QWhatsThis>
#include <QWidget>

namespace {
// Hands a clicked control's plain text to the popup before Qt shows its own.
class PopupFilter final : public QObject {
public:
    PopupFilter(QObject* parent, WhatsThisPopup popup)
        : QObject(parent)
        , popup_(std::move(popup)) {}

    void Add(QWidget& control, const QString& text) {
        texts_.insert(&control, text);
        control.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WhatsThis)
            return false;
        auto* control = qobject_cast<QWidget*>(watched);
        const auto text = texts_.constFind(watched);
        // False passes the event on, so Qt shows the text set with setWhatsThis.
        if (control == nullptr || text == texts_.cend() || !popup_(*control, *text))
            return false;
        // Leaving What's-This mode as Qt's own popup would.
        QWhatsThis::leaveWhatsThisMode();
        return true;
    }

private:
    WhatsThisPopup popup_;
    QHash<QObject*, QString> texts_;
};

void SetText(QWidget& widget, const WhatsThisSource& source, PopupFilter* filter) {
    bool ok = false;
    const int number = widget.property("WhatsThisHelpID").toInt(&ok);
    // A widget without the property, or with one that is no number, is left as it is.
    if (!ok)
        return;
    const QString text = source.Text(number);
    if (text.isEmpty())
        return;
    // The popup file is plain text: shown literally, never read as markup.
    widget.setWhatsThis(PlainTextAsRichText(text));
    if (filter != nullptr)
        filter->Add(widget, text);
}
} // namespace

void InstallWhatsThis(QWidget& window, const WhatsThisSource& source, WhatsThisPopup popup) {
    // The window owns the filter as its parent and deletes it.
    PopupFilter* filter = popup ? new PopupFilter(&window, std::move(popup)) : nullptr;
    SetText(window, source, filter);
    // The search is recursive, but widgets added to the window later get no text.
    for (QWidget* child : window.findChildren<QWidget*>())
        SetText(*child, source, filter);

    QAction* action = QWhatsThis::createAction(&window);
    action->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);

    // Read before the flag changes, because that change hides a visible window.
    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    if (shown)
        window.show();
}
