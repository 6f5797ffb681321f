#pragma once
// The standard modal message boxes, over QMessageBox. Texts are shown as they
// are (file names and texts from packages are never read as markup).

#include "core/AppHooks.h"

class MessageBoxesQt : public MessageBoxes {
public:
    void show(const QString& text, const QString& title, Icon icon) override;
};
