/*
 * Gives the cells outside one editable column a background taken from the style option's palette.
 * The colour is worked out anew each time a cell's style is prepared, so it follows a palette
 * change.
 */
#include "ReadOnlyCellLook.h"

#include <QPalette>

ReadOnlyCellLook::ReadOnlyCellLook(int editableColumn, QObject* parent)
    : QStyledItemDelegate(parent)
    , editableColumn_(editableColumn) {}

QColor ReadOnlyCellLook::ReadOnlyBackground(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    for (const QColor& candidate : {palette.color(QPalette::Disabled, QPalette::Base),
                                    palette.color(QPalette::Active, QPalette::AlternateBase),
                                    palette.color(QPalette::Active, QPalette::Window)}) {
        if (candidate != base) {
            return candidate;
        }
    }
    return base;
}

void ReadOnlyCellLook::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    // The base call comes first because it sets backgroundBrush from the model's data and would
    // overwrite a brush set earlier.
    QStyledItemDelegate::initStyleOption(option, index);
    // Row 0 is the fixed header row with a background of its own.
    if (index.row() >= 1 && index.column() != editableColumn_) {
        option->backgroundBrush = ReadOnlyBackground(option->palette);
    }
}
