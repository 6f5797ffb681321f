#include "library/TGLFileRep.h"

#include "library/Blanks.h"
#include "library/ErrorObject.h"
#include "library/TGLStringHasher.h"
#include "library/VBFileStream.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

constexpr qint32 kFileID = 0x1701;
constexpr qint32 kMajorVersion = 1;
constexpr qint32 kMinorVersion = 0;
constexpr qint64 kHeaderSize = 16;
constexpr qint64 kOffsetBlockSize = 12;

[[noreturn]] void failRead(const QString& description)
{
    throw ErrorObject("TGLFileRep.ReadFile", description);
}

// A name or media name goes into the file as one byte per character; a
// character the code page has no byte for, or a NUL, would change the entry
// or shift every string after it.
bool fitsAnsiBlock(const QString& text)
{
    return !text.contains(QChar(0)) && platform::ansiCanHold(text);
}

// Visits entries in a given order, asking ahead for each one's object and
// then for its three texts: at a hundred thousand entries they lie mostly
// outside the cache, and the order is not memory order.
template <class At, class Visit>
void visitAhead(size_t count, At at, Visit visit)
{
    constexpr size_t ahead = 16;
    for (size_t i = 0; i < count; ++i) {
        if (i + ahead < count)
            __builtin_prefetch(at(i + ahead));
        if (i + ahead / 2 < count) {
            const TGLString& later = *at(i + ahead / 2);
            __builtin_prefetch(later.Name().constData());
            __builtin_prefetch(later.Data().constData());
            __builtin_prefetch(later.MediaFilename().constData());
        }
        visit(*at(i));
    }
}

}  // namespace

TGLFileRep::TGLFileRep() = default;
TGLFileRep::~TGLFileRep() = default;

void TGLFileRep::closeStreamQuietly()
{
    if (!m_stream)
        return;
    try {
        m_stream->CloseFile();
    } catch (const ErrorObject&) {
        // Already failing; the first error is the one to report.
    }
    m_stream.reset();
}

// ---------------------------------------------------------------- reading

std::shared_ptr<TGLStrings> TGLFileRep::ReadFile(const QString& filename)
{
    try {
        if (library::isBlank(filename))
            failRead("No source filename specified.  Load failed.");
        // Taken literally: '*' and '?' may be part of a ship's name.
        if (!platform::existsLiteral(filename))
            failRead("Couldn't find source file '" + filename + ".'  Load failed.");

        m_stream = std::make_unique<VBFileStream>();
        m_stream->OpenFile(filename);
        m_strings = std::make_shared<TGLStrings>();

        Read_FileHeader();
        Read_FileOffsetBlocks();
        m_nameBlockSize = m_stream->ReadLong();
        Read_StringNames();
        m_dataBlockSize = m_stream->ReadLong();
        Read_StringData();
        m_mediaBlockSize = m_stream->ReadLong();
        Read_StringMedia();

        m_strings->reserve(m_stringCount);
        // A large table's index and entries lie mostly outside the cache:
        // what the next few insertions touch is asked for ahead of them.
        constexpr qint32 ahead = 8;
        for (qint32 i = 0; i < m_stringCount; ++i) {
            if (i + ahead < m_stringCount) {
                m_strings->prefetchCell(m_nameHashes[size_t(i + ahead)]);
                __builtin_prefetch(m_read[size_t(i + ahead)].get());
            }
            if (i + ahead / 2 < m_stringCount)
                __builtin_prefetch(m_read[size_t(i + ahead / 2)]->Name().constData());
            const TGLStrings::Entry& entry = m_read[size_t(i)];
            const std::uint32_t hash = m_nameHashes[size_t(i)];
            if (i == 0 && entry->Name().isEmpty()) {
                // Large mod packs ship tables whose first entry has an empty
                // name, and the game takes them; keep it so that writing the
                // table back gives the same file. Its hash (00000000) puts it
                // first; an empty name anywhere else fails like any blank one.
                m_strings->insertUnchecked(entry, QString(), hash);
                continue;
            }
            // As Add takes it: a name already taken (without regard to case)
            // is dropped, and its text and media name with it.
            TGLStrings::checkName(entry->Name());
            m_strings->insertUnchecked(entry, entry->Name(), hash);
        }

        m_stream->CloseFile();
        m_stream.reset();
        m_read = {};
        m_nameHashes = {};
        return std::exchange(m_strings, nullptr);
    } catch (const ErrorObject& e) {
        closeStreamQuietly();
        m_strings.reset();
        m_read = {};
        m_nameHashes = {};
        m_majorVersion = 0;
        m_minorVersion = 0;
        throw ErrorObject("TGLFileRep.ReadFile",
                          "An error occurred while attempting to read the file.  Error: " + e.description());
    }
}

