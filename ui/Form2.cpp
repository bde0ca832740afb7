#include "Form2.h"

#include "ColumnSelection.h"
#include "EnterPressesButton.h"
#include "FactorColumns.h"
#include "PlainText.h"
#include "Twips.h"
#include "UserDialogs.h"
#include "ui_Form2.h"

#include <QPushButton>

Form2::Form2(StaHandle dataFileHandle, std::int16_t factorCount, UserDialogs& dialogs,
             QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::Form2>())
    , handle_(dataFileHandle)
    , factorCount_(factorCount)
    , dialogs_(dialogs) {
    ui_->setupUi(this);
    // No control box: the dialog is left through its two buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ApplyTwipsGeometry(*this);
    setFixedSize(size());
    connect(ui_->Command1, &QPushButton::clicked, this, &Form2::OnOkClicked);
    connect(ui_->Command2, &QPushButton::clicked, this, &Form2::OnCancelClicked);
    InstallEnterPressesButtons(*this);
    Load();
}

Form2::~Form2() = default;

void Form2::Load() {
    // A file may hold 32,767 variables: the count runs in a wider type than the numbers.
    const int n = StaGetNVars(handle_);
    QStringList items;
    items.reserve(std::max(n, 0));
    std::vector<QString> names;
    for (int v = 1; v <= n; ++v) {
        // A name that cannot be read shows as empty.
        names.push_back(QString::fromStdString(
            StaVariableName(handle_, static_cast<std::int16_t>(v)).value_or(std::string())));
        items.append(VariableItemText(v, names.back()));
    }
    // One insertion, and items of one height (set in the form), keep the dialog quick for
    // many variables; a name cut in the middle to fit is read whole in its tooltip.
    ui_->List1->addItems(items);
    for (int i = 0; i < ui_->List1->count(); ++i) {
        QListWidgetItem* item = ui_->List1->item(i);
        item->setToolTip(PlainTextToolTip(item->text()));
    }
    // The factors' own names (x1..xn) pre-select their columns.
    if (const auto byName = FactorColumnsByName(names, factorCount_)) {
        for (const std::int64_t variable : byName->Variables) {
            ui_->List1->item(static_cast<int>(variable - 1))->setSelected(true);
        }
        ui_->List1->scrollToItem(ui_->List1->item(static_cast<int>(byName->Variables.front() - 1)));
    }
    ui_->Label1->setText(QStringLiteral("Jelölje ki a faktorokat tartalmazó oszlopokat. A "
                                        "faktoroknak egymás utáni oszlopokban kell "
                                        "következniük."));
    ui_->Label1->adjustSize();
}

void Form2::OnOkClicked() {
    const auto selectedItems = ui_->List1->selectedItems();
    if (selectedItems.size() != factorCount_) {
        dialogs_.ShowMessage(QStringLiteral("A kijelölt oszlopok számának meg kell egyeznie a "
                                            "faktorok számával."),
                             QStringLiteral("Kijelölési hiba"), MessageIcon::Warning);
        return;
    }
    const std::int16_t n = StaGetNVars(handle_);
    std::vector<bool> selected(static_cast<std::size_t>(std::max<int>(n, 0)), false);
    for (int i = 0; i < ui_->List1->count() && i < n; ++i) {
        selected[static_cast<std::size_t>(i)] = ui_->List1->item(i)->isSelected();
    }
    const auto offset = FindFactorRun(selected, factorCount_);
    if (!offset) {
        dialogs_.ShowMessage(QStringLiteral("A faktorokat tartalmazó oszlopoknak egymás után "
                                            "kell következniük. Jelöljön ki %1 szomszédos "
                                            "oszlopot!")
                                 .arg(factorCount_),
                             QStringLiteral("Kijelölési hiba"), MessageIcon::Warning);
        return;
    }
    factorColumnOffset_ = *offset;
    accept();
}

void Form2::OnCancelClicked() {
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
    StaAbandonFile(handle_);
    factorColumnOffset_ = ColumnSelectionCancelled;
    QDialog::reject();
}

void Form2::reject() {
    OnCancelClicked();
}
