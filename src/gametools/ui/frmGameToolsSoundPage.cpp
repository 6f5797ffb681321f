/*
 * Builds the Sound Plugin page's widgets on the screen's fraSound frame and connects them to
 * handlers that pass the user's choices to m_logic and then redraw from it. The weapon names and
 * plugin names come from a scan shown on the screen's progress panel, and the items list is
 * redrawn from m_logic.items() after every add, remove, read back, name edit and make.
 * m_itemsAsRead keeps the items of the last read back, so unsavedWork can tell later edits from
 * what a plugin already holds. Volume steps go through arrowStep, which moves the meter and copies
 * the volume to the screen.
 */
#include "gametools/ui/frmGameToolsSoundPage.h"

#include "core/LIB_Vantrel.h"
#include "widgets/FileControls.h"
#include "widgets/ProgressBarQt.h"
#include "widgets/SkinLayout.h"
#include "gametools/ui/ProgressThrottle.h"
#include "gametools/ui/frmGameTools.h"
#include "core/Pac_Helper.h"
#include "platform/WinPath.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// The volume scale's row (twips): the meter's left and width follow the
// volume; the row sits where the page has room under its lists.
constexpr int kMeterTop = 3300;
constexpr int kMeterHeight = 390;

// A framed list that allows one selected row at a time; chosen() reads only the first selected
// item.
QListWidget* list(QWidget* parent, int x, int y, int width, int height)
{
    auto* box = new QListWidget(parent);
    box->setSelectionMode(QAbstractItemView::SingleSelection);
    skin::framed(box);
    skin::place(box, x, y, width, height);
    return box;
}

// A caption in peach 8-point caption font, always centred vertically, with the horizontal
// alignment given.
QLabel* title(QWidget* parent, const QString& text, int x, int y, int width, int height,
              Qt::Alignment alignment = Qt::AlignLeft)
{
    QLabel* label = skin::plateText(parent, text, skin::Peach, skin::captionFont(8));
    label->setAlignment(alignment | Qt::AlignVCenter);
    skin::place(label, x, y, width, height);
    return label;
}

}  // namespace

frmGameToolsSoundPage::frmGameToolsSoundPage(frmGameTools* screen) : frmGameToolsPage(screen)
{
    // The widgets must exist before the connections below are made; buildVolume also places the
    // meter from m_logic's current volume.
    buildLists();
    buildVolume();
    buildCommands();

    frmGameTools& s = this->screen();
    connect(lblAddSound, &SkinCaption::clicked, this, &frmGameToolsSoundPage::lblAddSound_Click);
    connect(lblRemoveSound, &SkinCaption::clicked, this, &frmGameToolsSoundPage::lblRemoveSound_Click);
    connect(lblPlaySound, &SkinCaption::clicked, this, &frmGameToolsSoundPage::lblPlaySound_Click);
    connect(lblMakeSoundPlugin, &SkinCaption::clicked, this, &frmGameToolsSoundPage::lblMakeSoundPlugin_Click);
    // Exit is handled by the screen, not by this page.
    connect(lblExit2, &SkinCaption::clicked, &s, &frmGameTools::lblExit2_Click);
    // A name picked from the list reads that plugin back; only the user's
    // typing is an edit that empties the items.
    connect(cboSoundName, &QComboBox::activated, this, &frmGameToolsSoundPage::cboSoundName_Click);
    // The refills in FillSoundLists and lblMakeSoundPlugin_Click set the edit text from code,
    // which does not emit textEdited, so they do not count as the user editing the name.
    connect(cboSoundName->lineEdit(), &QLineEdit::textEdited, this, &frmGameToolsSoundPage::cboSoundName_Change);
}

void frmGameToolsSoundPage::buildLists()
{
    frmGameTools& s = screen();
    QFrame* page = s.fraSound;

    title(page, QStringLiteral("Weapons"), 8, 1, 209, 14);
    lstWeapons = list(page, 8, 15, 209, 74);
    title(page, QStringLiteral("Weapon Sounds"), 8, 90, 209, 14);
    FileListWavs = new FileListBox(page);
    FileListWavs->setSelectionMode(QAbstractItemView::SingleSelection);
    skin::framed(FileListWavs);
    skin::place(FileListWavs, 8, 104, 209, 70);
    // The screen keeps the same list pointer, so it can reach the weapon sounds itself.
    s.FileListWavs = FileListWavs;

    s.imgLabel[8] = skin::captionPlate(page, QStringLiteral("File Name"), 232, 4, 84, 24);
    cboSoundName = new QComboBox(page);
    cboSoundName->setEditable(true);
    keepTypedText(cboSoundName);
    // Pressing Enter does not add the typed name to the list, which therefore holds only the names
    // m_logic gives.
    cboSoundName->setInsertPolicy(QComboBox::NoInsert);
    skin::framed(cboSoundName);
    skin::place(cboSoundName, 320, 4, 132, 24);
    title(page, QStringLiteral("Sound Items"), 232, 32, 220, 14);
    lstSoundInfo = list(page, 232, 46, 220, 146);
}