void TGLFileRep::Read_FileHeader()
{
    m_fileID = m_stream->ReadLong();
    m_majorVersion = m_stream->ReadLong();
    m_minorVersion = m_stream->ReadLong();
    m_stringCount = m_stream->ReadLong();
    if (m_fileID != kFileID)
        failRead("The file does not appear to be a valid TGL file!");
    if (m_majorVersion != kMajorVersion || m_minorVersion != kMinorVersion)
        failRead("Wrong file version.  The file version is " + QString::number(m_majorVersion) + "."
                 + QString::number(m_minorVersion) + " - expected version " + QString::number(kMajorVersion) + "."
                 + QString::number(kMinorVersion) + ".");
}

void TGLFileRep::Read_FileOffsetBlocks()
{
    try {
        if (m_stringCount < 0)
            failRead("Subscript out of range");
        // Every entry has an offset block in the file: a count the file
        // cannot hold is damage, and must not turn into a huge allocation.
        if (kHeaderSize + kOffsetBlockSize * m_stringCount > m_stream->FileSize())
            failRead("The file is too short for " + QString::number(m_stringCount) + " strings.");
        // Strings are found by their terminators alone: the offsets are
        // read past, not kept.
        for (qint32 i = 0; i < 3 * m_stringCount; ++i)
            m_stream->ReadLong();
    } catch (const ErrorObject& e) {
        failRead("An error occurred while reading in the file offset blocks!  Error: " + e.description());
    }
}

// Strings are found by their terminators alone; the block sizes and the
// offsets are not consulted. Each string goes straight into its entry.
void TGLFileRep::readStrings(qint32 stringType, void (TGLString::*store)(QString&&), std::uint32_t* hashes)
{
    const qint64 fileSize = m_stream->FileSize();
    for (qint32 i = 0; i < m_stringCount; ++i) {
        QString text = m_stream->ReadString(stringType, -1);
        if (hashes)
            hashes[i] = TGLStrings::keyHash(text);
        (*m_read[size_t(i)].*store)(std::move(text));
        // The stream reads zeros past the end; a terminator that came from
        // there means the file was cut short.
        if (qint64(m_stream->CurrentFilePos()) - 1 > fileSize)
            failRead("The file ends inside a string; it is cut short or damaged.");
    }
}

void TGLFileRep::Read_StringNames()
{
    // The offset blocks were there: the count is no larger than the file.
    // The file's entries in one block, in file order (the order a write
    // visits them in again): one allocation for all of them, not one each.
    // Every entry shares the block's ownership and keeps it alive.
    const std::shared_ptr<TGLString[]> block = std::make_shared<TGLString[]>(size_t(m_stringCount));
    m_read.resize(size_t(m_stringCount));
    for (size_t i = 0; i < m_read.size(); ++i)
        m_read[i] = TGLStrings::Entry(block, &block[i]);
    // Each name is filed under its hash; it is taken while the name is at hand.
    m_nameHashes.resize(size_t(m_stringCount));
    readStrings(VBFileStream::Ansi, &TGLString::setName, m_nameHashes.data());
}

