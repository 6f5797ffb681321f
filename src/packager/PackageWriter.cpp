#include "packager/PackageWriter.h"

#include "app/LIB_Vantrel.h"
#include "assistant/Pac_Helper.h"
#include "packager/PathSafety.h"
#include "platform/CodePage.h"
#include "platform/FolderTree.h"
#include "platform/ReplacingFile.h"
#include "platform/WinPath.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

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

// The listed files' bytes as the package holds them, each followed by the
// separator line, made on a helper thread: it opens each file once, reads it
// into large buffers, looks for the separator in the bytes just read, and
// hands those very buffers on to be written, small files gathered into one
// buffer. So a file that changes while it is packed can never put other
// bytes into the package than the ones checked, and reading overlaps
// writing. Nothing is shared but the buffers handed over and the result.
class BlockStream {
public:
    // Entries, read from Game or Program by their kind; Shown... are the
    // folders as the user is told them.
    BlockStream(const QStringList& entries, platform::FolderTree& game, platform::FolderTree& program,
                QString shownGame, QString shownProgram)
        : m_entries(entries), m_game(game), m_program(program), m_shownGame(std::move(shownGame)),
          m_shownProgram(std::move(shownProgram)), m_buffers(kBuffers), m_thread([this] { run(); })
    {
    }
    ~BlockStream()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    struct Buffer {
        std::vector<char> bytes = std::vector<char>(kBufferSize);
        qint64 length = 0;
        qsizetype filesDone = 0;  // files whose bytes end in or before this buffer
        bool full = false;
    };
    // The next buffer to write, in order; null at the end or after a refusal.
    Buffer* next()
    {
        std::unique_lock lock(m_mutex);
        Buffer& b = m_buffers[m_read % kBuffers];
        m_changed.wait(lock, [&] { return b.full || m_finished; });
        return b.full ? &b : nullptr;
    }
    void release(Buffer* b)
    {
        {
            std::lock_guard lock(m_mutex);
            b->full = false;
            b->length = 0;
            ++m_read;
        }
        m_changed.notify_all();
    }
    // After next() answered null: the refusal, if there was one.
    QString refusal()
    {
        std::lock_guard lock(m_mutex);
        return m_refusal;
    }

private:
    // Four buffers of half a megabyte: reading one while another is written,
    // in little memory.
    static constexpr size_t kBuffers = 4;
    static constexpr size_t kBufferSize = 512 * 1024;

    Buffer* freeBuffer()
    {
        std::unique_lock lock(m_mutex);
        Buffer& b = m_buffers[m_write % kBuffers];
        m_changed.wait(lock, [&] { return !b.full || m_stop; });
        return m_stop ? nullptr : &b;
    }
    void hand(Buffer* b, qsizetype filesDone)
    {
        {
            std::lock_guard lock(m_mutex);
            b->filesDone = filesDone;
            b->full = true;
            ++m_write;
        }
        m_changed.notify_all();
    }
    void finish(const QString& refusal)
    {
        {
            std::lock_guard lock(m_mutex);
            m_refusal = refusal;
            m_finished = true;
        }
        m_changed.notify_all();
    }

