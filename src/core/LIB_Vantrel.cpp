#include "core/LIB_Vantrel.h"

#include "core/AppHooks.h"
#include "platform/FileOps.h"
#include "platform/ReplacingFile.h"
#include "platform/RootFolders.h"
#include "platform/WinPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString g_programFolder;

const QString kOk = QStringLiteral("--> OK!");
const QString kMissing = QStringLiteral("--> ERROR:  Missing File!!!");

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// Copies the folder tree at SourceNative into the folder DestinationWin
// (Windows or native form), merging with what is there: each name is mapped
// through nativePath, so an existing "scripts" takes in what "Scripts" holds.
// Stops at the first failure. Like a package's files, the copies are not
// flushed one by one: the copy can be made again.
bool copyTree(const QString& sourceNative, const QString& destinationWin)
{
    if (platform::createFolder(destinationWin) != 0)
        return false;
    const QStringList folders = platform::listFolder(sourceNative, platform::Listed::Folders, QString(), true);
    for (const QString& name : platform::listFolder(sourceNative, platform::Listed::Both, QString(), true)) {
        const QString source = sourceNative + QLatin1Char('/') + name;
        const QString childWin = destinationWin + QLatin1Char('\\') + name;
        if (folders.contains(name) ? !copyTree(source, childWin) : platform::copyFile(source, childWin, false, false) != 0)
            return false;
    }
    return true;
}

// The folders every game and program file lies in, for the file layer.
QStringList rootFolders()
{
    return {LIB().GamePath, ProgramFolder()};
}

[[maybe_unused]] const bool kRootsKnown = (platform::setRootFoldersProvider(&rootFolders), true);

}  // namespace

LibVantrelState& LIB()
{
    static LibVantrelState state;
    return state;
}

QString ProgramFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void SetProgramFolder(const QString& folder)
{
    g_programFolder = folder;
    while (g_programFolder.size() > 1 && isSeparator(g_programFolder.back()))
        g_programFolder.chop(1);
}

void PlaySoundFX(const QString& file, std::int32_t module, std::uint32_t flags)
{
    Q_UNUSED(module);
    PlaySoundFile(file, flags);
}

QString PlaySoundFile(const QString& file, std::uint32_t flags)
{
    SoundPlayer* player = AppHooks::soundPlayer();
    if (!LIB().SoundFXOn || !player)
        return QString();
    QString problem;
    // Not blocking on a pipe that bears a wave file's name.
    int fd = platform::openPath(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0, &problem);
    if (fd < 0 && errno == platform::kLeadsOut)
        return problem;
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    player->play(fd, platform::nativePath(file), flags);
    return QString();
}

void PlaySfx(const QString& name, std::uint32_t flags)
{
    PlaySoundFX(ProgramFolder() + QStringLiteral("\\Sfx\\") + name, 0, flags);
}

QString CheckFile(const QString& path)
{
    if (!path.isEmpty()) {
        // The one look at the disk when the path is spelled as it is there.
        mode_t exact = 0;
        const QString native = platform::nativePath(path, &exact);
        if (exact ? S_ISREG(exact) : QFileInfo(native).isFile())
            return kOk;
    }
    qint64& count = LIB().MissingFileCount;
    if (count < std::numeric_limits<qint64>::max())
        ++count;
    return kMissing;
}

void ClearFileAttributes(const QString& path)
{
    // Of the read-only, hidden, system and archive marks only read-only has a
    // meaning here: the owner may write.
    if (!path.isEmpty())
        platform::addOwnerWrite(path);
}

