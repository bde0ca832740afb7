#include "WhatsThisInstaller.h"

#include "PlainText.h"
#include "WhatsThisSource.h"

#include <QAction>
#include <QWhatsThis>
#include <QWidget>

namespace {
void SetText(QWidget& widget, const WhatsThisSource& source) {
    bool ok = false;
    const int number = widget.property("WhatsThisHelpID").toInt(&ok);
    if (!ok)
        return;
    const QString text = source.Text(number);
    // The popup file is plain text: shown literally, never read as markup.
    if (!text.isEmpty())
        widget.setWhatsThis(PlainTextAsRichText(text));
}
} // namespace

void InstallWhatsThis(QWidget& window, const WhatsThisSource& source) {
    SetText(window, source);
    for (QWidget* child : window.findChildren<QWidget*>())
        SetText(*child, source);

    QAction* action = QWhatsThis::createAction(&window);
    action->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);

    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    if (shown)
        window.show();
}
