// The Packager's commands: adding and removing files, making, loading and
// installing a package, and Auto-Add.

#include "packager/ui/frmPackager.h"

#include "core/LIB_Vantrel.h"
#include "core/Step.h"
#include "widgets/FileControls.h"
#include "widgets/ProgressBarQt.h"
#include "core/Pac_Helper.h"
#include "packager/AutoAdd.h"
#include "packager/BrowsedFolder.h"
#include "packager/PackageFormat.h"
#include "packager/PackageReader.h"
#include "packager/PackageWriter.h"
#include "core/PathSafety.h"
#include "platform/WinPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

namespace {

// Why an entry's file would be read from outside its base folder (a link
// on the way leads elsewhere); empty when it would not, or when the base
// folder is not there to tell.
QString linkProblem(const QString& entry)
{
    const QString base = packager::entryBase(entry);
    if (base.isEmpty() || QFileInfo(platform::nativePath(base)).canonicalFilePath().isEmpty())
        return QString();
    return core::resolveConfined(base, entry).problem;
}

}  // namespace

// ---------------------------------------------------------------------------
// The package's list

void frmPackager::lblAdd_Click()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20001);
    const packager::BrowsedFolder folder(lstFileSelect->Path());
    // Every refused file with its reason, said once at the end.
    QList<std::pair<QString, QString>> refused;  // file name, reason
    for (int i = 0; i < lstFileSelect->ListCount(); ++i) {
        if (!lstFileSelect->Selected(i))
            continue;
        const QString name = lstFileSelect->List(i);
        const packager::BrowsedFolder::Entry entry = folder.entryFor(name);
        if (!entry.problem.isEmpty()) {
            refused.append({name, entry.problem});
            continue;
        }
        PackageFileList.append(entry.entry);
        listFile(entry.entry, name);
    }
    lstFileSelect->Refresh();
    // The last one becomes the current item; the selection stays the user's.
    if (lstFile->count() > 0)
        lstFile->setCurrentRow(lstFile->count() - 1, QItemSelectionModel::NoUpdate);
    if (refused.size() == 1) {
        Pac_Say(QStringLiteral("The File %1 can't be added to the Orvix File: %2!!!")
                    .arg(refused.first().first, refused.first().second),
                QStringLiteral("Warning"));
    } else if (refused.size() > 1) {
        QString message = QStringLiteral("%1 Files can't be added to the Orvix File!!!").arg(refused.size());
        for (const auto& [name, problem] : refused)
            message += QLatin1Char('\n') + name + QStringLiteral(": ") + problem;
        Pac_Say(message, QStringLiteral("Warning"));
    }
}

void frmPackager::lblAddAll_Click()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20001);
    for (int i = 0; i < lstFileSelect->ListCount(); ++i)
        lstFileSelect->setSelected(i, true);
    lblAdd_Click();
}

void frmPackager::lblRemove_Click()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20001);
    // From the end, so that the rows still to look at keep their numbers.
    for (int i = lstFile->count() - 1; i >= 0; --i) {
        if (!lstFile->item(i)->isSelected())
            continue;
        delete lstFile->takeItem(i);
        if (i < PackageFileList.size())
            PackageFileList.removeAt(i);
    }
}

// ---------------------------------------------------------------------------
// Make Orvix, the list loader and Unpak Test

void frmPackager::lblSave_Click()
{
    const QString name = cboFileName->currentText();
    // The name becomes a file of "\Orvixs\": one plain file name, and the
    // user is told what is wrong with any other.
    if (!name.isEmpty() && !PackageFileList.isEmpty()) {
        if (const QString problem = core::plainFileNameProblem(name); !problem.isEmpty()) {
            PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20000);
            Pac_Say(QStringLiteral("That is not a Valid Orvix File Name!!!  (%1)").arg(problem),
                    QStringLiteral("Critical"));
            return;
        }
    }
    bool made = false;
    step([&] {
        made = packager::MakeOrvix(name, PackageFileList, [this](const QString& current, qint64 value, qint64 max) {
            moveProgress(current, value, max);
        });
    });
    fraProgress->hide();
    // A package that could not be made leaves the list and the name for another try.
    if (!made)
        return;
    lstFile->clear();
    PackageFileList.clear();
    m_savedList.clear();
    cboFileName->setEditText(QString());
    fillNameBox();
}

