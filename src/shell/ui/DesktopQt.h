#pragma once
// The desktop's handlers through Qt: addresses go to QDesktopServices (on
// Linux the desktop's URL handler, started with the address as its one
// argument), Windows programs of the Wine prefix start through wine.

#include "shell/Desktop.h"

class DesktopQt : public Desktop {
public:
    bool openUrl(const QUrl& url) override;
    bool hasHandlerFor(const QString& mimeType) override;
    bool startProgram(const QString& nativePath) override;
};
