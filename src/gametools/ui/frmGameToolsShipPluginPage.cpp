#include "gametools/ui/frmGameToolsShipPluginPage.h"

#include "core/LIB_Vantrel.h"
#include "widgets/FileControls.h"
#include "widgets/SkinLayout.h"
#include "core/ShipPlugin.h"
#include "gametools/ShipPluginMaker.h"
#include "gametools/ui/frmGameTools.h"
#include "platform/CodePage.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>

using namespace gametools;

namespace {

QLineEdit* field(QWidget* parent, const QString& text, int y)
{
    auto* box = new QLineEdit(text, parent);
    skin::framed(box);
    skin::place(box, 306, y, 150, 24);
    return box;
}

QComboBox* editableCombo(QWidget* parent, int y)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    keepTypedText(box);
    // A typed name is not added to the list; the list is what is installed.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(16);
    skin::framed(box);
    skin::place(box, 306, y, 150, 24);
    return box;
}

}  // namespace

frmGameToolsShipPluginPage::frmGameToolsShipPluginPage(frmGameTools* screen) : frmGameToolsPage(screen)
{
    buildFields();
    buildCommands();

    connect(lblMakeShipPlugin, &SkinCaption::clicked, this, &frmGameToolsShipPluginPage::lblMakeShipPlugin_Click);
    connect(lblExit, &SkinCaption::clicked, &this->screen(), &frmGameTools::lblExit_Click);
    connect(FileList2, &QListWidget::itemClicked, this, &frmGameToolsShipPluginPage::FileList2_Click);
    // Typing or setting the text is a change; a choice from the list reads
    // the plugin back, after the change it also brings.
    connect(cboShipName, &QComboBox::editTextChanged, this, &frmGameToolsShipPluginPage::cboShipName_Change);
    connect(cboShipName, &QComboBox::activated, this, &frmGameToolsShipPluginPage::cboShipName_Click);
    connect(cboSpecies, &QComboBox::activated, this, &frmGameToolsShipPluginPage::cboSpecies_Click);
}

void frmGameToolsShipPluginPage::buildFields()
{
    frmGameTools& s = screen();
    QFrame* page = s.fraShipInfo;

    s.imgLongLabel[0] = skin::captionPlate(page, QStringLiteral("Ship Scripts"), 4, 4, 190, 24);
    FileList2 = shipScriptList(page, 4, 32, 190, 176);
    s.FileList2 = FileList2;

    const QString captions[8] = {QStringLiteral("Ship Name"), QStringLiteral("Species"),
                                 QStringLiteral("Icon Name"), QStringLiteral("Mod Name"),
                                 QStringLiteral("Author"),    QStringLiteral("Version"),
                                 QStringLiteral("Sources"),   QStringLiteral("Comments")};
    for (size_t i = 0; i < 8; ++i) {
        const int y = 4 + int(i) * 36;
        s.imgLabel[i] = skin::captionPlate(page, captions[i], 202, y, 100, 24);
    }
    cboShipName = editableCombo(page, 4);
    cboSpecies = editableCombo(page, 40);
    setSpecies({});
    txtIconName = field(page, QString(), 76);
    txtModName = field(page, QString(), 112);
    txtAuthor = field(page, QString(), 148);
    txtVersion = field(page, QStringLiteral("1.0"), 184);
    txtSources = field(page, QStringLiteral("http://"), 220);
    txtComments = field(page, QString(), 256);

}

void frmGameToolsShipPluginPage::buildCommands()
{
    frmGameTools& s = screen();
    QFrame* page = s.fraShipInfo;
    s.imgCommandBorder[1] = skin::stretched(page, 4, 214, 190, 80);
    lblMakeShipPlugin = makeCommand(5, page, QStringLiteral("Make Plugin"), 16, 226, 166, 26);
    lblExit = makeCommand(6, page, QStringLiteral("Exit"), 16, 256, 166, 26);
    s.lblExit = lblExit;
}

void frmGameToolsShipPluginPage::setSpeciesText(const QString& text)
{
    cboSpecies->setCurrentIndex(-1);
    cboSpecies->setEditText(text);
}

void frmGameToolsShipPluginPage::setSpecies(const QStringList& customSpecies)
{
    cboSpecies->clear();
    cboSpecies->addItems(core::StockSpecies());
    cboSpecies->addItems(customSpecies);
    setSpeciesText(core::kSelectSpecies);
}

