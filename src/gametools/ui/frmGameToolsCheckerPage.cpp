/*
 * Builds the Checker page inside the screen's fraIntegrity frame and tests one ship script per
 * click. The constructor stores its caption plate, file list, command frame and Exit in the
 * screen's arrays and members, where the screen's skin and hover code reach them. A CheckRun lends
 * FileList3_Click one shared IntegrityChecker for its lifetime; a click outside a run makes a
 * fresh checker. The report and verdict are shown with their CR LF line ends turned into line
 * feeds.
 */
#include "gametools/ui/frmGameToolsCheckerPage.h"

#include "core/LIB_Vantrel.h"
#include "widgets/FileControls.h"
#include "widgets/SkinLayout.h"
#include "gametools/IntegrityCheck.h"
#include "gametools/ui/frmGameTools.h"

#include <QFrame>
#include <QPlainTextEdit>

namespace {

// A read-only box that wraps at its own width, framed and placed in design pixels.
QPlainTextEdit* textBox(QWidget* parent, int x, int y, int width, int height)
{
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    skin::framed(box);
    skin::place(box, x, y, width, height);
    return box;
}

// The boxes show the report's CR LF line ends as lines.
QString shown(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

}  // namespace

frmGameToolsCheckerPage::frmGameToolsCheckerPage(frmGameTools* screen) : frmGameToolsPage(screen)
{
    frmGameTools& s = this->screen();
    QFrame* page = s.fraIntegrity;

    s.imgLongLabel[1] =
        skin::captionPlate(page, QStringLiteral("Choose a Ship to Test for Missing Files!"), 4, 4, 452, 24);
    FileList3 = shipScriptList(page, 4, 32, 152, 176);
    s.FileList3 = FileList3;

    txtFileDisplay = textBox(page, 162, 32, 294, 176);
    txtErrorDisplay = textBox(page, 162, 214, 294, 80);

    s.imgCommandBorder[2] = skin::stretched(page, 4, 214, 152, 80);
    lblExit1 = makeCommand(7, page, QStringLiteral("Exit"), 16, 241, 128, 26);

    connect(FileList3, &QListWidget::itemClicked, this, &frmGameToolsCheckerPage::FileList3_Click);
    connect(lblExit1, &SkinCaption::clicked, &s, &frmGameTools::lblExit1_Click);
}

frmGameToolsCheckerPage::~frmGameToolsCheckerPage() = default;

// m_outer is true only for the CheckRun that found no shared checker. A nested run reuses that
// checker and leaves it alone when it ends, so the listings last until the outermost run ends.
frmGameToolsCheckerPage::CheckRun::CheckRun(frmGameToolsCheckerPage* page) : m_page(page), m_outer(!page->m_run)
{
    if (m_outer)
        m_page->m_run = std::make_unique<gametools::IntegrityChecker>();
}

frmGameToolsCheckerPage::CheckRun::~CheckRun()
{
    if (m_outer)
        m_page->m_run.reset();
}

void frmGameToolsCheckerPage::FileList3_Click()
{
    // The count is zeroed before the early return, so a click with nothing selected still resets
    // it.
    LIB().MissingFileCount = 0;
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    const QList<QListWidgetItem*> selected = FileList3->selectedItems();
    if (selected.isEmpty())
        return;
    // One click sees the disk as it is now; a run shares its listings.
    gametools::IntegrityChecker single;
    // Inside a CheckRun the shared checker is used; otherwise `single`, which lives only for this
    // call.
    gametools::IntegrityChecker& checker = m_run ? *m_run : single;
    const gametools::IntegrityReport result = checker.check(selected.first()->text());
    txtFileDisplay->setPlainText(shown(result.report));
    txtErrorDisplay->setPlainText(shown(result.verdict));
}
