#pragma once
// The desktop's handlers: on Linux an address goes to the desktop's opener
// ("xdg-open"), started with the address as its one argument and watched
// until it ends, as it fails only once it has looked for a program (a web
// browser) and found none; on Windows, and where there is no opener, to
// QDesktopServices. Windows programs of the Wine prefix start through wine.

#include "shell/Desktop.h"

class DesktopQt : public Desktop {
public:
    // `opener`: the program that opens an address; empty: "xdg-open" as the
    // search path finds it when an address is opened.
    explicit DesktopQt(QString opener = QString()) : m_opener(std::move(opener)) {}

    bool openUrl(const QUrl& url, std::function<void()> failed) override;
    bool hasHandlerFor(const QString& mimeType) override;
    bool startProgram(const QString& nativePath) override;

private:
    QString m_opener;
};