void frmGameToolsSoundPage::buildVolume()
{
    frmGameTools& s = screen();
    QFrame* page = s.fraSound;
    title(page, QStringLiteral("Volume"), 8, 204, 209, 14, Qt::AlignHCenter);

    // The scale from 0 to 100 percent; the meter covers what lies above the volume.
    auto* scale = new QFrame(page);
    scale->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #CC6666, "
                                        "stop:0.5 #FF9900, stop:1 #FFCC99); border-radius: 3px;"));
    // The scale spans 270 to 3015 twips; the meter is placed over part of it by showVolume.
    skin::placeTwips(scale, 270, kMeterTop, 2745, kMeterHeight);
    VolumeMeter = new QFrame(page);
    VolumeMeter->setObjectName(QStringLiteral("VolumeMeter"));
    skin::setBlackBackground(VolumeMeter);
    VolumeMeter->setFrameShape(QFrame::NoFrame);
    const struct {
        const char* text;
        int left;
        Qt::Alignment alignment;
    } marks[] = {{"0%", 360, Qt::AlignLeft}, {"50%", 1440, Qt::AlignLeft}, {"100%", 2400, Qt::AlignRight}};
    for (const auto& mark : marks) {
        QLabel* label = skin::plateText(page, QString::fromLatin1(mark.text), skin::White, skin::captionFont(7));
        label->setAlignment(mark.alignment | Qt::AlignVCenter);
        skin::placeTwips(label, mark.left, kMeterTop + 45, 555, 300);
    }
    // The two arrow images are created at 1 by 1 and then placed in twips on either side of the
    // scale, at the height of the percent marks.
    s.imgButtonL = skin::stretched(page, 0, 0, 1, 1);
    s.imgButtonR = skin::stretched(page, 0, 0, 1, 1);
    skin::placeTwips(s.imgButtonL, 0, kMeterTop + 45, 255, 300);
    skin::placeTwips(s.imgButtonR, 3120, kMeterTop + 45, 255, 300);
    // The meter only gets its place here, so it matches the volume m_logic starts with.
    showVolume();
}

void frmGameToolsSoundPage::buildCommands()
{
    frmGameTools& s = screen();
    QFrame* page = s.fraSound;
    lblPlaySound = makeCommand(4, page, QStringLiteral("Test Sound"), 54, 178, 116, 24);
    lblAddSound = makeCommand(3, page, QStringLiteral("Add Sound"), 54, 262, 116, 24);
    s.imgCommandBorder[0] = skin::stretched(page, 296, 198, 156, 96);
    lblRemoveSound = makeCommand(0, page, QStringLiteral("Remove Item"), 306, 206, 136, 24);
    lblMakeSoundPlugin = makeCommand(1, page, QStringLiteral("Make Plugin"), 306, 234, 136, 24);
    lblExit2 = makeCommand(2, page, QStringLiteral("Exit"), 306, 262, 136, 24);
}

void frmGameToolsSoundPage::tabOpened()
{
    // The weapon sounds are listed from the game's "\sfx\Weapons" folder,
    // which only this page needs: a game without it is told so here.
    const QString weapons = LIB().GamePath + QStringLiteral("\\sfx\\Weapons");
    // The path is set only while the list has none; a page whose list already has a path skips the
    // folder check.
    if (FileListWavs->Path().isEmpty() && !FileListWavs->setPath(weapons))
        Pac_Say(QStringLiteral("The Sound Plugin page needs the folder %1 for the weapon sounds, but the Game Folder "
                               "has none!!!")
                    .arg(platform::shownPath(weapons)),
                QStringLiteral("Warning"));
    // The scan is run only when m_logic reports that one is needed, not on every opening.
    if (m_logic.needsScan())
        FillSoundLists();
}

bool frmGameToolsSoundPage::arrowStep(const QString& direction)
{
    // Any direction other than "Left" steps up; nothing is redrawn when the volume is already at
    // its limit.
    const bool stepped = direction == QLatin1String("Left") ? m_logic.stepDown() : m_logic.stepUp();
    if (stepped)
        showVolume();
    return stepped;
}

