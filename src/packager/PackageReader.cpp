#include "packager/PackageReader.h"

#include "app/AppHooks.h"
#include "app/LIB_Vantrel.h"
#include "app/ShipTGL.h"
#include "assistant/Pac_Helper.h"
#include "packager/PackageWriter.h"
#include "packager/PathSafety.h"
#include "packager/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace packager {
namespace {

const QString kMissing = QStringLiteral("--> ERROR:  Missing File!!!");

QString sfx(const QString& file)
{
    return ProgramFolder() + QStringLiteral("\\Sfx\\") + file;
}

// A refused entry as the user is shown it: one too long to be taken is cut,
// so that a hostile list cannot fill the message with megabytes.
QString shownEntry(const QString& entry)
{
    return entry.size() > kMaxEntryLength ? entry.left(kMaxEntryLength) + QStringLiteral("...") : entry;
}

// Why a package is refused, as the user is told.
QString refusal(const QString& packageName, const PackageLayout& layout)
{
    const QString nothing = QStringLiteral("  Nothing was installed.");
    if (layout.notAPackage)
        return QStringLiteral("\"%1.Orvix\" is not an Orvix File!!!").arg(packageName) + nothing;
    if (!layout.badEntry.isEmpty())
        return QStringLiteral("Orvix \"%1\" holds an unsafe entry: %2 (%3)!!!")
                   .arg(packageName, shownEntry(layout.badEntry), layout.problem)
               + nothing;
    return QStringLiteral("Orvix \"%1\" is damaged: %2!!!").arg(packageName, layout.problem) + nothing;
}

void reportWriteFailure(const QString& path)
{
    // The same report as any other failed write of a whole file.
    if (MessageBoxes* boxes = AppHooks::messageBoxes())
        boxes->show(QStringLiteral("Can't write to File ") + path
                        + QStringLiteral("!!!  This File is Corrupted or Missing!"),
                    QStringLiteral("Vantrel"), MessageBoxes::Icon::Critical);
}

enum class Written { Done, WriteFailed, ReadFailed };

// Writes one block of the package to the resolved native Target. An empty
// block writes nothing: a missing file is not created and an existing one is kept.
Written writeBlock(QFile& package, const PackageBlock& block, const WriteTarget& target, std::vector<char>& buffer)
{
    if (block.size == 0)
        return Written::Done;
    if (!target.problem.isEmpty())
        return Written::WriteFailed;
    const QFileInfo existing(target.nativePath);
    // A read-only file is not replaced, as on Windows.
    if (existing.isDir() || (existing.exists() && !(existing.permissions() & QFileDevice::WriteOwner)))
        return Written::WriteFailed;
    ReplacingFile out(target.nativePath);
    if (!out.open())
        return Written::WriteFailed;
    QString error;
    switch (out.append(package, block.offset, block.size, buffer, &error)) {
    case CopyResult::ReadFailed:
        return Written::ReadFailed;
    case CopyResult::WriteFailed:
        return Written::WriteFailed;
    case CopyResult::Done:
        break;
    }
    return out.commit() ? Written::Done : Written::WriteFailed;
}

}  // namespace

QStringList LoadPackageList(const QString& packageName)
{
    PlaySoundFX(sfx(QStringLiteral("Click.wav")), 0, SND_FILENAME | SND_ASYNC | SND_NOSTOP);
    PlaySoundFX(sfx(QStringLiteral("Scroll.wav")), 0, SND_FILENAME | SND_ASYNC | SND_LOOP);
    LIB().ReadChunkSize = 1048576;
    PackageList list;
    if (isPlainFileName(packageName))
        list = readPackageList(platform::nativePath(orvixPath(packageName)));
    LIB().ReadChunkSize = 16384;
    PlaySoundFX(sfx(QStringLiteral("BackgroundBeep.wav")), 0, SND_FILENAME | SND_ASYNC);
    if (!list.badEntry.isEmpty())
        Pac_Say(QStringLiteral("Orvix \"%1\" holds an unsafe entry: %2 (%3)!!!")
                    .arg(packageName, shownEntry(list.badEntry), list.problem),
                QStringLiteral("Critical"));
    return list.problem.isEmpty() ? list.entries : QStringList();
}

void CreateFolderPath(const QString& entry)
{
    const QString& gamePath = LIB().GamePath;
    if (gamePath.isEmpty() || !entryProblem(entry).isEmpty())
        return;
    const qsizetype last = entry.lastIndexOf(QLatin1Char('\\'));
    if (last <= 0)
        return;  // a file right in the game folder
    // The part that exists is checked (links included); what is missing
    // below it is created folder by folder. A failure leaves the rest to the
    // write, which then reports it.
    const WriteTarget folder = resolveWriteTarget(gamePath, entry.left(last));
    if (folder.problem.isEmpty() && !QFileInfo(folder.nativePath).isDir())
        QDir().mkpath(folder.nativePath);
}