void TGLFileRep::Read_StringData()
{
    readStrings(VBFileStream::Unicode, &TGLString::setData);
}

void TGLFileRep::Read_StringMedia()
{
    readStrings(VBFileStream::Ansi, &TGLString::setMediaFilename);
}

// ---------------------------------------------------------------- writing

void TGLFileRep::WriteFile(const QString& filename, const std::shared_ptr<TGLStrings>& strings, bool overwrite)
{
    if (library::isBlank(filename))
        throw ErrorObject("TGLFile.Update", "No output filename specified!  Update failed.");
    if (!strings)
        throw ErrorObject("TGLFile.Update", "Invalid parameter.  Parameter 'Strings' is Null.  Update failed.");
    if (strings->Count() == 0)
        throw ErrorObject("TGLFile.Update", "There are no TGL strings in the Strings() collection!  Update failed.");
    if (!overwrite && platform::existsLiteral(filename))
        throw ErrorObject("TGLFile.Update", "Output file '" + filename
                                                + "' already exists and Overwrite parameter is False.  Update failed.");
    try {
        m_stream = std::make_unique<VBFileStream>();
        m_stream->OpenFile(filename);
        m_strings = strings;

        Write_FileHeader();
        Write_SortString();
        checkWritable();
        Write_Blocks();

        m_stream->CloseFile();
        m_stream.reset();
        m_strings.reset();
        m_hashed.clear();
    } catch (...) {
        closeStreamQuietly();
        m_strings.reset();
        m_hashed.clear();
        throw;
    }
}

void TGLFileRep::Write_FileHeader()
{
    m_stream->WriteLong(kFileID);
    m_stream->WriteLong(kMajorVersion);
    m_stream->WriteLong(kMinorVersion);
    m_stream->WriteLong(m_strings->Count());
}

// One pass in table order, where the entries and their texts lie mostly in
// memory order: each name's hash, whether the entry can be stored, and the
// sizes of the three string blocks.
void TGLFileRep::Write_SortString()
{
    m_hashed.clear();
    m_hashed.reserve(size_t(m_strings->Count()));
    qint64 name = 0, data = 0, media = 0;
    const auto first = m_strings->begin();
    visitAhead(size_t(m_strings->Count()), [&](size_t i) { return first[qsizetype(i)].get(); },
               [&](const TGLString& entry) {
                   const bool storable = fitsAnsiBlock(entry.Name()) && fitsAnsiBlock(entry.MediaFilename())
                                         && !entry.Data().contains(QChar(0));
                   m_hashed.push_back({TGLStringHasher::HashValue(entry.Name()), storable, &entry});
                   name += entry.Name().size() + 1;
                   data += entry.Data().size() + 1;
                   media += entry.MediaFilename().size() + 1;
               });
    // The file counts each block's size, and every offset, in 32 bits, and
    // the stream places its bytes by 32-bit positions.
    const qint64 bytes = kHeaderSize + kOffsetBlockSize * qint64(m_hashed.size()) + 12 + name + 2 * data + media;
    if (std::max({name, data, media, bytes}) > std::numeric_limits<qint32>::max())
        throw ErrorObject("TGLFile.Update", "The TGL strings are too large for one TGL file.  Update failed.");
    m_nameBlockSize = qint32(name);
    m_dataBlockSize = qint32(data);
    m_mediaBlockSize = qint32(media);
    Write_Sort();
    // Two names with one hash cannot both be found by the game.
    const auto repeated = std::adjacent_find(m_hashed.begin(), m_hashed.end(),
                                             [](const auto& a, const auto& b) { return a.hash == b.hash; });
    if (repeated != m_hashed.end())
        throw ErrorObject("TGLFileRep.Write_SortString",
                          "An error occurred in while hashing the strings.  Error: "
                          "This key is already associated with an element of this collection");
}

