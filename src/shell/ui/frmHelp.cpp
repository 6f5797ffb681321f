#include "shell/ui/frmHelp.h"

#include "shell/HelpLinks.h"
#include "core/LIB_Vantrel.h"
#include "widgets/SkinChrome.h"
#include "shell/ui/frmMain.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"

#include <QFontMetrics>

#include <algorithm>
#include <QLabel>

namespace {

constexpr double kLinkWidth = 3195;

QLabel* textLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A link: blue and underlined; the pointer over it is the arrow with a
// question mark.
SkinCaption* linkLabel(QWidget* parent)
{
    auto* link = new SkinCaption(QString(), parent);
    QFont font = parent->font();
    font.setUnderline(true);
    link->setFont(font);
    link->setForeColor(QColor(0x00, 0x00, 0xFF));
    link->setCursor(Qt::WhatsThisCursor);
    link->setPlainFocusFrame(true);
    return link;
}

}  // namespace

frmHelp::frmHelp(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Vantrel Help Infomation..."));
    setFixedSize(platform::twipsToPixels(3435), platform::twipsToPixels(3420));

    Label1 = textLabel(this, QStringLiteral("For Help with Vantrel, please visit:"));
    skin::placeTwips(Label1, 120, 120, kLinkWidth, 420);
    lblLinkVantrel = linkLabel(this);
    skin::placeTwips(lblLinkVantrel, 120, 540, kLinkWidth, 285);
    Label2 = textLabel(this, QStringLiteral("If you wish to contact me, you can do so at:"));
    skin::placeTwips(Label2, 120, 960, kLinkWidth, 420);
    lblEmail = linkLabel(this);
    skin::placeTwips(lblEmail, 120, 1380, kLinkWidth, 285);

    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap(platform::nativePath(ProgramFolder() + QStringLiteral("\\Gfx\\HelpBox.bmp"))));
    skin::placeTwips(Image1, 997, 1860, 1440, 1440);

    connect(lblLinkVantrel, &SkinCaption::clicked, this, &frmHelp::lblLinkVantrel_Click);
    connect(lblEmail, &SkinCaption::clicked, this, &frmHelp::lblEmail_Click);
    skin::tabOrder({lblLinkVantrel, lblEmail});
    elideLinks();
}

void frmHelp::lblLinkVantrel_Click() { OpenWebPage(); }
void frmHelp::lblEmail_Click() { OpenMailLink(); }

void frmHelp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    elideLinks();
}

// The addresses are the links' captions; one too long for its line is cut in
// the middle, whole in its tooltip. The shipped pages have a name instead of
// their file's address, which says where they are in its tooltip.
void frmHelp::elideLinks()
{
    const QUrl page = HelpWebPage();
    const QString mail = HelpMailAddress();
    const int room = platform::twipsToPixels(kLinkWidth);
    // Each link as wide as its text, so that its focus frame and its click
    // fit the words.
    const auto show = [room](SkinCaption* link, const QString& text, const QString& tip) {
        const QFontMetrics metrics(link->font());
        const QString shown = metrics.elidedText(text, Qt::ElideMiddle, room - 6);
        link->setText(shown);
        link->setToolTip(!tip.isEmpty() ? tip : shown == text ? QString() : text);
        link->resize(std::min(room, metrics.horizontalAdvance(shown) + 6), link->height());
    };
    if (page.isLocalFile())
        show(lblLinkVantrel, QStringLiteral("Vantrel Help pages"), platform::windowsPath(page.toLocalFile()));
    else
        show(lblLinkVantrel, page.toDisplayString(), QString());
    show(lblEmail, mail, QString());
}

void frmHelp::showModal()
{
    frmHelp box(frmMain::instance());
    box.exec();
}
