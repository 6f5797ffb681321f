// The TGL Tools screen's commands: the editor of ship TGL definitions (New,
// Save and Delete ShipTGL, reading one back) and the update of the game
// (Update TGL, Update All TGL).

#include "tgltools/ui/frmTGLTools.h"

#include "core/AppHooks.h"
#include "core/LIB_Vantrel.h"
#include "core/ShipTGL.h"
#include "widgets/FileControls.h"
#include "widgets/MultiLineBox.h"
#include "widgets/ProgressBarQt.h"
#include "core/Pac_Helper.h"
#include "core/ReplaceQuestion.h"
#include "library/ErrorObject.h"
#include "core/PathSafety.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/WinPath.h"
#include "tgltools/GameTGLUpdate.h"
#include "tgltools/ShipTGLDefinition.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

// Why a typed ship name cannot name a definition; empty when it can. The
// name becomes one file of "\ShipTGLs\" and the 8-bit names of its entries.
QString shipNameProblem(const QString& name)
{
    const QString problem = core::plainFileNameProblem(name);
    if (!problem.isEmpty())
        return problem;
    if (!platform::ansiCanHold(name))
        return QStringLiteral("it holds a character a TGL file can't store");
    return QString();
}

// The ship box's list changes without touching what the box shows.
class KeepShownText {
public:
    explicit KeepShownText(QComboBox* box) : m_box(box), m_text(box->currentText()) {}
    ~KeepShownText()
    {
        m_box->setCurrentIndex(-1);
        m_box->setEditText(m_text);
    }
    KeepShownText(const KeepShownText&) = delete;
    KeepShownText& operator=(const KeepShownText&) = delete;

private:
    QComboBox* m_box;
    QString m_text;
};

}  // namespace

// ---------------------------------------------------------------------------
// The ship box

void frmTGLTools::FillShipNames()
{
    KeepShownText keep(cboShipNames);
    cboShipNames->clear();
    const QString folder = LIB().GamePath + QStringLiteral("\\scripts\\Custom\\Ships\\");
    if (!FileList1->setPath(folder)) {
        FileList1->clear();
        Pac_Say(QStringLiteral("Your Ship Plugin Folder %1 can't be read!!!").arg(platform::shownPath(folder)),
                QStringLiteral("Warning"));
        return;
    }
    for (int i = 0; i < FileList1->ListCount(); ++i) {
        QString name = FileList1->List(i);
        name.remove(QStringLiteral(".py"), Qt::CaseSensitive);
        if (!name.isEmpty() && name != QLatin1String("__init__"))
            cboShipNames->addItem(name);
    }
}

void frmTGLTools::RemoveDefinedShips()
{
    KeepShownText keep(cboShipNames);
    for (int i = 0; i < FileList->ListCount(); ++i) {
        const int item = cboShipNames->findText(FileList->List(i).chopped(4), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item >= 0)
            cboShipNames->removeItem(item);
    }
}

void frmTGLTools::refreshDefinitions()
{
    // The game page lists the same folder: a definition written here can be
    // put into the game without opening the screen again.
    FileList->Refresh();
    File2->Refresh();
}

void frmTGLTools::cboShipNames_Click()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    // The fields show the chosen ship's own texts, never another ship's: a
    // ship of the list has no definition yet, so the texts of the ship chosen
    // before go. Texts typed before any ship was chosen are kept for this one.
    const QString ship = cboShipNames->currentText();
    if (!m_fieldsShip.isEmpty() && ship != m_fieldsShip)
        resetFields();
    txtLongName->setText(ship);
    m_fieldsShip = ship;
}

void frmTGLTools::showNoShip(const QString& prompt)
{
    resetFields();
    cboShipNames->setCurrentIndex(-1);
    cboShipNames->setEditText(prompt);
}

// ---------------------------------------------------------------------------
// New, Save and Delete ShipTGL

