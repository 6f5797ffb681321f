#include "packager/PackageWriter.h"

#include "app/LIB_Vantrel.h"
#include "assistant/Pac_Helper.h"
#include "packager/PathSafety.h"
#include "packager/ReplacingFile.h"
#include "platform/CodePage.h"
#include "platform/WinPath.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace packager {
namespace {

const QString kNotAGameFolder = QStringLiteral("This is not a Valid Bridge Commander Folder to edit!!!");
const QString kNotCreated = QStringLiteral("  The Orvix File was not Created!");

PackResult refused(const QString& message)
{
    return PackResult{false, message};
}

QString cantRead(const QString& path, const QString& reason)
{
    return QStringLiteral("Can't read the File %1!!!  (%2)").arg(path, reason) + kNotCreated;
}

// Why a listed file cannot be packed, or the empty text: it cannot be read,
// or its bytes hold the separator (which would end its block early and shift
// every later file when the package is installed). A missing file is packed
// as an empty block.
QString checkListedFile(const QString& native, const QString& path, std::vector<char>& buf,
                        const std::atomic<bool>& stop)
{
    const QFileInfo info(native);
    if (!info.exists())
        return QString();
    QFile in(native);
    if (!info.isFile())
        return cantRead(path, QStringLiteral("it is not a file"));
    if (!in.open(QIODevice::ReadOnly))
        return cantRead(path, in.errorString());
    // The last bytes of each read stay in front of the next, so that a
    // separator split across two reads is seen.
    constexpr qint64 carryMax = kSeparatorSize - 1;
    qint64 carry = 0;
    for (;;) {
        const qint64 n = in.read(buf.data() + carry, qint64(buf.size()) - carryMax);
        if (n < 0)
            return cantRead(path, in.errorString());
        if (n == 0 || stop)
            return QString();
        if (findSeparator(buf.data(), carry + n) >= 0)
            return QStringLiteral("The File %1 holds the line \"%2\" and can't be put into an Orvix File!!!")
                       .arg(path, QString::fromLatin1(kSeparator))
                   + kNotCreated;
        const qint64 keep = std::min(carryMax, carry + n);
        std::memmove(buf.data(), buf.data() + carry + n - keep, size_t(keep));
        carry = keep;
    }
}

// Checks the listed files, in list order, on a helper thread while the
// command copies them: the copy is done by the system and never passes
// through this process, so checking first would add a whole read of the mod
// to the command. Nothing of the checker is shared but the texts it is given
// and the result it leaves; the command waits for it before the package may
// take its place.
class ListedFileChecker {
public:
    ListedFileChecker(QStringList natives, QStringList paths)
        : m_natives(std::move(natives)), m_paths(std::move(paths)), m_thread([this] { run(); })
    {
    }
    ~ListedFileChecker() { finish(); }

    // True when a file before or at Index was found unfit (seen without waiting).
    bool refusedUpTo(qsizetype index) const { return m_refused.load() <= index; }
    // Waits for the check to end (or stops it when Now is true); then the
    // first unfit file's index (-1: none) and message.
    std::pair<qsizetype, QString> finish(bool now = false)
    {
        if (now)
            m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        const qsizetype index = m_refused.load();
        return {index == kNone ? -1 : index, m_message};
    }

private:
    static constexpr qsizetype kNone = std::numeric_limits<qsizetype>::max();

    void run()
    {
        std::vector<char> buf(static_cast<size_t>(kStreamBlock));
        for (qsizetype i = 0; i < m_natives.size() && !m_stop; ++i) {
            QString message = checkListedFile(m_natives[i], m_paths[i], buf, m_stop);
            if (!message.isEmpty()) {
                m_message = std::move(message);
                m_refused = i;
                return;
            }
        }
    }

