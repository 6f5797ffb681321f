/*
 * A binary stream over a QFile. CreateFile and OpenFile close any current file, then open a new
 * unbuffered one; every later read or write goes through readRaw or writeRaw, which first check
 * that a file is open and turn failures into an ErrorObject. Numbers are 16- or 32-bit
 * little-endian, strings are either code-page bytes or UTF-16LE units, and positions are moved
 * through helper_SetFilePointer.
 */
#include "library/FileStream.h"

#include "library/Blanks.h"
#include "library/ErrorObject.h"
#include "library/modWin32Helpers.h"
#include "platform/CodePage.h"
#include "platform/RootFolders.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

FileStream::FileStream() = default;

FileStream::~FileStream()
{
    CloseFile();
}

void FileStream::CreateFile(const QString& filename, std::uint32_t access, std::uint32_t creationDisposition,
                            std::uint32_t /*flags*/)
{
    // Only an empty name or one made of spaces is refused; see library::isBlank.
    if (library::isBlank(filename))
        throw ErrorObject("FileStream.CreateFile",
                          "The Filename parameter is empty.  Please specify a non-empty string when calling CreateFile.");
    // The old file is closed first, so after a failed open the stream has no file open.
    CloseFile();
    // With no buffer on the Qt side, each write goes straight to the file.
    QIODevice::OpenMode mode = QIODevice::Unbuffered;
    if (access & GenericRead)
        mode |= QIODevice::ReadOnly;
    if (access & GenericWrite)
        mode |= QIODevice::WriteOnly;
    // For example, CreateNew on a file that exists fails because of NewOnly. OpenAlways and
    // unknown values add no flag.
    switch (creationDisposition) {
    case CreateNew: mode |= QIODevice::NewOnly; break;
    case CreateAlways: mode |= QIODevice::Truncate; break;
    case OpenExisting: mode |= QIODevice::ExistingOnly; break;
    case TruncateExisting: mode |= QIODevice::ExistingOnly | QIODevice::Truncate; break;
    default: break;
    }
    auto file = std::make_unique<QFile>();
    QString problem;
    if (!platform::openFile(*file, filename, mode, &problem))
        throw ErrorObject("FileStream.CreateFile", "Failed to create file '" + filename + "' Reason: " + problem);
    m_file = std::move(file);
    m_filename = filename;
}

void FileStream::OpenFile(const QString& filename)
{
    if (library::isBlank(filename))
        throw ErrorObject("FileStream.CreateFile",
                          "The Filename parameter is empty.  Please specify a non-empty string when calling OpenFile.");
    CloseFile();
    auto file = std::make_unique<QFile>();
    QString problem;
    // ExistingOnly: OpenFile never creates a file.
    if (!platform::openFile(*file, filename, QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered,
                            &problem))
        throw ErrorObject("FileStream.CreateFile", "Failed to open file '" + filename + "' Reason: " + problem);
    m_file = std::move(file);
    m_filename = filename;
}

void FileStream::CloseFile()
{
    if (!m_file)
        return;
    // Flushed before closing, so pending bytes reach the file.
    m_file->flush();
    m_file->close();
    m_file.reset();
    m_filename.clear();
}

void FileStream::ValidateFileHandle() const
{
    if (!m_file)
        throw ErrorObject("FileStream.ValidateFileHandle", "Invalid file handle.  FileStream has not been opened/created!");
}

qint32 FileStream::FileSize() const
{
    // Returns 0, without throwing, when no file is open; the size is cut to 32 bits.
    return m_file ? qint32(m_file->size()) : 0;
}

qint32 FileStream::FilePointerPos()
{
    ValidateFileHandle();
    return helper_SetFilePointer(*m_file, 0, 1);
}

void FileStream::setFilePointerPos(qint32 pos)
{
    ValidateFileHandle();
    helper_SetFilePointer(*m_file, pos, 0);
}

qint32 FileStream::SetFilePointer(qint32 distance, qint32 moveMethod)
{
    ValidateFileHandle();
    return helper_SetFilePointer(*m_file, distance, moveMethod);
}

// A read that ends early (the end of the file) leaves the rest zero.
void FileStream::readRaw(char* out, qint64 count)
{
    ValidateFileHandle();
    std::memset(out, 0, size_t(count));
    // A short read is not an error; only -1 throws. For example, a ReadLong with one byte left
    // keeps that byte as the low byte, with zeros above it.
    if (m_file->read(out, count) < 0)
        throw ErrorObject("FileStream.ReadString",
                          "An error occurred while attempting to read from the file.  Reason: " + m_file->errorString());
}

void FileStream::writeRaw(const QByteArray& bytes, const char* source)
{
    ValidateFileHandle();
    // A short write throws, naming the caller passed as source.
    if (m_file->write(bytes) != bytes.size())
        throw ErrorObject(QString::fromLatin1(source),
                          "An error occurred while attempt to write to the file.  Reason: " + m_file->errorString());
}

qint32 FileStream::ReadLong()
{
    char b[4];
    readRaw(b, 4);
    return qFromLittleEndian<qint32>(b);
}

void FileStream::WriteLong(qint32 value)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(value, b.data());
    writeRaw(b, "FileStream.WriteBytes");
}

qint16 FileStream::ReadInt()
{
    char b[2];
    readRaw(b, 2);
    return qFromLittleEndian<qint16>(b);
}

void FileStream::WriteInt(qint16 value)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(value, b.data());
    writeRaw(b, "FileStream.WriteBytes");
}

quint8 FileStream::ReadByte()
{
    char b;
    readRaw(&b, 1);
    // Cast to unsigned, so bytes above 127 come back as 128 to 255.
    return quint8(b);
}

void FileStream::WriteByte(quint8 value)
{
    writeRaw(QByteArray(1, char(value)), "FileStream.WriteBytes");
}

QByteArray FileStream::ReadBytes(qint32 count)
{
    // A negative count reads nothing and returns an empty array.
    QByteArray bytes(std::max(count, 0), Qt::Uninitialized);
    readRaw(bytes.data(), bytes.size());
    return bytes;
}

void FileStream::WriteBytes(const QByteArray& bytes)
{
    writeRaw(bytes, "FileStream.WriteBytes");
}

QString FileStream::ReadString(qint32 stringType, qint32 count)
{
    ValidateFileHandle();
    QString text;
    QByteArray bytes;
    // A count of -1 reaches 0 only after billions of steps, so in practice it reads until a
    // terminator. Past the end of the file readRaw gives zeros, which end the string.
    for (; count != 0; --count) {
        if (stringType == 0) {
            const quint8 b = ReadByte();
            if (b == 0)
                break;
            bytes.append(char(b));
        } else if (stringType == 1) {
            const auto unit = quint16(ReadInt());
            if (unit == 0)
                break;
            text.append(QChar(unit));
        } else {
            // Any other string type reads nothing and returns an empty string.
            break;
        }
    }
    // Type 0 bytes are converted from the code page all at once, after reading.
    return stringType == 0 ? platform::fromAnsi(bytes) : text;
}

void FileStream::WriteString(const QString& value, qint32 stringType, bool nullTerminate)
{
    ValidateFileHandle();
    QByteArray bytes;
    if (stringType == 0) {
        bytes = platform::toAnsi(value);
        if (nullTerminate)
            bytes.append('\0');
    } else if (stringType == 1) {
        for (QChar c : value) {
            // Low byte first: UTF-16LE.
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        if (nullTerminate)
            bytes.append(2, '\0');
    } else {
        // Any other string type writes nothing.
        return;
    }
    writeRaw(bytes, "FileStream.WriteString");
}
