#include "packager/PackageWriter.h"

#include "core/LIB_Vantrel.h"
#include "core/Pac_Helper.h"
#include "core/PathSafety.h"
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
// separator line, made in three steps that overlap: a reader thread opens
// each file once and reads it into large buffers (small files gathered into
// one buffer), a checker thread looks for the separator in those buffers,
// and the command writes the very buffers checked. So a file that changes
// while it is packed can never put other bytes into the package than the
// ones checked. Nothing is shared but the buffers handed on and the result.
class BlockStream {
public:
    // Entries, read from Game or Program by their kind; Shown... are the
    // folders as the user is told them.
    BlockStream(const QStringList& entries, platform::FolderTree& game, platform::FolderTree& program,
                QString shownGame, QString shownProgram)
        : m_entries(entries), m_game(game), m_program(program), m_shownGame(std::move(shownGame)),
          m_shownProgram(std::move(shownProgram)), m_buffers(kBuffers), m_reader([this] { read(); }),
          m_checker([this] { check(); })
    {
    }
    ~BlockStream()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_reader.join();
        m_checker.join();
    }

    struct Buffer {
        // A run of one file's bytes in the buffer.
        struct Piece {
            qsizetype file;
            qint64 at, size;
        };
        enum class State { Free, Read, Checked };
        std::vector<char> bytes = std::vector<char>(kBufferSize);
        qint64 length = 0;
        std::vector<Piece> pieces;
        qsizetype filesDone = 0;  // files whose bytes end in or before this buffer
        State state = State::Free;
    };
    // The next checked buffer to write, in order; null at the end or after a refusal.
    Buffer* next()
    {
        std::unique_lock lock(m_mutex);
        Buffer& b = m_buffers[m_writePos % kBuffers];
        m_changed.wait(lock, [&] { return b.state == Buffer::State::Checked || m_checkerDone; });
        return b.state == Buffer::State::Checked && m_found.first < 0 ? &b : nullptr;
    }
    void release(Buffer* b)
    {
        {
            std::lock_guard lock(m_mutex);
            b->state = Buffer::State::Free;
            b->length = 0;
            b->pieces.clear();
            ++m_writePos;
        }
        m_changed.notify_all();
    }
    // After next() answered null: why the package is refused, if it is (the
    // first file in the list that cannot be packed).
    QString refusal()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_readerDone && m_checkerDone; });
        if (m_readFailure.first >= 0 && (m_found.first < 0 || m_readFailure.first < m_found.first))
            return m_readFailure.second;
        return m_found.second;
    }

