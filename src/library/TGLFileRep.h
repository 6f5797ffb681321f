#pragma once
// Reader and writer of the TGL string-table file (binary, little-endian):
//
//   FileID 0x1701, MajorVersion 1, MinorVersion 0, StringCount N,
//   N offset blocks (NameOffset, DataOffset, MediaOffset),
//   NameBlockSize + the names (8-bit, each ended by a 0 byte),
//   DataBlockSize (in 16-bit units) + the texts (UTF-16LE, each ended by a 0 unit),
//   MediaBlockSize + the media names (8-bit, each ended by a 0 byte).
//
// The entries appear in ascending order of TGLStringHasher's hash of their
// names, which is the order the game looks them up in.
//
// Only TGLFile uses this class; one object serves one read or one write.

#include "library/TGLStrings.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class VBFileStream;

class TGLFileRep {
public:
    TGLFileRep();
    ~TGLFileRep();

    qint32 MajorVersion() const { return m_majorVersion; }
    void setMajorVersion(qint32 value) { m_majorVersion = value; }
    qint32 MinorVersion() const { return m_minorVersion; }
    void setMinorVersion(qint32 value) { m_minorVersion = value; }

    // A new table holding the file's entries in file order. Every failure is
    // one ErrorObject with the source "TGLFileRep.ReadFile".
    std::shared_ptr<TGLStrings> ReadFile(const QString& filename);
    // Writes the whole table to Filename. The file is written from its first
    // byte; a failed write leaves it partly written.
    void WriteFile(const QString& filename, const std::shared_ptr<TGLStrings>& strings, bool overwrite);

private:
    void Read_FileHeader();
    void Write_FileHeader();
    void Write_SortString();
    void Write_Sort();
    void Write_Blocks();
    void Read_FileOffsetBlocks();
    void Read_StringNames();
    void Read_StringData();
    void Read_StringMedia();

    // Hashes, when given, receives each string's keyHash.
    void readStrings(qint32 stringType, void (TGLString::*store)(QString&&), std::uint32_t* hashes = nullptr);
    void checkWritable() const;
    void closeStreamQuietly();

    std::unique_ptr<VBFileStream> m_stream;
    std::shared_ptr<TGLStrings> m_strings;
    qint32 m_fileID = 0;
    qint32 m_majorVersion = 0;
    qint32 m_minorVersion = 0;
    qint32 m_stringCount = 0;
    qint32 m_nameBlockSize = 0;
    qint32 m_dataBlockSize = 0;
    qint32 m_mediaBlockSize = 0;
    // The entries in hash order (writer), with their hashes and whether a
    // TGL file can hold them; the table holds them while it is written.
    struct Hashed {
        std::uint32_t hash;
        bool storable;
        const TGLString* entry;
    };
    std::vector<Hashed> m_hashed;
    // The entries as read, in file order, before they go into the table
    // (reader).
    std::vector<TGLStrings::Entry> m_read;
    std::vector<std::uint32_t> m_nameHashes;
};
