// The factor table's look: the cells a user cannot edit are drawn on the palette's read-only
// background, so that the value column alone looks editable. The header row keeps its own
// button-face background.
#pragma once

#include <QBrush>
#include <QStyledItemDelegate>

class QPalette;

class ReadOnlyCellLook final : public QStyledItemDelegate {
    Q_OBJECT

public:
    ReadOnlyCellLook(int editableColumn, QObject* parent);

    // The palette's disabled base where it differs from the editable base, else its alternate
    // base, else the window colour: always a colour of the current palette, light or dark.
    static QColor ReadOnlyBackground(const QPalette& palette);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int editableColumn_;
};