    const QStringList m_natives;
    const QStringList m_paths;
    QString m_message;
    std::atomic<qsizetype> m_refused{kNone};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

bool isGameFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    return QFileInfo(platform::nativePath(folder + QStringLiteral("\\stbc.exe"))).isFile();
}

PackResult writePackage(const QString& packagePath, const QStringList& entries, const QString& date,
                        const ProgressFn& progress)
{
    // Every entry is checked before anything is read or written: a list
    // loaded from somebody else's package must not pack a file from
    // elsewhere, and a ";" would cut the list short for every reader.
    bool gameEntries = false;
    for (const QString& entry : entries) {
        QString problem = entryProblem(entry);
        if (problem.isEmpty() && entry.contains(QLatin1Char(';')))
            problem = QStringLiteral("it holds \";\"");
        if (!problem.isEmpty())
            return refused(QStringLiteral("The entry %1 can't be put into an Orvix File: %2!!!").arg(entry, problem)
                           + kNotCreated);
        gameEntries = gameEntries || !isProgramFolderEntry(entry);
    }
    if (gameEntries && !isGameFolder(LIB().GamePath))
        return refused(kNotAGameFolder);

    const qint64 max = entries.size() + 1;
    if (progress)
        progress(QString(), 1, max);

    QStringList paths, natives;
    for (const QString& entry : entries) {
        paths << entryFullPath(entry);
        natives << platform::nativePath(paths.back());
    }
    ListedFileChecker checker(natives, paths);
    // A file the checker refused before the one the copy failed at is the one to tell.
    auto refusedAt = [&](qsizetype index, const QString& message) {
        const auto [first, firstMessage] = checker.finish(true);
        return refused(first >= 0 && first <= index ? firstMessage : message);
    };

    ReplacingFile out(platform::nativePath(packagePath));
    auto writeFailed = [&](qsizetype index) {
        return refusedAt(index,
                         QStringLiteral("Can't write the Orvix File %1!!!  (%2)").arg(packagePath, out.errorString()));
    };
    const QByteArray header = packageHeader(date);
    QByteArray list;
    for (const QString& entry : entries)
        list += platform::toAnsi(entry) + "\r\n";
    list += ";\r\n";
    if (!out.open() || !out.write(header.constData(), header.size()) || !out.write(list.constData(), list.size()))
        return writeFailed(-1);

    static const QByteArray kBlockEnd = QByteArrayLiteral("\r\n") + kSeparator + "\r\n";
    std::vector<char> buf(static_cast<size_t>(kStreamBlock));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& entry = entries[i];
        if (progress)
            progress(entry, i + 1, max);
        if (checker.refusedUpTo(i))
            return refusedAt(i, QString());
        const QFileInfo info(natives[i]);
        if (info.exists()) {
            QFile in(natives[i]);
            if (!info.isFile())
                return refusedAt(i, cantRead(paths[i], QStringLiteral("it is not a file")));
            if (!in.open(QIODevice::ReadOnly))
                return refusedAt(i, cantRead(paths[i], in.errorString()));
            QString error;
            switch (out.append(in, 0, in.size(), buf, &error)) {
            case CopyResult::Done:
                break;
            case CopyResult::ReadFailed:
                return refusedAt(i, cantRead(paths[i], error));
            case CopyResult::WriteFailed:
                return writeFailed(i);
            }
        }
        if (!out.write(kBlockEnd.constData(), kBlockEnd.size()))
            return writeFailed(i);
        if (progress)
            progress(entry, i + 2, max);
    }
    const auto [first, firstMessage] = checker.finish();
    if (first >= 0)
        return refused(firstMessage);
    if (!out.commit())
        return writeFailed(entries.size());
    return PackResult{true, QString()};
}

bool MakeOrvix(const QString& packageName, const QStringList& entries, const ProgressFn& progress)
{
    const QString sfx = ProgramFolder() + QStringLiteral("\\Sfx\\");
    PlaySoundFX(sfx + QStringLiteral("CommandBeep.wav"), 0, SND_FILENAME);
    if (packageName.isEmpty()) {
        Pac_Say(QStringLiteral("You did not enter a File Name!!!"), QStringLiteral("Warning"));
        return false;
    }
    if (entries.isEmpty()) {
        Pac_Say(QStringLiteral("There are no Files Selected to add to the Orvix File!!!"), QStringLiteral("Warning"));
        return false;
    }
    // The name becomes a file name in "\Orvixs\": one plain name, no path.
    if (!isPlainFileName(packageName)) {
        Pac_Say(QStringLiteral("That is not a Valid Orvix File Name!!!"), QStringLiteral("Critical"));
        return false;
    }
    PlaySoundFX(sfx + QStringLiteral("Scroll.wav"), 0, SND_FILENAME | SND_ASYNC | SND_LOOP);
    LIB().CurrentTool = QString();
    const PackResult result = writePackage(orvixPath(packageName), entries, packageDateText(), progress);
    PlaySoundFX(sfx + QStringLiteral("BackgroundBeep.wav"), 0, SND_FILENAME | SND_ASYNC);
    if (result.ok)
        Pac_Say(QStringLiteral("\"%1.Orvix\" has been Created!").arg(packageName), QStringLiteral("Information"));
    else
        Pac_Say(result.message, QStringLiteral("Critical"));
    LIB().CurrentTool = QStringLiteral("Packager");
    return result.ok;
}

}  // namespace packager
