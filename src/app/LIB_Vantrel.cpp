#include "app/LIB_Vantrel.h"

#include "app/AppHooks.h"
#include "platform/FileOps.h"
#include "platform/WinPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace {

QString g_programFolder;

const QString kOk = QStringLiteral("--> OK!");
const QString kMissing = QStringLiteral("--> ERROR:  Missing File!!!");

// Windows' wildcards: '*' any run, '?' one character, letters without regard to case.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
                   && (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// Copies the folder tree at SourceNative into the folder DestinationWin
// (Windows or native form), merging with what is there: each name is mapped
// through nativePath, so an existing "scripts" takes in what "Scripts" holds.
// Stops at the first failure.
bool copyTree(const QString& sourceNative, const QString& destinationWin)
{
    const QString destinationNative = platform::nativePath(destinationWin);
    const QFileInfo target(destinationNative);
    if (target.exists() ? !target.isDir() : !QDir().mkdir(destinationNative))
        return false;
    const QFileInfoList entries = QDir(sourceNative).entryInfoList(kEverything, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString childWin = destinationWin + QLatin1Char('\\') + entry.fileName();
        if (entry.isDir()) {
            if (!copyTree(entry.filePath(), childWin))
                return false;
        } else if (platform::copyFile(entry.filePath(), childWin, false) != 0) {
            return false;
        }
    }
    return true;
}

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
    if (!LIB().SoundFXOn)
        return;
    if (SoundPlayer* player = AppHooks::soundPlayer())
        player->play(platform::nativePath(file), flags);
}

QString CheckFile(const QString& path)
{
    if (!path.isEmpty() && QFileInfo(platform::nativePath(path)).isFile())
        return kOk;
    qint64& count = LIB().MissingFileCount;
    if (count < std::numeric_limits<qint64>::max())
        ++count;
    return kMissing;
}

void ClearFileAttributes(const QString& path)
{
    // Of the read-only, hidden, system and archive marks only read-only has a
    // meaning here: the owner may write.
    const QString native = platform::nativePath(path);
    if (path.isEmpty() || !QFileInfo::exists(native))
        return;
    QFile::setPermissions(native, QFile::permissions(native) | QFileDevice::WriteOwner);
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
    const QFileInfoList folders =
        QDir(platform::nativePath(parent)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& folder : folders) {
        if (!wildcardMatch(last, folder.fileName()))
            continue;
        if (!copyTree(folder.filePath(), into + QLatin1Char('\\') + folder.fileName()))
            return;
    }
}

QByteArray ReadTextFile(const QString& path, bool* ok)
{
    if (ok)
        *ok = false;
    QFile file(platform::nativePath(path));
    if (path.isEmpty() || !QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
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
    const QString native = platform::nativePath(path);
    const QFileInfo info(native);
    QString why;
    if (path.isEmpty()) {
        why = QStringLiteral("no file name");
    } else if (info.isDir()) {
        why = QStringLiteral("it is a folder");
    } else if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
        // A read-only file is not replaced, as on Windows, even for a user
        // whom the system would let through.
        why = QStringLiteral("the file is read-only");
    } else {
        // Written beside the file and renamed over it: a failure at any
        // point leaves the old file whole. Unbuffered, because a short
        // write (disk full) would otherwise pass unnoticed into commit().
        QSaveFile out(native);
        if (out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write(text) == text.size() && out.commit())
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
    if (ReplaceFileBytes(path, text))
        return true;
    if (MessageBoxes* boxes = AppHooks::messageBoxes())
        boxes->show(QStringLiteral("Can't write to File ") + path
                        + QStringLiteral("!!!  This File is Corrupted or Missing!"),
                    QStringLiteral("Vantrel"), MessageBoxes::Icon::Critical);
    return false;
}