void frmGameToolsShipPluginPage::FillShipList()
{
    const QStringList names = core::InstalledPluginNames();
    // The same names as the last fill added, into the list as it left it:
    // nothing to add, and no need to compare every name again.
    if (names.isSharedWith(m_filledFrom) && cboShipName->count() == m_filledCount)
        return;
    // Adding to an empty list would choose the first entry and change the
    // typed name: the text stays as it is, without a change.
    const QSignalBlocker blocker(cboShipName);
    const QString typed = cboShipName->currentText();
    const int chosen = cboShipName->currentIndex();
    QSet<QString> listed;
    listed.reserve(cboShipName->count() + names.size());
    for (int i = 0; i < cboShipName->count(); ++i)
        listed.insert(cboShipName->itemText(i));
    // Added in one insertion: one by one, each name would pass through the
    // list's model and its popup's view on its own.
    QStringList added;
    for (const QString& name : names) {
        if (!listed.contains(name)) {
            listed.insert(name);
            added << name;
        }
    }
    cboShipName->addItems(added);
    cboShipName->setCurrentIndex(chosen);
    cboShipName->setEditText(typed);
    m_filledFrom = names;
    m_filledCount = cboShipName->count();
}

void frmGameToolsShipPluginPage::FileList2_Click()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    QListWidgetItem* item = FileList2->currentItem();
    if (item)
        cboShipName->setEditText(item->text().chopped(qMin<qsizetype>(3, item->text().size())));
}

void frmGameToolsShipPluginPage::cboShipName_Change()
{
    txtIconName->setText(cboShipName->currentText());
    txtModName->setText(cboShipName->currentText());
}

void frmGameToolsShipPluginPage::cboShipName_Click()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20011);
    const QString ship = cboShipName->currentText();
    const core::ShipPluginValues values = core::ReadShipPlugin(platform::fromAnsi(ReadTextFile(core::ShipPluginPath(ship))));
    // A key the plugin lacks (one not made here) leaves its field empty.
    txtIconName->setText(values.iconName.value_or(QString()));
    setSpeciesText(values.menuGroup ? core::SpeciesOfMenuGroup(*values.menuGroup) : core::kSelectSpecies);
    txtModName->setText(values.modName.value_or(QString()));
    txtAuthor->setText(values.author.value_or(QString()));
    txtVersion->setText(values.version.value_or(QString()));
    txtSources->setText(values.sources.value_or(QString()));
    txtComments->setText(values.comments.value_or(QString()));
}

void frmGameToolsShipPluginPage::cboSpecies_Click() { PlaySfx(QStringLiteral("Click.wav"), 0x20011); }

void frmGameToolsShipPluginPage::lblMakeShipPlugin_Click()
{
    core::ShipPluginFields fields;
    fields.shipName = cboShipName->currentText();
    fields.species = cboSpecies->currentText();
    // The race class follows the species as it stands now: a custom species
    // is one of the list's entries after the stock menus.
    const int position = cboSpecies->findText(fields.species, Qt::MatchExactly | Qt::MatchCaseSensitive);
    fields.customSpecies = position >= core::kStockSpeciesCount;
    fields.iconName = txtIconName->text();
    fields.modName = txtModName->text();
    fields.author = txtAuthor->text();
    fields.version = txtVersion->text();
    fields.sources = txtSources->text();
    fields.comments = txtComments->text();

    ShipPluginMakerHooks hooks;
    hooks.openMenusPage = [this] { screen().lblMenus_Click(); };
    if (MakeShipPlugin(fields, hooks) != MakeResult::Made)
        return;

    setSpeciesText(core::kSelectSpecies);
    cboShipName->setCurrentIndex(-1);
    cboShipName->setEditText(QString());
    txtIconName->clear();
    txtModName->clear();
    txtVersion->setText(QStringLiteral("1.0"));
    txtComments->clear();
}

QString frmGameToolsShipPluginPage::unsavedWork() const
{
    const QString ship = cboShipName->currentText();
    if (ship.trimmed().isEmpty())
        return QString();
    // The form against the plugin as it is on disk (nothing there: all new).
    const core::ShipPluginValues values = core::ReadShipPlugin(platform::fromAnsi(ReadTextFile(core::ShipPluginPath(ship))));
    const std::pair<QString, std::optional<QString>> fields[] = {
        {txtIconName->text(), values.iconName}, {txtModName->text(), values.modName},
        {txtAuthor->text(), values.author},     {txtVersion->text(), values.version},
        {txtSources->text(), values.sources},   {txtComments->text(), values.comments},
    };
    bool same = values.menuGroup && cboSpecies->currentText() == core::SpeciesOfMenuGroup(*values.menuGroup);
    for (const auto& [shown, stored] : fields)
        same = same && stored && shown == *stored;
    return same ? QString() : QStringLiteral("The Ship Plugin for %1 has not been made").arg(ship);
}
