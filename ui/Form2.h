// The column selection dialog: lists the variables of the open design file and turns the
// selected run of consecutive variables into the factor column offset. "Mégse" (or Esc)
// closes the file and leaves the cancel marker.
#pragma once

#include "StaFile.h"

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class Form2;
}
class UserDialogs;

inline constexpr std::int16_t ColumnSelectionCancelled = -9999;

class Form2 : public QDialog {
    Q_OBJECT

public:
    Form2(StaHandle dataFileHandle, std::int16_t factorCount, UserDialogs& dialogs,
          QWidget* parent = nullptr);
    ~Form2() override;

    // The chosen offset, or ColumnSelectionCancelled (the file is then closed).
    std::int16_t FactorColumnOffset() const { return factorColumnOffset_; }

    // Esc and "Mégse" end the same way.
    void reject() override;

private:
    void Load();
    void OnOkClicked();
    void OnCancelClicked();

    std::unique_ptr<Ui::Form2> ui_;
    StaHandle handle_;
    std::int16_t factorCount_;
    UserDialogs& dialogs_;
    std::int16_t factorColumnOffset_ = ColumnSelectionCancelled;
    bool cancelled_ = false;
};