void frmTGLTools::lblNew_Click()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20011);
    const QString ship = cboShipNames->currentText();
    if (ship == QLatin1String("Select your Ship!")) {
        Pac_Say(QStringLiteral("You didn't select a Ship!!!"), QStringLiteral("Warning"));
        return;
    }
    // A typed name must stay one file of "\ShipTGLs\"; an empty box goes on
    // to the write, which refuses it.
    if (!ship.isEmpty()) {
        if (const QString problem = shipNameProblem(ship); !problem.isEmpty()) {
            Pac_Say(QStringLiteral("That is not a Valid Ship Name!!!  (%1)").arg(problem), QStringLiteral("Warning"));
            return;
        }
    }
    // "New ShipTGL" never replaces a definition without asking (Save ShipTGL
    // asked already); the name matches in any letter case, as on Windows.
    const bool creating = m_selectedTab == 0;
    if (creating && !ship.isEmpty()) {
        const QString existing = platform::fileNameOnDisk(ShipTGLPath(ship));
        if (!existing.isEmpty()
            && !core::ConfirmReplace(existing, QStringLiteral("ShipTGLs Folder"),
                                          ProgramFolder() + QStringLiteral("\\ShipTGLs")))
            return;
    }
    ShipTGLFields fields;
    fields.longName = txtLongName->text();
    fields.description = txtDescription->text();
    fields.weapons = txtWeapons->text();
    fields.shields = txtShields->text();
    fields.hull = txtHull->text();
    fields.tactics = txtTactics->text();
    QString cause;
    try {
        WriteShipTGL(ship, fields);
    } catch (const ErrorObject& e) {
        cause = e.reason();  // the path is named once, in Windows form
    } catch (const std::exception& e) {
        cause = QString::fromLocal8Bit(e.what());
    }
    if (!cause.isEmpty()) {
        // The old words first, then what really went wrong.
        if (MessageBoxes* boxes = AppHooks::messageBoxes())
            boxes->show(QStringLiteral("TGLLib has not been Registered with Windows, Please reinstall Vantrel!!!\n\n")
                            + platform::shownPath(ShipTGLPath(ship)) + QStringLiteral(": ") + cause.trimmed(),
                        QStringLiteral("Vantrel"), MessageBoxes::Icon::Critical);
        return;
    }
    refreshDefinitions();
    RemoveDefinedShips();
    // The New page is ready for the next ship; the Edit page goes on
    // showing the definition just saved.
    if (creating)
        showNoShip(QStringLiteral("Select your Ship!"));
    Pac_Say(QStringLiteral("Ship TGL Definition has been Saved!"), QStringLiteral("Information"));
}

void frmTGLTools::lblEdit_Click()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20000);
    PlaySfx(QStringLiteral("Question.wav"), 0x20011);
    if (Pac_Question(QStringLiteral("Are you sure you want to save these Changes???"), QStringLiteral("Question"))
        == QLatin1String("Yes"))
        lblNew_Click();
}

void frmTGLTools::lblDelete_Click()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20000);
    const int row = FileList->currentRow();
    const QString file = row >= 0 && FileList->Selected(row) ? FileList->List(row) : QString();
    if (file.isEmpty()) {
        Pac_Say(QStringLiteral("You did not Select a Definition to Delete!"), QStringLiteral("Warning"));
        return;
    }
    const QString ship = QString(file).remove(QStringLiteral(".TGL"), Qt::CaseSensitive);
    PlaySfx(QStringLiteral("Question.wav"), 0x20001);
    // Only a Yes deletes: a box closed without an answer keeps the file.
    if (Pac_Question(QStringLiteral("Do you want to Delete ") + ship + QStringLiteral(".TGL from your Hard Drive?!?"),
                     QStringLiteral("Question"))
        != QLatin1String("Yes")) {
        Pac_Say(QStringLiteral("The Ship TGL Definition was NOT Deleted from your Hard Drive!"),
                QStringLiteral("Information"));
        return;
    }
    QString error;
    if (!DeleteShipTGL(file, &error)) {
        Pac_Say(QStringLiteral("%1.TGL could not be Removed from your Hard Drive: %2!!!").arg(ship, error),
                QStringLiteral("Critical"));
        refreshDefinitions();
        return;
    }
    refreshDefinitions();
    FillShipNames();
    RemoveDefinedShips();
    showNoShip(QStringLiteral("Select a Ship TGL!"));
    Pac_Say(ship + QStringLiteral(".TGL Definition has been Removed from your Hard Drive!"),
            QStringLiteral("Information"));
}

void frmTGLTools::FileList_Click()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    const int row = FileList->currentRow();
    if (row < 0)
        return;
    cboShipNames->setEditText(FileList->List(row).chopped(4));
    LoadShipTGL();
}

