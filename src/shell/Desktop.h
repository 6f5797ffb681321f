#pragma once
// What the program asks of the desktop: opening an address with the program
// the desktop has for it, whether it has one for a kind of file, and starting
// a Windows program of the game's Wine prefix. The windows install the real
// one; tests install a recording one.

#include <QString>
#include <QUrl>

#include <functional>

class Desktop {
public:
    virtual ~Desktop() = default;
    // Hands the address, as it is, to the desktop's handler for its scheme:
    // one argument, never read by a shell. False when nothing could take it.
    // A handler that starts and then finds no program for the address (no
    // web browser) fails later: `failed` runs then, once.
    virtual bool openUrl(const QUrl& url, std::function<void()> failed) = 0;
    // Whether the desktop has a program set to open files of this MIME type.
    virtual bool hasHandlerFor(const QString& mimeType) = 0;
    // Starts a Windows program (its native path) in a normal window; false
    // when it could not be started.
    virtual bool startProgram(const QString& nativePath) = 0;
};

// Installs the desktop (nullptr: none; then nothing opens or starts).
void SetDesktop(Desktop* desktop);
Desktop* GetDesktop();
