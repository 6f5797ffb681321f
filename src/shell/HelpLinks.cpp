/*
 * Opens the program's help: shipped pages under Help\Pages, a configured web page or mail address,
 * or a CHM file when a page is missing. Everything goes through open, so each false return comes
 * after the user was warned through Pac_Say, and a later failure inside the desktop warns through
 * the same callback.
 */
#include "shell/HelpLinks.h"

#include "shell/Desktop.h"
#include "shell/HelpAddresses.h"
#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "platform/WinPath.h"

#include <QFileInfo>

namespace {

// MIME type the desktop must handle before the compiled help file is offered in place of a missing
// page.
const QString kChmType = QStringLiteral("application/vnd.ms-htmlhelp");

// Opens the address; `failed` tells the user when it cannot be opened, at
// once or when the desktop's opener has given up.
bool open(const QUrl& url, const std::function<void()>& failed)
{
    Desktop* desktop = GetDesktop();
    // No desktop, an invalid URL or a refusal runs failed at once; otherwise failed goes to the
    // desktop, which may run it later.
    if (desktop && url.isValid() && desktop->openUrl(url, failed))
        return true;
    failed();
    return false;
}

// The page's location in Windows form for messages: with a program folder of /home/me/BC and only
// z: mapped to /, index.html reads Z:\home\me\BC\Help\Pages\index.html.
QString pageWindowsPath(const QString& page)
{
    return platform::shownPath(ProgramFolder() + QStringLiteral("\\Help\\Pages\\") + page);
}

// Why a shipped page did not open, as the user is told.
void sayPageNotOpened(const QString& page)
{
    const QString path = pageWindowsPath(page);
    // Tested on the case-matched native path, so a page spelled in another case still counts as
    // present.
    if (!QFileInfo(HelpPagePath(page)).isFile())
        Pac_Say(QStringLiteral("The Help page %1 is missing!!!  Please install the Full version of Vantrel!").arg(path),
                QStringLiteral("Warning"));
    else
        Pac_Say(QStringLiteral("Vantrel could not open the Help page %1!!!  No program is set up to show web pages "
                               "here: please open it with your web browser.")
                    .arg(path),
                QStringLiteral("Warning"));
}

}  // namespace

QString HelpPagePath(const QString& page)
{
    return platform::nativePath(ProgramFolder() + QStringLiteral("\\Help\\Pages\\") + page);
}

QString HelpPagesIndex() { return HelpPagePath(QStringLiteral("index.html")); }

QUrl HelpWebPage()
{
    const QString address = QStringLiteral(VANTREL_HELP_WEB_PAGE);
    // An empty configured address falls back to the local index; StrictMode turns a malformed
    // address into an invalid URL, which open reports without trying.
    return address.isEmpty() ? QUrl::fromLocalFile(HelpPagesIndex()) : QUrl(address, QUrl::StrictMode);
}

QString HelpMailAddress() { return QStringLiteral(VANTREL_HELP_MAIL); }

bool OpenWebPage()
{
    const QUrl page = HelpWebPage();
    if (page.isLocalFile()) {
        const auto notOpened = [] { sayPageNotOpened(QStringLiteral("index.html")); };
        if (!QFileInfo(page.toLocalFile()).isFile()) {
            notOpened();
            return false;
        }
        return open(page, notOpened);
    }
    return open(page, [page] {
        Pac_Say(QStringLiteral("Vantrel could not open %1!!!  No web browser is set up here: please open the address "
                               "with your web browser.")
                    .arg(page.toDisplayString()),
                QStringLiteral("Warning"));
    });
}

bool OpenMailLink()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(HelpMailAddress());
    return open(mail, [] {
        Pac_Say(QStringLiteral("Vantrel could not start a mail program for %1!!!  Please write to that address with "
                               "your mail program.")
                    .arg(HelpMailAddress()),
                QStringLiteral("Warning"));
    });
}

bool OpenHelpPage(const QString& page, const QString& chmFile)
{
    Desktop* desktop = GetDesktop();
    const QString path = HelpPagePath(page);
    const auto notOpened = [page] { sayPageNotOpened(page); };
    if (QFileInfo(path).isFile())
        return open(QUrl::fromLocalFile(path), notOpened);
    // Without the pages the help file holds them all, from its first page.
    if (desktop && QFileInfo(chmFile).isFile() && desktop->hasHandlerFor(kChmType))
        return open(QUrl::fromLocalFile(chmFile), notOpened);
    notOpened();
    return false;
}
