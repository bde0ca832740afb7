// A one-line label for a path: the text stays whole (as caption and tooltip), but it is drawn
// elided in the middle when it is wider than the label, so that the file name stays visible.
// The text is always plain: a path may contain anything, markup included.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as it is drawn now.
    QString DisplayedText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
