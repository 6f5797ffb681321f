#pragma once
// The binary stream over system file handles: the same reads and writes as
// VBFileStream, with positions from 0 through FilePointerPos and
// SetFilePointer. Kept for completeness; the TGL classes use VBFileStream.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QFile;

class FileStream {
public:
    // Access bits and creation dispositions, with their Windows values.
    static constexpr std::uint32_t GenericRead = 0x80000000u;
    static constexpr std::uint32_t GenericWrite = 0x40000000u;
    static constexpr std::uint32_t CreateNew = 1;
    static constexpr std::uint32_t CreateAlways = 2;
    static constexpr std::uint32_t OpenExisting = 3;
    static constexpr std::uint32_t OpenAlways = 4;
    static constexpr std::uint32_t TruncateExisting = 5;

    FileStream();
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    void CreateFile(const QString& filename, std::uint32_t access, std::uint32_t creationDisposition,
                    std::uint32_t flags = 0);
    // Opens an existing file for reading and writing.
    void OpenFile(const QString& filename);
    void CloseFile();
    QString Filename() const { return m_filename; }
    qint32 FileSize() const;
    qint32 FilePointerPos();
    void setFilePointerPos(qint32 pos);
    qint32 SetFilePointer(qint32 distance, qint32 moveMethod);

    qint32 ReadLong();
    void WriteLong(qint32 value);
    qint16 ReadInt();
    void WriteInt(qint16 value);
    quint8 ReadByte();
    void WriteByte(quint8 value);
    QByteArray ReadBytes(qint32 count);
    void WriteBytes(const QByteArray& bytes);
    // Type 0: 8-bit characters (Windows-1252); type 1: UTF-16LE units.
    QString ReadString(qint32 stringType, qint32 count);
    void WriteString(const QString& value, qint32 stringType, bool nullTerminate);

private:
    void ValidateFileHandle() const;
    void readRaw(char* out, qint64 count);
    void writeRaw(const QByteArray& bytes, const char* source);

    std::unique_ptr<QFile> m_file;
    QString m_filename;
};
