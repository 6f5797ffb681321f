#pragma once
// The start-up routine and its two helpers. InitProgram runs when the frame
// loads, again when Options saves its changes, and when the Game Tools screen
// fails while it loads.

#include <QString>

// What the start-up needs of the windows. The frame installs the real one;
// tests install a recording one.
class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    // Ends the program at once: no window's unload handling, nothing stored.
    virtual void endProgram() = 0;
    // Loads the assistant's window without showing it (it places itself),
    // when the assistant is on; while it is off the window waits until it
    // is needed. False when there is no such window to load.
    virtual bool loadAssistantWindow() = 0;
    // Shows the main menu as a child window (loading it when needed).
    virtual void showMainMenu() = 0;
    // Panel 1 of the frame's status bar.
    virtual void setStatusText(const QString& text) = 0;
    // The start-up's short form of opening Options: the main menu disabled,
    // its title "Options", the Options screen shown.
    virtual void openOptionsFromStartup() = 0;
    // The program's help file (native path), offered on the help key.
    virtual void setHelpFile(const QString& path) = 0;
};

// Installs the windows (nullptr: none; the window steps then do nothing).
void SetStartupWindows(StartupWindows* windows);
StartupWindows* GetStartupWindows();

// Never raises: every failing step is skipped.
void InitProgram();
// Readies the game's Foundation scripts to be replaced: clears the read-only
// mark of each .py and deletes its compiled .pyc. Never raises.
void PrepareFoundationInstall();
// Moves the plugins of the old "\scripts\Plugins\" layout into the current
// one. Raises (ErrorObject) the first failure to its caller.
void UpgradePluginFolders();