void CopyFolder(const QString& source, const QString& destination)
{
    if (source.isEmpty() || destination.isEmpty())
        return;
    qsizetype cut = source.size() - 1;
    while (cut >= 0 && !isSeparator(source[cut]))
        --cut;
    if (cut <= 0)
        return;
    const QString parent = source.left(cut);
    const QString last = source.mid(cut + 1);
    const bool wildcard = last.contains(QLatin1Char('*')) || last.contains(QLatin1Char('?'));
    const bool intoFolder = isSeparator(destination.back());

    if (!wildcard) {
        const QString sourceNative = platform::nativePath(source);
        if (last.isEmpty() || !QFileInfo(sourceNative).isDir())
            return;
        if (!intoFolder) {
            copyTree(sourceNative, destination);  // the copy is named Destination
            return;
        }
        if (QFileInfo(platform::nativePath(destination)).isDir())
            copyTree(sourceNative, destination + QFileInfo(sourceNative).fileName());
        return;
    }

    // Matching folders go into Destination, which must already exist.
    QString into = destination;
    while (into.size() > 1 && isSeparator(into.back()))
        into.chop(1);
    if (!QFileInfo(platform::nativePath(into)).isDir())
        return;
    const QString parentNative = platform::nativePath(parent);
    for (const QString& folder : platform::listFolder(parentNative, platform::Listed::Folders, last, true)) {
        if (!copyTree(parentNative + QLatin1Char('/') + folder, into + QLatin1Char('\\') + folder))
            return;
    }
}

QByteArray ReadTextFile(const QString& path, bool* ok, QString* why)
{
    if (ok)
        *ok = false;
    QFile file;
    QString problem;
    if (path.isEmpty() || !platform::openFile(file, path, QIODevice::ReadOnly, &problem)) {
        if (why)
            *why = path.isEmpty() ? platform::systemReason(ENOENT) : problem;
        return {};
    }
    const qint64 length = file.size();

    LibVantrelState& lib = LIB();
    const bool gameTools = lib.CurrentTool == QLatin1String("Game Tools");
    const bool packager = lib.CurrentTool == QLatin1String("Packager");
    ProgressBarTarget* bar = (gameTools || packager) ? AppHooks::progressBar(lib.CurrentTool) : nullptr;
    if (bar) {
        // The bar's Max must stay above its Min; a bar that refuses the
        // length ends the read before it starts.
        const qint64 start = packager ? 1 : 0;
        if (length <= bar->minimum() || start < bar->minimum() || start > length) {
            if (ok)
                *ok = length == 0;
            return {};
        }
        bar->setMaximum(length);
        bar->setValue(start);
    }

    QByteArray text;
    text.reserve(length);
    qint64 position = 0;
    while (position < length) {
        const double chunk = lib.ReadChunkSize;
        const qint64 remaining = length - position;
        // A block size below 1 would never get anywhere: read the rest at once.
        const qint64 block = (chunk < 1 || double(remaining) < chunk) ? remaining : qint64(chunk);
        const QByteArray data = file.read(block);
        text.append(data);
        if (data.size() != block)
            return text;  // read error: what was read so far, *ok stays false
        position += block;
        if (bar) {
            // The bar advances by the block size less one, not by the bytes
            // read; a value past Max is refused and ends the read (the text
            // is complete by then).
            const double next = double(bar->value()) + chunk - 1;
            if (next > double(bar->maximum()) || next < double(bar->minimum()))
                break;
            bar->setValue(qint64(next));
        }
        if (packager)
            lib.ReadChunkSize = chunk * 2048;
    }
    if (ok)
        *ok = true;
    return text;
}

bool ReplaceFileBytes(const QString& path, const QByteArray& text, QString* reason)
{
    // Written beside the file and put in its place in one step: a failure
    // at any point leaves the old file whole. A read-only file is not
    // replaced, as on Windows; a replaced one keeps its mode and owner.
    QString why = platform::systemReason(ENOENT);
    if (!path.isEmpty()) {
        platform::ReplacingFile out(path);  // which finds the file's spelling on disk
        if (out.open() && out.write(text.constData(), text.size()) && out.commit())
            return true;
        why = out.errorString();
    }
    if (reason)
        *reason = why;
    return false;
}

bool WriteTextFile(const QString& path, const QByteArray& text)
{
    if (text.isEmpty())
        return true;
    QString reason;
    if (ReplaceFileBytes(path, text, &reason))
        return true;
    if (MessageBoxes* boxes = AppHooks::messageBoxes())
        boxes->show(QStringLiteral("Can't write to File ") + platform::shownPath(path)
                        + QStringLiteral("!!!  This File is Corrupted or Missing!  (") + reason + QLatin1Char(')'),
                    QStringLiteral("Vantrel"), MessageBoxes::Icon::Critical);
    return false;
}