// Ascending unsigned hash order, which is the order of the 8-digit hash texts.
void TGLFileRep::Write_Sort()
{
    std::stable_sort(m_hashed.begin(), m_hashed.end(), [](const auto& a, const auto& b) { return a.hash < b.hash; });
}

// Before the first string is written: the first entry, in file order, that
// a TGL file cannot hold fails the whole write.
void TGLFileRep::checkWritable() const
{
    const auto bad = std::find_if(m_hashed.begin(), m_hashed.end(), [](const Hashed& h) { return !h.storable; });
    if (bad != m_hashed.end())
        throw ErrorObject("TGLFile.Update", "The TGL string '" + bad->entry->Name()
                                                + "' holds characters that a TGL file cannot store.  Update failed.");
}

namespace {

// One part of the file written from a known position on, gathered into
// chunks: the offset blocks and the three string blocks are filled in one
// pass over the entries, each at its own place in the file.
class BlockOut {
public:
    BlockOut(VBFileStream& stream, qint64 start) : m_stream(stream), m_next(start) { m_buffer.reserve(kChunk); }
    char* space(qsizetype count)
    {
        if (m_buffer.size() + count > kChunk)
            flush();
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + count);
        return m_buffer.data() + at;
    }
    void addLong(qint32 value) { qToLittleEndian<qint32>(value, space(4)); }
    void addAnsi(const QString& text)
    {
        char* out = space(text.size() + 1);
        platform::toAnsi(text, out);
        out[text.size()] = '\0';
    }
    void addUnicode(const QString& text)
    {
        char* out = space(2 * (text.size() + 1));
        for (QChar c : text) {
            qToLittleEndian<quint16>(c.unicode(), out);
            out += 2;
        }
        out[0] = 0;
        out[1] = 0;
    }
    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        m_stream.WriteBytes(m_buffer, qint32(m_next + 1));
        m_next += m_buffer.size();
        m_buffer.resize(0);
    }

private:
    static constexpr qsizetype kChunk = 256 * 1024;
    VBFileStream& m_stream;
    qint64 m_next;  // where the next chunk goes, from 0
    QByteArray m_buffer;
};

}  // namespace

// The offset blocks (each entry's offsets into the three string blocks, in
// characters), then each block's size and its strings, all in hash order
// and in one pass: at a hundred thousand entries each visit of an entry
// and its texts is a trip to memory.
void TGLFileRep::Write_Blocks()
{
    m_stringCount = qint32(m_hashed.size());
    const qint64 offsets = m_stream->CurrentFilePos() - 1;
    const qint64 names = offsets + kOffsetBlockSize * m_stringCount + 4;
    const qint64 data = names + m_nameBlockSize + 4;
    const qint64 media = data + 2 * qint64(m_dataBlockSize) + 4;
    m_stream->WriteLong(m_nameBlockSize, qint32(names - 4 + 1));
    m_stream->WriteLong(m_dataBlockSize, qint32(data - 4 + 1));
    m_stream->WriteLong(m_mediaBlockSize, qint32(media - 4 + 1));
    BlockOut offsetOut(*m_stream, offsets), nameOut(*m_stream, names), dataOut(*m_stream, data),
        mediaOut(*m_stream, media);
    qint32 name = 0, text = 0, sound = 0;
    visitAhead(m_hashed.size(), [&](size_t i) { return m_hashed[i].entry; }, [&](const TGLString& entry) {
        offsetOut.addLong(name);
        offsetOut.addLong(text);
        offsetOut.addLong(sound);
        name += qint32(entry.Name().size()) + 1;
        text += qint32(entry.Data().size()) + 1;
        sound += qint32(entry.MediaFilename().size()) + 1;
        nameOut.addAnsi(entry.Name());
        dataOut.addUnicode(entry.Data());
        mediaOut.addAnsi(entry.MediaFilename());
    });
    // In file order, so that the file grows from its start.
    offsetOut.flush();
    nameOut.flush();
    dataOut.flush();
    mediaOut.flush();
}
