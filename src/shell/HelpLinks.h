#pragma once
// The Help box's two links and the help key. The addresses are set once, when
// the build is configured (see the README): by default the web link opens the
// help pages shipped in the program folder, and the mail link an address
// under example.org.

#include <QString>
#include <QUrl>

// A shipped help page (native path): program folder & "\Help\Pages\" & Page.
QString HelpPagePath(const QString& page);
// The shipped help pages' first page: program folder & "\Help\Pages\index.html".
QString HelpPagesIndex();
// The web page: the configured address, or the shipped help pages.
QUrl HelpWebPage();
// The e-mail address, without "mailto:".
QString HelpMailAddress();

// Open the web page in the browser, and a new mail to the address, through
// the desktop's handlers. When nothing takes them the user is told so, with
// the page's path in Windows form (or the address), and false is returned;
// when the handler gives up later (it found no browser), the user is told
// so then.
bool OpenWebPage();
bool OpenMailLink();

// The help key: the help page of the screen in use (a file of the shipped
// pages, "packager.html") in the browser; where the pages are not there, the
// help file (native path) through the desktop's program for CHM files. When
// neither opens, at once or when the desktop's handler gives up, the user is
// told so with the page's path in Windows form (false when it is at once).
bool OpenHelpPage(const QString& page, const QString& chmFile);
