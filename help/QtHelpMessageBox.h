#pragma once
// The help class's boxes as Qt message boxes without an owner window.

#include "HelpPlatform.h"

class QtHelpMessageBox final : public HelpMessageBox {
public:
    void Show(const QString& text, const QString& caption, HelpBoxIcon icon) override;
};