private:
    // Six buffers of half a megabyte, in little memory.
    static constexpr size_t kBuffers = 6;
    static constexpr size_t kBufferSize = 512 * 1024;
    using Failure = std::pair<qsizetype, QString>;

    QString shown(qsizetype file) const
    {
        const QString& entry = m_entries[file];
        return (isProgramFolderEntry(entry) ? m_shownProgram : m_shownGame) + entry;
    }

    // ------------------------------------------------------------ reading

    Buffer* freeBuffer()
    {
        std::unique_lock lock(m_mutex);
        Buffer& b = m_buffers[m_readPos % kBuffers];
        m_changed.wait(lock, [&] { return b.state == Buffer::State::Free || m_stop; });
        return m_stop ? nullptr : &b;
    }
    void handOn(Buffer* b, qsizetype filesDone)
    {
        {
            std::lock_guard lock(m_mutex);
            b->filesDone = filesDone;
            b->state = Buffer::State::Read;
            ++m_readPos;
        }
        m_changed.notify_all();
    }
    void readerEnds(qsizetype file, const QString& why)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!why.isEmpty())
                m_readFailure = {file, why};
            m_readerDone = true;
        }
        m_changed.notify_all();
    }

    void read()
    {
        static const QByteArray kBlockEnd = QByteArrayLiteral("\r\n") + kSeparator + "\r\n";
        Buffer* b = freeBuffer();
        qsizetype done = 0;
        // Makes room in the buffer; false when the command was stopped.
        auto room = [&] {
            if (b && b->length == qint64(b->bytes.size())) {
                handOn(b, done);
                b = freeBuffer();
            }
            return b != nullptr;
        };
        for (qsizetype i = 0; i < m_entries.size() && b; ++i) {
            const QString& entry = m_entries[i];
            QString problem;
            const int fd = (isProgramFolderEntry(entry) ? m_program : m_game).openForRead(entry, &problem);
            if (fd < 0) {
                if (b->length > 0)
                    handOn(b, done);  // what came before is still checked
                return readerEnds(i, cantRead(shown(i), problem));
            }
            while (room()) {
                const size_t space = b->bytes.size() - size_t(b->length);
                const ssize_t n = ::read(fd, b->bytes.data() + b->length, space);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    const int code = errno;
                    ::close(fd);
                    handOn(b, done);
                    return readerEnds(i, cantRead(shown(i), platform::systemReason(code)));
                }
                if (n == 0)
                    break;
                if (!b->pieces.empty() && b->pieces.back().file == i)
                    b->pieces.back().size += n;
                else
                    b->pieces.push_back({i, b->length, n});
                b->length += n;
                // A file read short has ended: what was there is what is packed.
                if (size_t(n) < space)
                    break;
            }
            ::close(fd);
            ++done;
            for (qint64 put = 0; put < kBlockEnd.size() && room();) {
                const qint64 n = std::min(kBlockEnd.size() - put, qint64(b->bytes.size()) - b->length);
                std::memcpy(b->bytes.data() + b->length, kBlockEnd.constData() + put, size_t(n));
                b->length += n;
                put += n;
            }
        }
        if (b && b->length > 0)
            handOn(b, done);
        readerEnds(-1, QString());
    }

    // ------------------------------------------------------------ checking

    void check()
    {
        // The last bytes of the file checked last, so that a separator split
        // across two reads or two buffers is seen.
        char carry[2 * kSeparatorSize];
        qint64 carried = 0;
        qsizetype carryFile = -1;
        for (;;) {
            Buffer* b = nullptr;
            {
                std::unique_lock lock(m_mutex);
                Buffer& next = m_buffers[m_checkPos % kBuffers];
                m_changed.wait(lock, [&] {
                    return next.state == Buffer::State::Read || (m_readerDone && m_checkPos == m_readPos) || m_stop;
                });
                if (next.state != Buffer::State::Read || m_stop)
                    break;
                b = &next;
            }
            for (const Buffer::Piece& piece : b->pieces) {
                const char* at = b->bytes.data() + piece.at;
                if (piece.file != carryFile) {
                    carryFile = piece.file;
                    carried = 0;
                }
                const qint64 keep = kSeparatorSize - 1;
                const qint64 edge = std::min(piece.size, keep);
                std::memcpy(carry + carried, at, size_t(edge));
                if (findSeparator(at, piece.size) >= 0 || findSeparator(carry, carried + edge) >= 0) {
                    {
                        std::lock_guard lock(m_mutex);
                        m_found = {piece.file,
                                   QStringLiteral("The File %1 holds the line \"%2\" and can't be put into an "
                                                  "Orvix File!!!")
                                           .arg(shown(piece.file), QString::fromLatin1(kSeparator))
                                       + kNotCreated};
                        m_stop = true;
                    }
                    return checkerEnds();
                }
                if (piece.size >= keep) {
                    std::memcpy(carry, at + piece.size - keep, size_t(keep));
                    carried = keep;
                } else {
                    const qint64 total = carried + piece.size;
                    carried = std::min(total, keep);
                    std::memmove(carry, carry + total - carried, size_t(carried));
                }
            }
            {
                std::lock_guard lock(m_mutex);
                b->state = Buffer::State::Checked;
                ++m_checkPos;
            }
            m_changed.notify_all();
        }
        checkerEnds();
    }
    void checkerEnds()
    {
        {
            std::lock_guard lock(m_mutex);
            m_checkerDone = true;
        }
        m_changed.notify_all();
    }

    const QStringList m_entries;
    platform::FolderTree& m_game;
    platform::FolderTree& m_program;
    const QString m_shownGame, m_shownProgram;
    std::vector<Buffer> m_buffers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_readPos = 0, m_checkPos = 0, m_writePos = 0;
    bool m_stop = false, m_readerDone = false, m_checkerDone = false;
    Failure m_readFailure{-1, QString()};
    Failure m_found{-1, QString()};
    std::thread m_reader, m_checker;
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
        QString problem = core::entryProblem(entry);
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
    out.setFlushToDisk(false);  // made again from the mod's files, as cat or tar would leave it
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
    PlaySfx(QStringLiteral("CommandBeep.wav"), SND_FILENAME);
    if (packageName.isEmpty()) {
        Pac_Say(QStringLiteral("You did not enter a File Name!!!"), QStringLiteral("Warning"));
        return false;
    }
    if (entries.isEmpty()) {
        Pac_Say(QStringLiteral("There are no Files Selected to add to the Orvix File!!!"), QStringLiteral("Warning"));
        return false;
    }
    // The name becomes a file name in "\Orvixs\": one plain name, no path.
    if (!core::isPlainFileName(packageName)) {
        Pac_Say(QStringLiteral("That is not a Valid Orvix File Name!!!"), QStringLiteral("Critical"));
        return false;
    }
    PlaySfx(QStringLiteral("Scroll.wav"), SND_FILENAME | SND_ASYNC | SND_LOOP);
    LIB().CurrentTool = QString();
    const PackResult result = writePackage(orvixPath(packageName), entries, packageDateText(), progress);
    PlaySfx(QStringLiteral("BackgroundBeep.wav"), SND_FILENAME | SND_ASYNC);
    if (result.ok)
        Pac_Say(QStringLiteral("\"%1.Orvix\" has been Created!").arg(packageName), QStringLiteral("Information"));
    else
        Pac_Say(result.message, QStringLiteral("Critical"));
    LIB().CurrentTool = QStringLiteral("Packager");
    return result.ok;
}

}  // namespace packager
