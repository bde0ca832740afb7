// A plain filled rectangle with a one-pixel border: the progress track and fill.
#pragma once

#include <QColor>
#include <QWidget>

class FilledRectangle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    // Fill with the palette's button face instead of fillColor.
    Q_PROPERTY(bool fillsWithButtonFace READ fillsWithButtonFace WRITE setFillsWithButtonFace)

public:
    explicit FilledRectangle(QWidget* parent = nullptr);

    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& color);
    QColor borderColor() const { return border_; }
    void setBorderColor(const QColor& color);
    bool fillsWithButtonFace() const { return buttonFace_; }
    void setFillsWithButtonFace(bool on);

    // The colour actually painted inside the border.
    QColor PaintedFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::black;
    QColor border_ = Qt::black;
    bool buttonFace_ = false;
};
