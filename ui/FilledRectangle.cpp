/*
 * Paints the border colour over the whole area and then the fill over all but the outermost pixel;
 * each setter requests a repaint.
 */
#include "FilledRectangle.h"

#include <QPainter>

FilledRectangle::FilledRectangle(QWidget* parent)
    : QWidget(parent) {}

void FilledRectangle::setFillColor(const QColor& color) {
    fill_ = color;
    update();
}

void FilledRectangle::setBorderColor(const QColor& color) {
    border_ = color;
    update();
}

void FilledRectangle::setFillsWithButtonFace(bool on) {
    buttonFace_ = on;
    update();
}

QColor FilledRectangle::PaintedFill() const {
    return buttonFace_ ? palette().color(QPalette::Button) : fill_;
}

void FilledRectangle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), border_);
    // A 10 x 10 widget gets an 8 x 8 fill.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), PaintedFill());
}
