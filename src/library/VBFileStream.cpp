#include "library/VBFileStream.h"

#include "library/Blanks.h"
#include "library/ErrorObject.h"
#include "platform/CodePage.h"
#include "platform/RootFolders.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>

namespace {

constexpr qint64 kReadChunk = 64 * 1024;
constexpr qint64 kWriteChunk = 256 * 1024;

qint32 clampToLong(qint64 value)
{
    return qint32(std::min<qint64>(value, std::numeric_limits<qint32>::max()));
}

}  // namespace

VBFileStream::VBFileStream() = default;

VBFileStream::~VBFileStream()
{
    try {
        CloseFile();
    } catch (...) {
        // Nobody is left to hear about it; the reader and the writer close
        // explicitly and do hear.
    }
}

void VBFileStream::OpenFile(const QString& filename)
{
    if (library::isBlank(filename))
        throw ErrorObject("VBFileStream.CreateFile",
                          "The Filename parameter is empty.  Please specify a non-empty string when calling CreateFile.");
    CloseFile();

    auto file = std::make_unique<QFile>();
    // Buffering is ours; Qt's own buffer would only copy twice. A file of the
    // game or program folder is opened beneath it.
    QString problem;
    // An existing file, the usual one, is opened without the right to make
    // it: such an open tries the path as spelled before matching its case.
    bool opened = platform::openFile(*file, filename,
                                     QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly, &problem);
    if (!opened && errno == ENOENT)
        opened = platform::openFile(*file, filename, QIODevice::ReadWrite | QIODevice::Unbuffered, &problem);
    if (!opened) {
        const bool readOnly = errno != platform::kLeadsOut && errno != EISDIR
                              && platform::openFile(*file, filename, QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (!readOnly)
            throw ErrorObject("VBFileStream.OpenFile", problem);
    }
    m_file = std::move(file);
    m_filename = filename;
    m_pos = 0;
    m_size = m_file->size();
    m_readBuffer.clear();
    m_readStart = 0;
    m_writeBuffer.clear();
    m_writeStart = 0;
}

void VBFileStream::CloseFile()
{
    if (!m_file)
        return;
    std::exception_ptr failure;
    try {
        flushWrites();
    } catch (...) {
        failure = std::current_exception();
    }
    m_file->close();
    m_file.reset();
    m_filename.clear();
    m_pos = 0;
    m_size = 0;
    m_readBuffer.clear();
    m_writeBuffer.clear();
    if (failure)
        std::rethrow_exception(failure);
}

void VBFileStream::ValidateFileHandle() const
{
    if (!m_file)
        throw ErrorObject("FileStream.ValidateFileHandle", "Invalid file handle.  VBFileStream has not been opened!");
}

qint32 VBFileStream::FileSize() const
{
    return m_file ? clampToLong(m_size) : 0;
}

qint32 VBFileStream::CurrentFilePos() const
{
    return m_file ? clampToLong(m_pos + 1) : 0;
}

void VBFileStream::seekTo(qint32 pos)
{
    if (pos == -1)
        return;
    if (pos < 1)
        throw ErrorObject("VBFileStream", "Bad record number", 63);
    m_pos = pos - 1;
}

[[noreturn]] void VBFileStream::raisePlatformError(const QString& source) const
{
    throw ErrorObject(source, m_file->errorString());
}

// Makes the read buffer hold the bytes from the current position on, at
// least Wanted of them where the file has them. Returns how many bytes the
// buffer holds from the current position (0 at or past the end).
qint64 VBFileStream::ensureBuffered(qint64 wanted)
{
    const qint64 offset = m_pos - m_readStart;
    if (offset >= 0 && offset + wanted <= m_readBuffer.size())
        return m_readBuffer.size() - offset;
    if (m_pos >= m_size)
        return 0;
    if (offset >= 0 && m_readStart + m_readBuffer.size() >= m_size)
        return std::max<qint64>(0, m_readBuffer.size() - offset);  // the buffer already reaches the end
    const qint64 length = std::min(std::max(kReadChunk, wanted), m_size - m_pos);
    m_readBuffer.resize(length);
    if (!m_file->seek(m_pos))
        raisePlatformError("VBFileStream.Read");
    const qint64 got = m_file->read(m_readBuffer.data(), length);
    if (got < 0) {
        m_readBuffer.clear();
        raisePlatformError("VBFileStream.Read");
    }
    m_readBuffer.resize(got);
    m_readStart = m_pos;
    return got;
}

void VBFileStream::readRaw(char* out, qint64 count)
{
    flushWrites();
    while (count > 0) {
        const qint64 available = ensureBuffered(count);
        if (available == 0) {
            // Past the end of the file: zeros, and the position moves on.
            std::memset(out, 0, size_t(count));
            m_pos += count;
            return;
        }
        const qint64 n = std::min(available, count);
        std::memcpy(out, m_readBuffer.constData() + (m_pos - m_readStart), size_t(n));
        out += n;
        m_pos += n;
        count -= n;
    }
}

void VBFileStream::writeRaw(const char* data, qint64 count)
{
    if (count <= 0)
        return;
    std::memcpy(writeSpace(count), data, size_t(count));
    wrote();
}

char* VBFileStream::writeSpace(qint64 count)
{
    if (!m_file->isWritable())
        throw ErrorObject("VBFileStream.Write", QStringLiteral("Permission denied"));
    m_readBuffer.clear();
    if (!m_writeBuffer.isEmpty() && m_pos != m_writeStart + m_writeBuffer.size())
        flushWrites();
    if (m_writeBuffer.isEmpty()) {
        m_writeStart = m_pos;
        if (m_writeBuffer.capacity() < kWriteChunk)
            m_writeBuffer.reserve(kWriteChunk + 4096);
    }
    const qsizetype at = m_writeBuffer.size();
    m_writeBuffer.resize(at + count);
    m_pos += count;
    m_size = std::max(m_size, m_pos);
    return m_writeBuffer.data() + at;
}

void VBFileStream::wrote()
{
    if (m_writeBuffer.size() >= kWriteChunk)
        flushWrites();
}

void VBFileStream::flushWrites()
{
    if (m_writeBuffer.isEmpty())
        return;
    // The buffer is emptied whatever happens, and keeps its room for the
    // next chunk.
    struct Emptied {
        QByteArray& buffer;
        ~Emptied() { buffer.resize(0); }
    } emptied{m_writeBuffer};
    if (!m_file->seek(m_writeStart))
        raisePlatformError("VBFileStream.Write");
    // A short write (a disk filling up) is followed by one for the rest,
    // which fails with the system's reason.
    for (qint64 done = 0; done < m_writeBuffer.size();) {
        const qint64 n = m_file->write(m_writeBuffer.constData() + done, m_writeBuffer.size() - done);
        if (n <= 0)
            raisePlatformError("VBFileStream.Write");
        done += n;
    }
}

qint32 VBFileStream::ReadLong(qint32 pos)
{
    ValidateFileHandle();
    seekTo(pos);
    char bytes[4];
    readRaw(bytes, 4);
    return qFromLittleEndian<qint32>(bytes);
}

void VBFileStream::WriteLong(qint32 value, qint32 pos)
{
    ValidateFileHandle();
    seekTo(pos);
    char bytes[4];
    qToLittleEndian(value, bytes);
    writeRaw(bytes, 4);
}

qint16 VBFileStream::ReadInt(qint32 pos)
{
    ValidateFileHandle();
    seekTo(pos);
    char bytes[2];
    readRaw(bytes, 2);
    return qFromLittleEndian<qint16>(bytes);
}

void VBFileStream::WriteInt(qint16 value, qint32 pos)
{
    ValidateFileHandle();
    seekTo(pos);
    char bytes[2];
    qToLittleEndian(value, bytes);
    writeRaw(bytes, 2);
}

quint8 VBFileStream::ReadByte(qint32 pos)
{
    ValidateFileHandle();
    seekTo(pos);
    char byte;
    readRaw(&byte, 1);
    return quint8(byte);
}

void VBFileStream::WriteByte(quint8 value, qint32 pos)
{
    ValidateFileHandle();
    seekTo(pos);
    const char byte = char(value);
    writeRaw(&byte, 1);
}

QByteArray VBFileStream::ReadBytes(qint32 count, qint32 pos)
{
    ValidateFileHandle();
    seekTo(pos);
    QByteArray bytes(std::max(count, 0), Qt::Uninitialized);
    readRaw(bytes.data(), bytes.size());
    return bytes;
}

void VBFileStream::WriteBytes(const QByteArray& bytes, qint32 pos)
{
    ValidateFileHandle();
    seekTo(pos);
    writeRaw(bytes.constData(), bytes.size());
}

QString VBFileStream::ReadString(qint32 stringType, qint32 count)
{
    ValidateFileHandle();
    flushWrites();
    // A negative Count never reaches zero: read up to the terminator.
    qint64 left = count < 0 ? std::numeric_limits<qint64>::max() : count;

    if (stringType == Ansi) {
        QByteArray bytes;
        while (left != 0) {
            const qint64 available = ensureBuffered(1);
            if (available == 0) {
                m_pos += 1;  // a zero byte past the end ends the text
                break;
            }
            const char* p = m_readBuffer.constData() + (m_pos - m_readStart);
            const qint64 n = std::min(available, left);
            const auto* zero = static_cast<const char*>(std::memchr(p, 0, size_t(n)));
            if (zero) {
                m_pos += (zero - p) + 1;
                if (bytes.isEmpty())  // the usual case: the whole text is in the buffer
                    return platform::fromAnsi(p, zero - p);
                bytes.append(p, zero - p);
                break;
            }
            bytes.append(p, n);
            m_pos += n;
            left -= n;
        }
        return platform::fromAnsi(bytes);
    }

    if (stringType == Unicode) {
        QString text;
        while (left != 0) {
            const qint64 available = ensureBuffered(2);
            if (available < 2) {
                // The last byte of the file, or none: the missing byte is zero.
                const char16_t unit = available == 1
                    ? char16_t(quint8(m_readBuffer.at(m_pos - m_readStart))) : char16_t(0);
                m_pos += 2;
                if (unit == 0)
                    break;
                text.append(QChar(unit));
                --left;
                continue;
            }
            const char* p = m_readBuffer.constData() + (m_pos - m_readStart);
            const qint64 units = std::min(available / 2, left);
            qint64 i = 0;
            while (i < units && (p[2 * i] != 0 || p[2 * i + 1] != 0))
                ++i;
            if (text.isEmpty() && i < units) {
                // The usual case: the whole text is in the buffer. Made at
                // its exact size, as a growing text would take room to spare
                // in every entry of a large table.
                QString whole(i, Qt::Uninitialized);
                char16_t* out = reinterpret_cast<char16_t*>(whole.data());
                for (qint64 k = 0; k < i; ++k)
                    out[k] = qFromLittleEndian<quint16>(p + 2 * k);
                m_pos += 2 * i + 2;
                return whole;
            }
            const qsizetype start = text.size();
            text.resize(start + i);
            char16_t* out = reinterpret_cast<char16_t*>(text.data()) + start;
            for (qint64 k = 0; k < i; ++k)
                out[k] = qFromLittleEndian<quint16>(p + 2 * k);
            m_pos += 2 * i;
            left -= i;
            if (i < units) {
                m_pos += 2;  // the terminator
                break;
            }
        }
        return text;
    }
    return QString();
}

void VBFileStream::WriteString(const QString& value, qint32 stringType, bool nullTerminate, qint32 pos)
{
    ValidateFileHandle();
    if (stringType != Ansi && stringType != Unicode)
        return;
    seekTo(pos);
    // Converted straight into the write buffer: a table writes three texts
    // for each of its entries.
    const qint64 unit = stringType == Ansi ? 1 : 2;
    const qint64 count = unit * (value.size() + (nullTerminate ? 1 : 0));
    if (count == 0)
        return;
    char* out = writeSpace(count);
    if (stringType == Ansi) {
        platform::toAnsi(value, out);
        if (nullTerminate)
            out[value.size()] = '\0';
    } else {
        for (QChar c : value) {
            qToLittleEndian<quint16>(c.unicode(), out);
            out += 2;
        }
        if (nullTerminate) {
            out[0] = 0;
            out[1] = 0;
        }
    }
    wrote();
}