    void run()
    {
        static const QByteArray kBlockEnd = QByteArrayLiteral("\r\n") + kSeparator + "\r\n";
        Buffer* b = freeBuffer();
        qsizetype done = 0;
        // Appends Size bytes at Data; false when the command was stopped.
        auto put = [&](const char* data, qint64 size) {
            while (size > 0 && b) {
                const qint64 n = std::min(size, qint64(b->bytes.size()) - b->length);
                std::memcpy(b->bytes.data() + b->length, data, size_t(n));
                b->length += n;
                data += n;
                size -= n;
                if (b->length == qint64(b->bytes.size())) {
                    hand(b, done);
                    b = freeBuffer();
                }
            }
            return b != nullptr;
        };
        for (const QString& entry : m_entries) {
            if (!b)
                return;
            const bool programEntry = isProgramFolderEntry(entry);
            auto shown = [&] { return (programEntry ? m_shownProgram : m_shownGame) + entry; };
            QString problem;
            const int fd = (programEntry ? m_program : m_game).openForRead(entry, &problem);
            if (fd < 0)
                return finish(cantRead(shown(), problem));
            // The last bytes of the file's previous read, so that a separator
            // split across two reads is seen.
            char carry[2 * kSeparatorSize];
            qint64 carried = 0;
            for (;;) {
                if (b->length == qint64(b->bytes.size())) {
                    hand(b, done);
                    if (!(b = freeBuffer())) {
                        ::close(fd);
                        return;
                    }
                }
                char* at = b->bytes.data() + b->length;
                const size_t room = b->bytes.size() - size_t(b->length);
                const ssize_t n = ::read(fd, at, room);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    const int code = errno;
                    ::close(fd);
                    return finish(cantRead(shown(), platform::systemReason(code)));
                }
                if (n == 0)
                    break;
                const qint64 edge = std::min<qint64>(n, kSeparatorSize - 1);
                std::memcpy(carry + carried, at, size_t(edge));
                if (findSeparator(at, n) >= 0 || findSeparator(carry, carried + edge) >= 0) {
                    ::close(fd);
                    return finish(QStringLiteral("The File %1 holds the line \"%2\" and can't be put into an Orvix "
                                                 "File!!!")
                                      .arg(shown(), QString::fromLatin1(kSeparator))
                                  + kNotCreated);
                }
                // Keep the last bytes read, across reads however short.
                const qint64 keep = kSeparatorSize - 1;
                if (n >= keep) {
                    std::memcpy(carry, at + n - keep, size_t(keep));
                    carried = keep;
                } else {
                    const qint64 total = carried + n;
                    carried = std::min(total, keep);
                    std::memmove(carry, carry + total - carried, size_t(carried));
                }
                b->length += n;
                // A file read short has ended: what was there is what is packed.
                if (size_t(n) < room)
                    break;
            }
            ::close(fd);
            ++done;
            if (!put(kBlockEnd.constData(), kBlockEnd.size()))
                return;
        }
        if (b && b->length > 0)
            hand(b, done);
        finish(QString());
    }

    const QStringList m_entries;
    platform::FolderTree& m_game;
    platform::FolderTree& m_program;
    const QString m_shownGame, m_shownProgram;
    std::vector<Buffer> m_buffers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_read = 0, m_write = 0;
    bool m_stop = false, m_finished = false;
    QString m_refusal;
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

    // Each base folder is resolved once, and no file is read from outside it.
    platform::FolderTree game(LIB().GamePath), program(ProgramFolder());

    platform::ReplacingFile out(platform::nativePath(packagePath));
    auto writeFailed = [&] {
        return refused(QStringLiteral("Can't write the Orvix File %1!!!  (%2)")
                           .arg(platform::shownPath(packagePath), out.errorString())
                       + kNotCreated);
    };
    QByteArray head = packageHeader(date);
    for (const QString& entry : entries)
        head += platform::toAnsi(entry) + "\r\n";
    head += ";\r\n";
    if (!out.open() || !out.write(head.constData(), head.size()))
        return writeFailed();

    BlockStream stream(entries, game, program, platform::shownPath(LIB().GamePath), platform::shownPath(ProgramFolder()));
    qsizetype reported = 0;
    while (BlockStream::Buffer* b = stream.next()) {
        const bool written = out.write(b->bytes.data(), b->length);
        const qsizetype filesDone = b->filesDone;
        stream.release(b);
        if (!written)
            return writeFailed();
        for (; progress && reported < filesDone; ++reported)
            progress(entries[reported], reported + 2, max);
    }
    if (const QString refusal = stream.refusal(); !refusal.isEmpty())
        return refused(refusal);
    if (!out.commit())
        return writeFailed();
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
