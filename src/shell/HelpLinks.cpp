#include "shell/HelpLinks.h"

#include "shell/Desktop.h"
#include "shell/HelpAddresses.h"
#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "platform/WinPath.h"

#include <QFileInfo>

namespace {

const QString kChmType = QStringLiteral("application/vnd.ms-htmlhelp");

bool open(const QUrl& url)
{
    Desktop* desktop = GetDesktop();
    return desktop && url.isValid() && desktop->openUrl(url);
}

QString pageWindowsPath(const QString& page)
{
    return platform::shownPath(ProgramFolder() + QStringLiteral("\\Help\\Pages\\") + page);
}

// Why a shipped page did not open, as the user is told.
void sayPageNotOpened(const QString& page)
{
    const QString path = pageWindowsPath(page);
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
    return address.isEmpty() ? QUrl::fromLocalFile(HelpPagesIndex()) : QUrl(address, QUrl::StrictMode);
}

QString HelpMailAddress() { return QStringLiteral(VANTREL_HELP_MAIL); }

bool OpenWebPage()
{
    const QUrl page = HelpWebPage();
    if (page.isLocalFile()) {
        if (QFileInfo(page.toLocalFile()).isFile() && open(page))
            return true;
        sayPageNotOpened(QStringLiteral("index.html"));
        return false;
    }
    if (open(page))
        return true;
    Pac_Say(QStringLiteral("Vantrel could not open %1!!!  No web browser is set up here: please open the address "
                           "with your web browser.")
                .arg(page.toDisplayString()),
            QStringLiteral("Warning"));
    return false;
}

bool OpenMailLink()
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(HelpMailAddress());
    if (open(mail))
        return true;
    Pac_Say(QStringLiteral("Vantrel could not start a mail program for %1!!!  Please write to that address with "
                           "your mail program.")
                .arg(HelpMailAddress()),
            QStringLiteral("Warning"));
    return false;
}

bool OpenHelpPage(const QString& page, const QString& chmFile)
{
    Desktop* desktop = GetDesktop();
    const QString path = HelpPagePath(page);
    const bool shipped = QFileInfo(path).isFile();
    if (shipped && desktop && desktop->openUrl(QUrl::fromLocalFile(path)))
        return true;
    // Without the pages the help file holds them all, from its first page.
    if (!shipped && desktop && QFileInfo(chmFile).isFile() && desktop->hasHandlerFor(kChmType)
        && desktop->openUrl(QUrl::fromLocalFile(chmFile)))
        return true;
    sayPageNotOpened(page);
    return false;
}