InstallResult UnpakTest(const QString& packageName, const ProgressFn& progress, const QuestionFn& ask)
{
    InstallResult result;
    if (packageName.isEmpty()) {
        Pac_Say(QStringLiteral("You did not enter a File Name!!!"), QStringLiteral("Warning"));
        return result;
    }
    const QString packagePath = orvixPath(packageName);
    // Only a plain name is looked up: "\Orvixs\" + name must stay in "\Orvixs\".
    if (!isPlainFileName(packageName) || CheckFile(packagePath) == kMissing) {
        Pac_Say(QStringLiteral("That is not a Valid Orvix File Name!!!"), QStringLiteral("Critical"));
        return result;
    }
    // Without a game folder every game path would be a path from the root.
    const QString gamePath = LIB().GamePath;
    if (!isGameFolder(gamePath)) {
        Pac_Say(QStringLiteral("This is not a Valid Bridge Commander Folder to edit!!!"), QStringLiteral("Critical"));
        return result;
    }
    PlaySoundFX(sfx(QStringLiteral("CommandBeep.wav")), 0, SND_FILENAME);
    PlaySoundFX(sfx(QStringLiteral("Scroll.wav")), 0, SND_FILENAME | SND_ASYNC | SND_LOOP);
    LIB().ReadChunkSize = 1048576;

    // The whole package is read and checked before the first write, so a
    // damaged or hostile package never half-installs.
    const QString nativePackage = platform::nativePath(packagePath);
    PackageLayout layout = readPackageLayout(nativePackage, packagePath, progress);
    if (layout.ok()) {
        for (const PackageBlock& block : layout.blocks) {
            const QString problem = resolveWriteTarget(entryBase(block.entry), block.entry).problem;
            if (!problem.isEmpty()) {
                layout.badEntry = block.entry;
                layout.problem = problem;
                break;
            }
        }
    }
    PlaySoundFX(sfx(QStringLiteral("BackgroundBeep.wav")), 0, SND_FILENAME | SND_ASYNC);
    if (!layout.ok()) {
        Pac_Say(refusal(packageName, layout), QStringLiteral("Critical"));
        return result;
    }
    for (const PackageBlock& block : layout.blocks)
        result.entries.append(block.entry);

    QFile package(nativePackage);
    if (!package.open(QIODevice::ReadOnly)) {
        Pac_Say(QStringLiteral("An Error Occured while trying to extract!"), QStringLiteral("Critical"));
        return result;
    }
    const QuestionFn question =
        ask ? ask : [](const QString& message) { return Pac_Question(message, QStringLiteral("Warning")); };
    std::vector<char> buffer(static_cast<size_t>(kStreamBlock));
    QString answer;  // the last answer; "All" lasts to the end of this install
    bool allWritten = true;
    for (const PackageBlock& block : layout.blocks) {
        const QString& entry = block.entry;
        Written written = Written::Done;
        if (isProgramFolderEntry(entry)) {
            // Ship TGL definitions are the program's own: replaced without a
            // question, then merged (removed and added again when installed).
            written = writeBlock(package, block, resolveWriteTarget(ProgramFolder(), entry), buffer);
            if (written != Written::ReadFailed) {
                const QString ship = shipNameOfEntry(entry);
                const ShipTGLResult merged = InstallShipTGL(ship, QStringLiteral("Add"));
                if (!merged.ok()) {
                    ReportShipTGLResult(ship, merged);
                    allWritten = false;
                }
            }
        } else {
            CreateFolderPath(entry);
            const WriteTarget target = resolveWriteTarget(gamePath, entry);
            // As CheckFile would: a folder is no file, and every miss counts.
            const bool missing = !QFileInfo(target.nativePath).isFile();
            if (missing)
                ++LIB().MissingFileCount;
            bool write = missing || answer == u"All";
            if (!write) {
                answer = question(QStringLiteral("File ") + entry
                                  + QStringLiteral(" already exists!!!  Would you like to Overwrite???"));
                write = answer == u"Yes" || answer == u"All";
            }
            if (write)
                written = writeBlock(package, block, target, buffer);
        }
        if (written == Written::ReadFailed) {
            Pac_Say(QStringLiteral("An Error Occured while trying to extract!"), QStringLiteral("Critical"));
            return result;
        }
        if (written == Written::WriteFailed) {
            reportWriteFailure(entryBase(entry) + entry);
            allWritten = false;
        }
    }

    if (allWritten)
        Pac_Say(QStringLiteral("Orvix \"%1\" has been installed into your Game!").arg(packageName),
                QStringLiteral("Information"));
    else
        Pac_Say(QStringLiteral("Orvix \"%1\" was NOT completely installed into your Game!  Some Files could not be "
                               "written.")
                    .arg(packageName),
                QStringLiteral("Critical"));
    result.installed = allWritten;
    return result;
}

}  // namespace packager
