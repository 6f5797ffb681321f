/*
 * Tests FileStream's error reporting and a write-then-read round trip on a temporary file. Errors
 * come as ErrorObject, with a source naming the failing step. Reading before any open, and reading
 * after CloseFile, both fail handle validation. OpenFile on a missing file reports CreateFile as
 * its source. Reading past the end gives 0 instead of throwing.
 */
#include "library/ErrorObject.h"
#include "library/FileStream.h"
#include "TglTestUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tgltest;

TEST(FileStream, WritesAndReadsBackWithItsOwnErrors)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f.bin");
    FileStream s;
    // No file has been opened or created yet, so even the first read throws.
    EXPECT_THROW(s.ReadLong(), ErrorObject);
    try {
        s.OpenFile(file);  // OpenFile wants an existing file
        FAIL() << "no error";
    } catch (const ErrorObject& e) {
        EXPECT_EQ(u8(e.source()), "FileStream.CreateFile");
        EXPECT_TRUE(e.description().startsWith("Failed to open file '" + file + "' Reason: "));
    }
    s.CreateFile(file, FileStream::GenericRead | FileStream::GenericWrite, FileStream::CreateAlways);
    s.WriteLong(5889);
    s.WriteString("ab", 1, true);
    s.WriteString(QString::fromUtf16(u"\u2019"), 0, false);
    EXPECT_EQ(s.FileSize(), 11);
    // Rewinds to offset 0, which it returns, so the reads see the bytes just written.
    EXPECT_EQ(s.SetFilePointer(0, 0), 0);
    EXPECT_EQ(s.ReadLong(), 5889);
    EXPECT_EQ(u8(s.ReadString(1, -1)), "ab");
    EXPECT_EQ(s.ReadByte(), 0x92);
    EXPECT_EQ(s.ReadLong(), 0);  // past the end
    s.CloseFile();
    EXPECT_EQ(readBytes(file), hexBytes("01170000 610062000000 92"));
    try {
        s.ReadByte();
        FAIL() << "no error";
    } catch (const ErrorObject& e) {
        EXPECT_EQ(u8(e.source()), "FileStream.ValidateFileHandle");
        EXPECT_EQ(u8(e.description()), "Invalid file handle.  FileStream has not been opened/created!");
    }
}
