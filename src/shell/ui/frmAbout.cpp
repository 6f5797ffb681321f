/*
 * Builds the About dialog at a fixed size, with every control placed in twips. It fills the labels
 * from the AboutInfo text functions and is shown modally over the main frame. OK closes it, and
 * System Info calls StartSysInfo.
 */
#include "shell/ui/frmAbout.h"

#include "shell/AboutInfo.h"
#include "core/LIB_Vantrel.h"
#include "widgets/SkinChrome.h"
#include "shell/ui/frmMain.h"
#include "platform/Twips.h"
#include "platform/WinPath.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Creates a wrapping, top-left plain-text label at the given point size, so that characters in the
// about texts are never read as rich-text markup.
QLabel* textLabel(QWidget* parent, double pointSize, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // A twip is 1/1440 inch, so at 96 dpi this size is 5730/15 by 3960/15, or about 382 by 264
    // pixels.
    setFixedSize(platform::twipsToPixels(5730), platform::twipsToPixels(3960));

    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap(platform::nativePath(ProgramFolder() + QStringLiteral("\\Gfx\\About.bmp"))));
    skin::placeTwips(Image1, 240, 240, 1440, 1440);

    lblTitle = textLabel(this, 11, true);
    // The title alone does not wrap, so a long title is clipped and does not spill into the
    // version line below it.
    lblTitle->setWordWrap(false);
    skin::placeTwips(lblTitle, 1920, 210, 3690, 390);
    lblVersion = textLabel(this, 9);
    skin::placeTwips(lblVersion, 1920, 630, 3570, 285);
    lblDescription = textLabel(this, 8.5);
    skin::placeTwips(lblDescription, 1920, 1020, 3570, 1020);
    lblNotice = textLabel(this, 8);
    lblNotice->setText(AboutNotice());
    skin::placeTwips(lblNotice, 1920, 2085, 3570, 450);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    skin::placeTwips(line, 240, 2580, 5250, 30);

    lblDisclaimer = textLabel(this, 7.5);
    skin::placeTwips(lblDisclaimer, 240, 2700, 3840, 1140);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setDefault(true);
    skin::placeTwips(cmdOk, 4260, 2700, 1230, 375);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    skin::placeTwips(cmdSysInfo, 4260, 3180, 1230, 375);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });

    Form_Load();
}

void frmAbout::Form_Load()
{
    lblDisclaimer->setText(AboutDisclaimer());
    setWindowTitle(QStringLiteral("About Vantrel"));
    lblVersion->setText(AboutVersionLine());
    lblTitle->setText(AboutTitle());
    lblDescription->setText(AboutDescription());
}

void frmAbout::showModal()
{
    // The box lives on the stack only for the exec call, so each opening builds a fresh dialog
    // with freshly set texts.
    frmAbout box(frmMain::instance());
    box.exec();
}
