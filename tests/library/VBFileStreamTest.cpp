/*
 * Checks VBFileStream, a file stream with positions that start at 1. Longs take 4 little-endian
 * bytes, ints 2, and strings are either one byte per character (type 0) or 16-bit little-endian
 * units (type 1). Reads past the end give zeros and still move the position on, while writes past
 * the end zero-fill the gap. Every read and write needs a file opened first, and OpenFile creates
 * a missing file without truncating an existing one.
 */
#include "library/ErrorObject.h"
#include "library/VBFileStream.h"
#include "TglTestUtil.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace tgltest;

namespace {

class VBFileStreamTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // A stream open on a file holding Bytes.
    void openWith(VBFileStream& s, const QByteArray& bytes, const QString& name = "f.bin")
    {
        ASSERT_TRUE(writeBytes(path(name), bytes));
        // OpenFile starts at position 1 on the existing bytes without truncating them.
        s.OpenFile(path(name));
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(VBFileStreamTest, WritesLittleEndianLongs)
{
    {
        VBFileStream s;
        s.OpenFile(path("long.bin"));
        s.WriteLong(5889);
        s.WriteLong(-2, 9);  // past the end: the gap reads as zeros
    }
    // 5889 is 0x1701, so bytes 1–4 are 01 17 00 00. Writing -2 at position 9 fills bytes 9–12 with
    // fe ff ff ff, and the gap at 5–8 stays zero.
    EXPECT_EQ(readBytes(path("long.bin")), hexBytes("01170000 00000000 feffffff"));
}

TEST_F(VBFileStreamTest, WriteStringBytes)
{
    const struct {
        QString value;
        qint32 type;
        bool terminate;
        const char* bytes;
    } cases[] = {
        {"ab", 0, true, "616200"},
        {"ab", 1, true, "610062000000"},
        {"ab", 1, false, "61006200"},
        {"", 0, true, "00"},
        {"", 1, true, "0000"},
        {QString::fromUtf16(u"\u2019\u20AC"), 0, true, "928000"},
        {QString::fromUtf16(u"\u2019"), 1, true, "19200000"},
        {"ab", 7, true, ""},
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString name = path(QString("s%1.bin").arg(i++));
        {
            VBFileStream s;
            s.OpenFile(name);
            s.WriteString(c.value, c.type, c.terminate);
        }
        // Compared as hex text so that a mismatch prints readably.
        EXPECT_EQ(readBytes(name).toHex().toStdString(), hexBytes(c.bytes).toHex().toStdString())
            << c.value.toStdString() << " type " << c.type;
    }
}

TEST_F(VBFileStreamTest, ReadStringCases)
{
    const struct {
        const char* bytes;
        qint32 type;
        qint32 count;
        QString text;
        qint32 posAfter;
    } cases[] = {
        {"192041000000", 1, -1, QString::fromUtf16(u"\u2019A"), 7},
        {"", 0, -1, "", 2},             // at the end: empty, no failure
        {"41424344", 0, 3, "ABC", 4},   // Count bounds the read; the position stops at 44
        {"41420043", 0, -1, "AB", 4},   // the terminator is consumed
        {"414243", 0, -1, "ABC", 5},    // no terminator: the end reads as zero
        {"4100", 1, -1, "A", 5},
        {"41", 1, -1, "A", 5},          // half a unit at the end
        {"92809f00", 0, -1, QString::fromUtf16(u"\u2019\u20AC\u0178"), 5},
        {"41424300", 5, -1, "", 1},     // unknown type reads nothing
    };
    for (const auto& c : cases) {
        VBFileStream s;
        openWith(s, hexBytes(c.bytes));
        EXPECT_EQ(u8(s.ReadString(c.type, c.count)), u8(c.text)) << c.bytes;
        // Traced for "414243": three bytes are read, then a terminator byte past the end reads as
        // zero, so positions 1–4 are used and the position ends at 5. For "4100" as type 1, the
        // unit takes bytes 1–2 and the terminator 3–4, also ending at 5.
        EXPECT_EQ(s.CurrentFilePos(), c.posAfter) << c.bytes;
    }
}

TEST_F(VBFileStreamTest, ReadsPastTheEndGiveZerosAndMoveOn)
{
    VBFileStream s;
    openWith(s, hexBytes("0102"));
    // Bytes 3–4 lie past the end and read as zero, yet the position still moves to 5.
    EXPECT_EQ(s.ReadLong(), 0x0201);
    EXPECT_EQ(s.CurrentFilePos(), 5);
    EXPECT_EQ(s.ReadByte(), 0);
    EXPECT_EQ(s.ReadInt(1), 0x0201);
    // Four bytes from position 2: the one real byte, then zeros.
    EXPECT_EQ(s.ReadBytes(4, 2), hexBytes("02000000"));
    // Reads past the end never grow the file.
    EXPECT_EQ(s.FileSize(), 2);
}

TEST_F(VBFileStreamTest, PositionedReadsAndWritesInterleave)
{
    VBFileStream s;
    s.OpenFile(path("rw.bin"));
    s.WriteLong(1);
    s.WriteInt(-1);
    s.WriteByte(0xAB);
    s.WriteBytes(hexBytes("cafe"));
    EXPECT_EQ(s.FileSize(), 9);
    // The long occupies bytes 1–4 and the int bytes 5–6, so the int read starts at position 5.
    EXPECT_EQ(s.ReadLong(1), 1);
    EXPECT_EQ(s.ReadInt(), -1);
    s.WriteLong(0x11223344, 3);  // overwrites across what was just read
    // The long written at position 3 covers bytes 3–6, including the int read just before it.
    // Reading 9 bytes from position 1 leaves the position at 10.
    EXPECT_EQ(s.ReadBytes(9, 1), hexBytes("010044332211abcafe"));
    EXPECT_EQ(s.CurrentFilePos(), 10);
}

// Texts longer than the stream's buffer, starting at an odd offset so that
// 16-bit units straddle buffer boundaries.
TEST_F(VBFileStreamTest, LongTextsCrossBufferBoundaries)
{
    QString wide;
    // Every unit lies between 0x0100 and 0xFEFF, so none is zero and none can end the text early.
    for (int i = 0; i < 150000; ++i)
        wide.append(QChar(char16_t(0x0100 + i % 0xFE00)));
    QByteArray narrowBytes;
    for (int i = 0; i < 200000; ++i)
        narrowBytes.append(char(1 + i % 255));
    {
        VBFileStream s;
        s.OpenFile(path("long.bin"));
        s.WriteByte(7);
        s.WriteString(wide, 1, true);
        s.WriteBytes(narrowBytes + '\0');
        s.WriteString(wide, 1, false);
    }
    VBFileStream s;
    s.OpenFile(path("long.bin"));
    EXPECT_EQ(s.ReadByte(), 7);
    EXPECT_TRUE(s.ReadString(1, -1) == wide);
    const QString n = s.ReadString(0, -1);
    ASSERT_EQ(n.size(), narrowBytes.size());
    // One byte, 150001 two-byte units with the terminator, 200001 narrow bytes with the
    // terminator, plus 1 because positions start at 1.
    EXPECT_EQ(s.CurrentFilePos(), 1 + 2 * 150001 + 200001 + 1);
    EXPECT_TRUE(s.ReadString(1, 150000) == wide);
    // At the end of the file an unbounded read returns an empty text.
    EXPECT_EQ(s.ReadString(1, -1), QString());
}

TEST_F(VBFileStreamTest, OpenFileCreatesAMissingFileAndKeepsAnExistingOne)
{
    VBFileStream s;
    s.OpenFile(path("new.bin"));
    EXPECT_TRUE(QFileInfo::exists(path("new.bin")));
    EXPECT_EQ(s.FileSize(), 0);
    // An open file starts at position 1, while an unopened stream reports 0.
    EXPECT_EQ(s.CurrentFilePos(), 1);
    EXPECT_EQ(u8(s.Filename()), u8(path("new.bin")));

    ASSERT_TRUE(writeBytes(path("old.bin"), "keep"));
    s.OpenFile(path("old.bin"));  // closes new.bin, does not truncate old.bin
    EXPECT_EQ(s.FileSize(), 4);
    EXPECT_EQ(readBytes(path("old.bin")), QByteArray("keep"));
}

TEST_F(VBFileStreamTest, ReadOnlyFileOpensForReading)
{
    ASSERT_TRUE(writeBytes(path("ro.bin"), hexBytes("01170000")));
    // The file is readable by its owner only, yet OpenFile still succeeds for reading.
    QFile::setPermissions(path("ro.bin"), QFileDevice::ReadOwner);
    VBFileStream s;
    s.OpenFile(path("ro.bin"));
    EXPECT_EQ(s.ReadLong(), 5889);
}

TEST_F(VBFileStreamTest, EmptyFilenameFailsAndKeepsTheOpenFile)
{
    VBFileStream s;
    openWith(s, hexBytes("2a000000"));
    // A whitespace-only name counts as empty. The error is raised before the open file is closed,
    // so it stays at position 1 and reads 42.
    for (const QString& name : {QString(), QString("   ")}) {
        try {
            s.OpenFile(name);
            FAIL() << "no error";
        } catch (const ErrorObject& e) {
            EXPECT_EQ(e.number(), ErrorObject::ApplicationError);
            EXPECT_EQ(u8(e.source()), "VBFileStream.CreateFile");
            EXPECT_EQ(u8(e.description()),
                      "The Filename parameter is empty.  Please specify a non-empty string when calling CreateFile.");
        }
    }
    EXPECT_EQ(s.ReadLong(), 42);
}

TEST_F(VBFileStreamTest, EveryReadAndWriteNeedsAnOpenFile)
{
    VBFileStream s;
    // Size, position and filename answer harmlessly without a file, but every read and write
    // throws.
    EXPECT_EQ(s.FileSize(), 0);
    EXPECT_EQ(s.CurrentFilePos(), 0);
    EXPECT_EQ(s.Filename(), QString());
    const std::function<void()> ops[] = {
        [&] { s.ReadLong(); },        [&] { s.WriteLong(1); },
        [&] { s.ReadInt(); },         [&] { s.WriteInt(1); },
        [&] { s.ReadByte(); },        [&] { s.WriteByte(1); },
        [&] { s.ReadBytes(1); },      [&] { s.WriteBytes("x"); },
        [&] { s.ReadString(0, -1); }, [&] { s.WriteString("x", 0, true); },
    };
    for (const auto& op : ops) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const ErrorObject& e) {
            EXPECT_EQ(e.number(), ErrorObject::ApplicationError);
            EXPECT_EQ(u8(e.source()), "FileStream.ValidateFileHandle");
            EXPECT_EQ(u8(e.description()), "Invalid file handle.  VBFileStream has not been opened!");
        }
    }
}

TEST_F(VBFileStreamTest, AFolderCannotBeOpened)
{
    VBFileStream s;
    EXPECT_THROW(s.OpenFile(dir.path()), ErrorObject);
    // A failed open leaves no file open, so the position stays 0.
    EXPECT_EQ(s.CurrentFilePos(), 0);
}