void frmPackager::cboFileName_Click()
{
    const QString name = cboFileName->currentText();
    lstFile->clear();
    PackageFileList.clear();
    showProgress(platform::shownPath(packager::orvixPath(name)) + QStringLiteral("...  Please Wait..."), false);
    // The loader gives only entries that are safe to pack again: a package
    // whose list names a file elsewhere gives none.
    QStringList entries;
    step([&] { entries = packager::LoadPackageList(name); });
    // Nor may an entry reach elsewhere through a link on this disk.
    for (const QString& entry : entries) {
        const QString problem = linkProblem(entry);
        if (problem.isEmpty())
            continue;
        Pac_Say(QStringLiteral("Orvix \"%1\" holds an unsafe entry: %2 (%3)!!!").arg(name, entry, problem),
                QStringLiteral("Critical"));
        entries.clear();
        break;
    }
    for (const QString& entry : entries) {
        PackageFileList.append(entry);
        listFile(entry, packager::entryFileName(entry));
    }
    m_savedList = PackageFileList;
    fraProgress->hide();
    OrvixProgress->show();
}

void frmPackager::lblTest_Click()
{
    const QString name = cboFileName->currentText();
    // The installer keeps its own list: the screen's lists stay as they are.
    const bool ended = step([&] {
        packager::UnpakTest(name, [this](const QString& current, qint64 value, qint64 max) {
            moveProgress(current, value, max);
        });
    });
    fraProgress->hide();
    if (!ended)
        Pac_Say(QStringLiteral("An Error Occured while trying to extract!"), QStringLiteral("Critical"));
}

// ---------------------------------------------------------------------------
// Auto-Add

void frmPackager::lblAutoAdd_Click()
{
    PlaySfx(QStringLiteral("TabBeep.wav"), 0x20001);
    imgSelected->setPicture(QStringLiteral("ButtonSelected.bmp"));
    imgSelected->show();
    fraAutoAdd->show();
    fraAutoAdd->raise();
}

void frmPackager::lblCancel_Click()
{
    PlaySfx(QStringLiteral("Click.wav"), 0x20001);
    fraAutoAdd->hide();
    imgSelected->hide();
}

void frmPackager::lblAuto_Click()
{
    PlaySfx(QStringLiteral("CommandBeep.wav"), 0x20000);
    // A box counts as set only when it is checked (never partly).
    packager::AutoAddChoices choices;
    choices.models = chkModels->checkState() == Qt::Checked;
    choices.scripts = chkScripts->checkState() == Qt::Checked;
    choices.shipTGL = chkShipTGL->checkState() == Qt::Checked;
    choices.icon = chkIcon->checkState() == Qt::Checked;

    QStringList skipped;
    for (int i = 0; i < lstPlugins->ListCount(); ++i) {
        const QString plugin = lstPlugins->List(i);
        if (!lstPlugins->Selected(i) || plugin == QLatin1String("__init__.py"))
            continue;
        packager::AutoAddPlan plan;
        if (!step([&] { plan = packager::planAutoAdd(plugin, choices); }))
            continue;
        skipped += plan.skipped;
        for (const packager::AutoAddStep& step : plan.steps) {
            if (!pointAt(step.folder)) {
                skipped << QStringLiteral("%1: the folder %2 could not be opened").arg(plugin, platform::shownPath(step.folder));
                continue;
            }
            if (!step.match) {
                fraAutoAdd->hide();
                lblAddAll_Click();
                continue;
            }
            // Exact comparison: "s" does not select "S.py".
            int matched = 0;
            for (int f = 0; f < lstFileSelect->ListCount(); ++f) {
                const QString file = lstFileSelect->List(f);
                const bool match =
                    step.wholeName ? file == *step.match : file.contains(*step.match, Qt::CaseSensitive);
                lstFileSelect->setSelected(f, match);
                matched += match ? 1 : 0;
            }
            lblAdd_Click();
            if (matched == 0)
                skipped << packager::nothingFoundText(plugin, step);
        }
    }
    lstPlugins->Refresh();
    pointAt(LIB().GamePath);
    fraAutoAdd->hide();
    imgSelected->hide();
    if (!skipped.isEmpty())
        Pac_Say(QStringLiteral("Auto-Add skipped what it could not find!!!\n") + skipped.join(QLatin1Char('\n')),
                QStringLiteral("Warning"));
}
