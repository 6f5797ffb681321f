#pragma once
// The Help box's two links and the help key. The addresses are set once, when
// the build is configured (see the README): by default the web link opens the
// help pages shipped in the program folder, and the mail link an address
// under example.org.

#include <QString>
#include <QUrl>

// The shipped help pages' first page: program folder & "\Help\Pages\index.html".
QString HelpPagesIndex();
// The web page: the configured address, or the shipped help pages.
QUrl HelpWebPage();
// The e-mail address, without "mailto:".
QString HelpMailAddress();

// Open the web page in the browser, and a new mail to the address, through
// the desktop's handlers. Nothing is reported when no handler takes them.
void OpenWebPage();
void OpenMailLink();

// The help key: the help file (native path) through the desktop's handler
// for CHM files; where no program handles them, the same pages as HTML in
// the browser. False when neither is there to open.
bool OpenHelpFile(const QString& chmFile);