void frmGameToolsSoundPage::showVolume()
{
    screen().SoundVolume = qint16(m_logic.SoundVolume());
    // Only the meter's left and width follow the volume; its top and height stay fixed to the
    // scale's row.
    skin::placeTwips(VolumeMeter, m_logic.meterLeft(), kMeterTop, m_logic.meterWidth(), kMeterHeight);
}

void frmGameToolsSoundPage::showItems()
{
    lstSoundInfo->clear();
    lstSoundInfo->addItems(m_logic.items());
}

QString frmGameToolsSoundPage::chosen(const QListWidget* list) const
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // Returns an empty string when nothing is selected.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void frmGameToolsSoundPage::FillSoundLists()
{
    frmGameTools& s = screen();
    // The panel is shown, raised and painted before the scan starts, so it is visible while the
    // scan blocks the page.
    s.fraProgress->show();
    s.fraProgress->raise();
    s.fraProgress->repaint();
    {
        // The throttle is scoped so that it is gone before the panel is hidden.
        ProgressThrottle panel(s.ProgressBar2, s.fraUpdateProgress);
        m_logic.FillSoundLists([&](int index, int count, const QString& path) {
            // Repaints only when the throttle says one is due; the flag passed is whether this is
            // the last file (index + 1 == count).
            if (!panel.due(index + 1 == count))
                return;
            s.ProgressBar->setMax(count);
            s.ProgressBar->setValue(index);
            s.lblFile->setText(path);
            panel.paint();
        });
    }
    s.fraProgress->hide();

    lstWeapons->clear();
    lstWeapons->addItems(m_logic.weapons());
    // With signals blocked, clearing and refilling the names triggers no handler; the typed name
    // is put back with no entry chosen, so a refill neither reads back a plugin nor loses the
    // user's typing.
    const QSignalBlocker blocker(cboSoundName);
    const QString typed = cboSoundName->currentText();
    cboSoundName->clear();
    cboSoundName->addItems(m_logic.pluginNames());
    cboSoundName->setCurrentIndex(-1);
    cboSoundName->setEditText(typed);
}

void frmGameToolsSoundPage::lblAddSound_Click()
{
    QString wave;
    // Stops at the first selected sound; wave stays empty when none is selected.
    for (int i = 0; i < FileListWavs->ListCount() && wave.isEmpty(); ++i)
        if (FileListWavs->Selected(i))
            wave = FileListWavs->List(i);
    // A missing weapon or sound is passed on as an empty string, for m_logic to deal with.
    m_logic.AddSound(cboSoundName->currentText(), chosen(lstWeapons), wave);
    showItems();
}

void frmGameToolsSoundPage::lblRemoveSound_Click()
{
    const QList<QListWidgetItem*> selected = lstSoundInfo->selectedItems();
    // Passes -1 when no item is selected.
    m_logic.RemoveSound(selected.isEmpty() ? -1 : lstSoundInfo->row(selected.first()));
    showItems();
}

void frmGameToolsSoundPage::lblPlaySound_Click()
{
    // Plays only the first selected sound; with none selected, nothing happens.
    for (int i = 0; i < FileListWavs->ListCount(); ++i) {
        if (FileListWavs->Selected(i)) {
            m_logic.PlaySound(FileListWavs->List(i));
            return;
        }
    }
}

void frmGameToolsSoundPage::lblMakeSoundPlugin_Click()
{
    // Only a successful make refreshes the name list, so the new plugin appears, and clears the
    // name; the items are redrawn either way.
    if (m_logic.MakeSoundPlugin(cboSoundName->currentText())) {
        const QSignalBlocker blocker(cboSoundName);
        cboSoundName->clear();
        cboSoundName->addItems(m_logic.pluginNames());
        cboSoundName->setCurrentIndex(-1);
        cboSoundName->setEditText(QString());
    }
    showItems();
}

void frmGameToolsSoundPage::cboSoundName_Click()
{
    m_logic.ReadBack(cboSoundName->currentText());
    // Taken after the read back, so it matches what the plugin held, e.g. three items read give a
    // three-item baseline.
    m_itemsAsRead = m_logic.items();
    showItems();
}

QString frmGameToolsSoundPage::unsavedWork() const
{
    // No items means nothing to save. Otherwise the items are compared with the last read back:
    // reading three items and adding one gives four, which differ, so the message is returned.
    if (m_logic.items().isEmpty() || m_logic.items() == m_itemsAsRead)
        return QString();
    return QStringLiteral("Your Sound Items have not been made into a Sound Plugin");
}

void frmGameToolsSoundPage::cboSoundName_Change()
{
    // m_logic handles the typed name first, then the items list is redrawn from what it now holds.
    m_logic.NameEdited();
    showItems();
}
