/*
 * Draws a shortened text while text() keeps the whole one. paintEvent asks DisplayedText for the
 * short form at each paint, so a new width or font needs no stored copy to be refreshed.
 */
#include "ElidedLabel.h"

#include "PlainText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QString ElidedLabel::DisplayedText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The tooltip is the whole path; shown as plain text, however it looks.
        const auto* help = static_cast<QHelpEvent*>(event);
        if (toolTip().isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), PlainTextToolTip(toolTip()), this, rect());
        }
        // Returning true ends the handling here; QLabel would otherwise show the tooltip its own
        // way.
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    // QFrame's painting is called, not QLabel's, which would also draw the full text.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), DisplayedText(), foregroundRole());
}
