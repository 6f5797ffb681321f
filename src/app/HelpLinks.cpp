/*
 * Builds the help addresses and opens them through the desktop object from GetDesktop. A missing
 * desktop, an invalid URL or a refusing handler ends quietly, except in OpenHelpFile, which
 * reports false.
 */
#include "app/HelpLinks.h"

#include "app/Desktop.h"
#include "app/HelpAddresses.h"
#include "app/LIB_Vantrel.h"
#include "platform/WinPath.h"

#include <QFileInfo>

namespace {

const QString kChmType = QStringLiteral("application/vnd.ms-htmlhelp");

bool open(const QUrl& url)
{
    Desktop* desktop = GetDesktop();
    return desktop && url.isValid() && desktop->openUrl(url);
}

}  // namespace

QString HelpPagesIndex() { return platform::nativePath(ProgramFolder() + QStringLiteral("\\Help\\Pages\\index.html")); }

QUrl HelpWebPage()
{
    const QString address = QStringLiteral(VANTREL_HELP_WEB_PAGE);
    // A non-empty address is parsed strictly; if that yields an invalid URL, open refuses it.
    return address.isEmpty() ? QUrl::fromLocalFile(HelpPagesIndex()) : QUrl(address, QUrl::StrictMode);
}

QString HelpMailAddress() { return QStringLiteral(VANTREL_HELP_MAIL); }

void OpenWebPage() { open(HelpWebPage()); }

void OpenMailLink()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(HelpMailAddress());
    open(mail);
}

bool OpenHelpFile(const QString& chmFile)
{
    Desktop* desktop = GetDesktop();
    if (!desktop)
        return false;
    // The CHM file is tried only when it exists and its type has a handler; otherwise, or if
    // opening fails, the HTML index is tried.
    if (QFileInfo(chmFile).isFile() && desktop->hasHandlerFor(kChmType)
        && desktop->openUrl(QUrl::fromLocalFile(chmFile)))
        return true;
    const QString pages = HelpPagesIndex();
    return QFileInfo(pages).isFile() && desktop->openUrl(QUrl::fromLocalFile(pages));
}