void frmTGLTools::LoadShipTGL()
{
    const QString ship = cboShipNames->currentText();
    ShipTGLFields fields;
    try {
        fields = ::LoadShipTGL(ship);
    } catch (const std::exception&) {
        // Reported, never offered for deletion: a definition that cannot be
        // read now may be one the user wants to keep.
        ShowInvalidFileMessage(ship);
        lblEditTGL_Click();
        lblEdit->setEnabled(false);
        return;
    }
    if (lblDelete->isHidden()) {
        lblEdit->setEnabled(true);
        cboShipNames->setEnabled(false);
        for (QWidget* box : std::initializer_list<QWidget*>{txtLongName, txtDescription, txtWeapons, txtShields,
                                                            txtHull, txtTactics})
            box->setEnabled(true);
    }
    m_fieldsShip = ship;
    txtLongName->setText(fields.longName);
    txtDescription->setText(fields.description);
    txtWeapons->setText(fields.weapons);
    txtShields->setText(fields.shields);
    txtHull->setText(fields.hull);
    txtTactics->setText(fields.tactics);
}

// ---------------------------------------------------------------------------
// The game update

void frmTGLTools::File2_Click() { PlaySfx(QStringLiteral("Click.wav"), 0x20011); }

void frmTGLTools::UpdateGameTGLs()
{
    QStringList chosen;
    for (int i = 0; i < File2->ListCount(); ++i)
        if (File2->Selected(i))
            chosen << File2->List(i);
    const QString folder = ProgramFolder() + QStringLiteral("\\ShipTGLs\\");

    fraProgress->show();
    fraProgress->raise();
    ProgressBar->setMin(0);
    ProgressBar->setValue(1);
    ProgressBar->setMax(1 + chosen.size());
    lblFile->setText(platform::shownPath(folder));
    repaint();
    PlaySfx(QStringLiteral("Scroll.wav"), 0x20009);

    std::vector<tgltools::ShipUpdate> updates;
    QString failure;
    try {
        updates = tgltools::UpdateGameTGLs(chosen, [&](qsizetype i) {
            ProgressBar->setValue(1 + i);
            lblFile->setText(platform::shownPath(folder + chosen[i]));
            fraUpdateProgress->repaint();
        });
        ProgressBar->setValue(1 + chosen.size());
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }

    PlaySfx(QStringLiteral("BackgroundBeep.wav"), 0x20001);
    fraProgress->hide();
    // The choice is used up before the report is read.
    File2->clearSelection();
    if (!failure.isEmpty()) {
        Pac_Say(QStringLiteral("The Game could not be Updated: %1!!!").arg(failure), QStringLiteral("Critical"));
        return;
    }
    const tgltools::UpdateReport report = tgltools::ReportOfUpdate(updates);
    if (!report.text.isEmpty())
        Pac_Say(report.text, report.kind);
}

void frmTGLTools::lblUpdateGame_Click() { UpdateGameTGLs(); }

void frmTGLTools::lblUpdateAllGameTGL_Click()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20000);
    PlaySfx(QStringLiteral("Question.wav"), 0x20011);
    // The whole game is rewritten: only a Yes goes on.
    if (Pac_Question(QStringLiteral("Update Game with all ShipTGLs???"), QStringLiteral("Question"))
        != QLatin1String("Yes")) {
        Pac_Say(QStringLiteral("The Game has not been Updated!!!"), QStringLiteral("Information"));
        return;
    }
    File2->selectAll();
    UpdateGameTGLs();
}

// ---------------------------------------------------------------------------
// What leaving would lose

QString frmTGLTools::unsavedDefinition() const
{
    // Only the New and Edit pages take typed texts.
    if (m_selectedTab > 1 || !txtLongName->isEnabled())
        return QString();
    const QString ship = cboShipNames->currentText();
    if (ship.trimmed().isEmpty() || ship == QLatin1String("Select your Ship!")
        || ship == QLatin1String("Select a Ship TGL!"))
        return QString();
    ShipTGLFields stored;
    stored.weapons = stored.shields = stored.hull = QStringLiteral("N/A");
    bool onDisk = false;
    if (shipNameProblem(ship).isEmpty() && QFileInfo::exists(platform::nativePath(ShipTGLPath(ship)))) {
        try {
            stored = ::LoadShipTGL(ship);
            onDisk = true;
        } catch (const std::exception&) {
            return QString();  // a definition that cannot be read has nothing to compare with
        }
    }
    // Choosing a ship for a new definition puts its name in the long name.
    const bool sameLongName =
        txtLongName->text() == stored.longName || (!onDisk && txtLongName->text() == ship);
    const bool same = sameLongName && txtDescription->text() == stored.description
                      && txtWeapons->text() == stored.weapons && txtShields->text() == stored.shields
                      && txtHull->text() == stored.hull && txtTactics->text() == stored.tactics;
    return same ? QString() : QStringLiteral("The Ship TGL Definition for %1 has not been saved").arg(ship);
}
