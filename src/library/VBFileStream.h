#pragma once
// A binary file stream: one file opened for reading and writing, little-endian
// integers, byte arrays and 8-bit or 16-bit texts. Positions count bytes from
// 1; Pos -1 means the current position. Reading past the end of the file
// raises nothing: the missing bytes read as zero.
//
// Reads and writes go through an in-memory buffer, so a whole table is read
// or written with a few system calls. Pending writes reach the file before
// the next read, when the buffer fills, and when the stream is closed or
// released.

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

class VBFileStream {
public:
    // Text types of ReadString and WriteString.
    static constexpr qint32 Ansi = 0;     // 8-bit characters, Windows-1252
    static constexpr qint32 Unicode = 1;  // UTF-16LE code units

    VBFileStream();
    ~VBFileStream();
    VBFileStream(const VBFileStream&) = delete;
    VBFileStream& operator=(const VBFileStream&) = delete;

    QString Filename() const { return m_filename; }
    // Closes any open file, then opens Filename for reading and writing (for
    // reading alone when the file is read-only). A missing file is created
    // empty; an existing one is not truncated.
    void OpenFile(const QString& filename);
    qint32 FileSize() const;
    qint32 CurrentFilePos() const;

    qint32 ReadLong(qint32 pos = -1);
    void WriteLong(qint32 value, qint32 pos = -1);
    qint16 ReadInt(qint32 pos = -1);
    void WriteInt(qint16 value, qint32 pos = -1);
    quint8 ReadByte(qint32 pos = -1);
    void WriteByte(quint8 value, qint32 pos = -1);
    QByteArray ReadBytes(qint32 count, qint32 pos = -1);
    void WriteBytes(const QByteArray& bytes, qint32 pos = -1);
    // Reads units up to and including a zero unit, or Count units when that
    // comes first; Count -1 reads up to the zero.
    QString ReadString(qint32 stringType, qint32 count);
    void WriteString(const QString& value, qint32 stringType, bool nullTerminate, qint32 pos = -1);

private:
    friend class TGLFileRep;
    // Writes what is pending and closes the file; a failing write is raised.
    void CloseFile();
    void ValidateFileHandle() const;

    void seekTo(qint32 pos);
    void readRaw(char* out, qint64 count);
    void writeRaw(const char* data, qint64 count);
    // Room for Count bytes at the current position in the write buffer
    // (valid until the next write), and the flush once they are filled.
    char* writeSpace(qint64 count);
    void wrote();
    qint64 ensureBuffered(qint64 wanted);
    void flushWrites();
    [[noreturn]] void raisePlatformError(const QString& source) const;

    std::unique_ptr<QFile> m_file;
    QString m_filename;
    qint64 m_pos = 0;   // next byte, from 0
    qint64 m_size = 0;  // the file's length, pending writes included
    QByteArray m_readBuffer;
    qint64 m_readStart = 0;
    QByteArray m_writeBuffer;
    qint64 m_writeStart = 0;
};
