/*
 * Tests TGLFileRep's reading and writing of TGL string tables against byte images that buildTgl
 * makes from RawTable descriptions. The fixture's helpers write bytes into a temporary folder,
 * read them with a fresh TGLFileRep and write tables back with overwrite on, so a test can compare
 * bytes before and after a round trip. Failures come as ErrorObject with ApplicationError, a
 * source naming the step and a description. Read errors share one fixed prefix, which readFailure
 * strips so each case compares only the inner text. The writer puts entries in the order of
 * TGLStringHasher's hash of their names, while the reader keeps the order they have in the file.
 */
#include "library/ErrorObject.h"
#include "library/TGLFileRep.h"
#include "library/TGLStringHasher.h"
#include "platform/CodePage.h"
#include "TglTestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

using namespace tgltest;

namespace {

// Every ReadFile failure description starts with this text, whatever the inner cause.
const char* const kReadPrefix = "An error occurred while attempting to read the file.  Error: ";

class TGLFileRepTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // A fresh TGLFileRep for each read, so no version or state carries over between reads.
    std::shared_ptr<TGLStrings> read(const QString& file)
    {
        TGLFileRep rep;
        return rep.ReadFile(file);
    }
    // Always reuses the name in.tgl, so each call replaces the previous input; ReaderTolerance
    // later rereads that file.
    std::shared_ptr<TGLStrings> readBytes(const QByteArray& bytes)
    {
        const QString file = path("in.tgl");
        EXPECT_TRUE(writeBytes(file, bytes));
        return read(file);
    }
    QByteArray write(const std::shared_ptr<TGLStrings>& strings, const QString& name = "out.tgl")
    {
        const QString file = path(name);
        // Removes any earlier output first, so the returned bytes come only from this write.
        QFile::remove(file);
        TGLFileRep rep;
        rep.WriteFile(file, strings, true);
        return tgltest::readBytes(file);
    }
    // The inner description of a failing read (after the reader's own prefix).
    std::string readFailure(const QByteArray& bytes)
    {
        const QString file = path("bad.tgl");
        EXPECT_TRUE(writeBytes(file, bytes));
        TGLFileRep rep;
        try {
            rep.ReadFile(file);
        } catch (const ErrorObject& e) {
            EXPECT_EQ(e.number(), ErrorObject::ApplicationError);
            EXPECT_EQ(u8(e.source()), "TGLFileRep.ReadFile");
            EXPECT_TRUE(e.description().startsWith(kReadPrefix)) << u8(e.description());
            // After a failed read, both version numbers stay at 0, even when the header was
            // already read.
            EXPECT_EQ(rep.MajorVersion(), 0);
            EXPECT_EQ(rep.MinorVersion(), 0);
            // Returns the description with the shared prefix cut off, so the callers compare only
            // the cause.
            return u8(e.description().mid(qsizetype(strlen(kReadPrefix))));
        }
        // Returning an empty string here also makes each caller's comparison fail, next to this
        // message.
        ADD_FAILURE() << "the read did not fail";
        return {};
    }
    static void expectSameTable(const TGLStrings& a, const TGLStrings& b)
    {
        ASSERT_EQ(a.Count(), b.Count());
        // TGLStrings items are numbered from 1 to Count().
        for (qint32 i = 1; i <= a.Count(); ++i) {
            EXPECT_TRUE(a.Item(i)->Name() == b.Item(i)->Name()) << i;
            EXPECT_TRUE(a.Item(i)->Data() == b.Item(i)->Data()) << i;
            EXPECT_TRUE(a.Item(i)->MediaFilename() == b.Item(i)->MediaFilename()) << i;
        }
    }
    // A table whose file order is the hash order of its names.
    static RawTable sortedTable(std::vector<RawEntry> entries)
    {
        // Names are turned from ANSI bytes into QString before hashing, so these tables sort in
        // the same order the writer uses (see EntriesAreWrittenInHashOrderWithTheirOffsets).
        std::sort(entries.begin(), entries.end(), [](const RawEntry& a, const RawEntry& b) {
            return TGLStringHasher::HashValue(platform::fromAnsi(a.name))
                   < TGLStringHasher::HashValue(platform::fromAnsi(b.name));
        });
        RawTable t;
        t.entries = std::move(entries);
        return t;
    }

    QTemporaryDir dir;
};

}  // namespace

// Pins the writer's exact output for a single entry.
TEST_F(TGLFileRepTest, OneEntryIsWrittenAsTheFiftyTwoBytes)
{
    auto t = std::make_shared<TGLStrings>();
    t->Add("a", "x", "a.wav");
    EXPECT_EQ(write(t).toHex().toStdString(), hexBytes("01170000 01000000 00000000 01000000"
                                                       "00000000 00000000 00000000"
                                                       "02000000 6100"
                                                       "02000000 78000000"
                                                       "06000000 612e776176 00")
                                                  .toHex()
                                                  .toStdString());
}

TEST_F(TGLFileRepTest, EntriesAreWrittenInHashOrderWithTheirOffsets)
{
    auto t = std::make_shared<TGLStrings>();
    t->Add("a", "hi", "a.wav");
    t->Add("abc", "hello", "abc.wav");
    // abc (4D5ED6C6) before a (DC417FD4).
    const QByteArray bytes = write(t);
    RawTable expected;
    expected.entries = {{"abc", "hello", "abc.wav"}, {"a", "hi", "a.wav"}};
    EXPECT_EQ(bytes.toHex().toStdString(), buildTgl(expected).toHex().toStdString());
    // Going by the layout of 16 header bytes plus 12 bytes for each entry, the 24 bytes from
    // offset 16 are the two entries' offset blocks, compared here as six little-endian 32-bit
    // values.
    EXPECT_EQ(bytes.mid(16, 24), le32(0) + le32(0) + le32(0) + le32(4) + le32(6) + le32(8));
}

TEST_F(TGLFileRepTest, WriteReadWriteGivesTheSameBytes)
{
    QByteArray allBytes;  // every byte but the terminator
    // Bytes 1 to 255 inclusive, so the name and the media name use every byte value but 0.
    for (int b = 1; b < 256; ++b)
        allBytes.append(char(b));
    auto t = std::make_shared<TGLStrings>();
    t->Add("Galaxy", QString::fromUtf16(u"The crew\u2019s ship \u2014 \U0001F680"), "Galaxy.wav");
    t->Add(platform::fromAnsi(allBytes), "all bytes", platform::fromAnsi(allBytes));
    t->Add(platform::fromAnsi(allBytes.mid(100)), "x", "");  // empty media
    const auto empty = t->Add("Empty", "", "");
    empty->setData(QString());  // empty text, past Add's default
    empty->setMediaFilename(QString());
    // Forty more entries whose texts are i copies of one CJK character, so their lengths run from
    // 0 to 39 and the first text is empty.
    for (int i = 0; i < 40; ++i)
        t->Add(QString("Ship%1").arg(i), QString(i, QChar(0x4E00 + i)), QString("m%1.wav").arg(i));

    const QByteArray first = write(t, "1.tgl");
    const auto back = read(path("1.tgl"));
    // Entries are matched by Lookup, not by index, because the written file is in hash order and
    // not in the order they were added.
    ASSERT_EQ(back->Count(), t->Count());
    for (const auto& e : *t) {
        const auto r = back->Lookup(e->Name());
        ASSERT_TRUE(r) << u8(e->Name());
        EXPECT_TRUE(r->Name() == e->Name());
        EXPECT_TRUE(r->Data() == e->Data()) << u8(e->Name());
        EXPECT_TRUE(r->MediaFilename() == e->MediaFilename()) << u8(e->Name());
    }
    // A second write from the table read back must equal the first write byte for byte.
    EXPECT_EQ(write(back, "2.tgl"), first);
}

// A table as the game ships it (hash order, exact offsets) reads and writes
// back unchanged, also when its first entry has an empty name.
TEST_F(TGLFileRepTest, TheGamesOwnTablesComeBackByteForByte)
{
    // The last name and media name hold bytes above 0x7F, so ANSI conversion is part of the round
    // trip.
    RawTable plain = sortedTable({{"Galaxy", "Galaxy class", "Galaxy.wav"},
                                  {"Sovereign", QString::fromUtf16(u"Sovereign \u2019"), "Sov.wav"},
                                  {"Akira", "", ""},
                                  {"\x92quote\xff", "x", "\x80.wav"}});
    RawTable withEmpty = sortedTable({{"", "Nothing", "None.wav"}, {"Galaxy", "G", "G.wav"}, {"Nebula", "N", ""}});
    ASSERT_TRUE(withEmpty.entries.front().name.isEmpty());  // hash 00000000 comes first
    for (const RawTable& table : {plain, withEmpty}) {
        const QByteArray original = buildTgl(table);
        const auto strings = readBytes(original);
        ASSERT_EQ(strings->Count(), qint32(table.entries.size()));
        // Rewriting what was read must reproduce the original image exactly, offsets included.
        EXPECT_EQ(write(strings).toHex().toStdString(), original.toHex().toStdString());
    }
}

TEST_F(TGLFileRepTest, AnEmptyNameIsKeptButAddStillRefusesIt)
{
    RawTable table = sortedTable({{"", "Nothing", "None.wav"}, {"Galaxy", "G", "G.wav"}});
    const auto strings = readBytes(buildTgl(table));
    ASSERT_EQ(strings->Count(), 2);
    // The empty name sorts first, so it is Item(1).
    const auto empty = strings->Item(1);
    EXPECT_EQ(u8(empty->Name()), "");
    EXPECT_EQ(u8(empty->Data()), "Nothing");
    EXPECT_EQ(u8(empty->MediaFilename()), "None.wav");
    EXPECT_EQ(strings->Lookup(QString()), empty);
    // Reading accepted the empty name, but Add still refuses it and leaves the count unchanged.
    EXPECT_THROW(strings->Add("", "x", "y"), ErrorObject);
    EXPECT_EQ(strings->Count(), 2);
}

TEST_F(TGLFileRepTest, ReaderFailures)
{
    RawTable good;
    good.entries = {{"Galaxy", "G", "G.wav"}, {"Akira", "A", "A.wav"}};
    const QByteArray goodBytes = buildTgl(good);

    // Each variant changes one field of the good table, so each case isolates one check in the
    // reader.
    RawTable wrongId = good;
    wrongId.fileId = 0x1702;
    RawTable v11 = good;
    v11.minor = 1;
    RawTable v20 = good;
    v20.major = 2;
    RawTable negative = good;
    // A negative count is reported by the offset-block step as "Subscript out of range".
    negative.count = -1;
    RawTable huge = good;
    huge.count = 0x7FFFFFFF;
    RawTable justTooMany = good;  // 16 + 12 * N one byte more than the file
    // (size - 16) / 12 is the most 12-byte blocks that fit after the 16-byte header, so one more
    // block is the smallest count that runs past the file.
    justTooMany.count = qint32((goodBytes.size() - 16) / 12 + 1);
    RawTable oneTooMany = good;   // fits the offset-block check, runs out in the strings
    oneTooMany.count = 3;
    RawTable blankName;
    // A name made only of spaces counts as blank, just like an empty one.
    blankName.entries = {{"Galaxy", "G", "G.wav"}, {"  ", "A", "A.wav"}};
    RawTable laterEmptyName;  // an empty name is taken only as the first entry
    laterEmptyName.entries = {{"Galaxy", "G", "G.wav"}, {"", "A", "A.wav"}};

    const std::string offsetPrefix = "An error occurred while reading in the file offset blocks!  Error: ";
    const std::string cutShort = "The file ends inside a string; it is cut short or damaged.";
    const struct {
        const char* what;
        QByteArray bytes;
        std::string inner;
        // When set, only the start of the inner text is checked, because whatever follows the
        // offset-block prefix is not fixed by these cases.
        bool prefixOnly;
    } cases[] = {
        {"FileID 0x1702", buildTgl(wrongId), "The file does not appear to be a valid TGL file!", false},
        {"empty file", QByteArray(), "The file does not appear to be a valid TGL file!", false},
        {"version 1.1", buildTgl(v11), "Wrong file version.  The file version is 1.1 - expected version 1.0.", false},
        {"version 2.0", buildTgl(v20), "Wrong file version.  The file version is 2.0 - expected version 1.0.", false},
        {"negative count", buildTgl(negative), offsetPrefix + "Subscript out of range", false},
        {"huge count", buildTgl(huge), offsetPrefix, true},
        {"count just past the file", buildTgl(justTooMany), offsetPrefix, true},
        {"count past the strings", buildTgl(oneTooMany), cutShort, false},
        {"unterminated last media name", goodBytes.chopped(1), cutShort, false},
        {"cut inside the texts", goodBytes.left(goodBytes.indexOf(utf16le("A")) + 1), cutShort, false},
        {"cut inside the names", goodBytes.left(50), cutShort, false},
        {"blank name", buildTgl(blankName), "The TGL string's Name parameter cannot be blank.  Add failed.", false},
        {"empty name after the first", buildTgl(laterEmptyName),
         "The TGL string's Name parameter cannot be blank.  Add failed.", false},
    };
    // Each case gets its own bad.tgl, and readFailure also checks the error number, source, prefix
    // and the zeroed versions.
    for (const auto& c : cases) {
        const std::string inner = readFailure(c.bytes);
        if (c.prefixOnly)
            EXPECT_EQ(inner.substr(0, c.inner.size()), c.inner) << c.what << ": " << inner;
        else
            EXPECT_EQ(inner, c.inner) << c.what;
    }
}

TEST_F(TGLFileRepTest, MissingOrUnnamedSourceFails)
{
    // A real file whose name matches the pattern Ship?.tgl, so the wildcard case would succeed if
    // the name were expanded as a pattern.
    ASSERT_TRUE(writeBytes(path("ShipA.tgl"), buildTgl(RawTable{})));
    const QString missing = path("Missing.tgl");
    const QString wildcard = path("Ship?.tgl");  // a name, not a pattern
    const struct {
        QString file;
        std::string inner;
    } cases[] = {
        {"", "No source filename specified.  Load failed."},
        {"   ", "No source filename specified.  Load failed."},
        {missing, "Couldn't find source file '" + u8(missing) + ".'  Load failed."},
        {wildcard, "Couldn't find source file '" + u8(wildcard) + ".'  Load failed."},
    };
    for (const auto& c : cases) {
        TGLFileRep rep;
        try {
            // Empty and all-space names are rejected as no filename, before any lookup on disk.
            rep.ReadFile(c.file);
            ADD_FAILURE() << "no error for " << u8(c.file);
        } catch (const ErrorObject& e) {
            EXPECT_EQ(u8(e.source()), "TGLFileRep.ReadFile");
            EXPECT_EQ(u8(e.description()), kReadPrefix + c.inner);
        }
    }
    // After all four failed reads, only the file written above is in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ShipA.tgl"});  // nothing created
}

TEST_F(TGLFileRepTest, ReaderTolerance)
{
    // No entries at all.
    RawTable none;
    // A table with no entries reads as an empty collection, even though WriteFile refuses an empty
    // one (see WriterFailures).
    EXPECT_EQ(readBytes(buildTgl(none))->Count(), 0);

    // Offsets and block sizes that mean nothing, and bytes after the end.
    RawTable odd;
    odd.entries = {{"Galaxy", "G", "G.wav"}, {"Akira", "A", "A.wav"}};
    // The reader's result does not depend on the offsets or block sizes, nor on bytes after the
    // last string.
    odd.garbageOffsets = true;
    odd.trailing = "trailing bytes\0\0\xff";
    const auto t = readBytes(buildTgl(odd));
    ASSERT_EQ(t->Count(), 2);
    // The entries keep their file order: the second one is Akira, with its own text and media
    // name.
    EXPECT_EQ(u8(t->Item(2)->Data()), "A");
    EXPECT_EQ(u8(t->Item(2)->MediaFilename()), "A.wav");

    TGLFileRep rep;
    // Rereads in.tgl, which readBytes has just written, to check that a successful read records
    // version 1.0.
    rep.ReadFile(path("in.tgl"));
    EXPECT_EQ(rep.MajorVersion(), 1);
    EXPECT_EQ(rep.MinorVersion(), 0);
}

TEST_F(TGLFileRepTest, ANameRepeatedButForCaseIsDroppedWithItsStrings)
{
    RawTable t;
    t.entries = {{"One", "t1", "m1"}, {"Galaxy", "t2", "m2"}, {"Three", "t3", "m3"},
                 {"Four", "", ""},     {"GALAXY", "t5", "m5"}, {"Six", "t6", "m6"}};
    // "GALAXY" repeats "Galaxy" except for case, so the reader drops it together with its text and
    // media name.
    const auto s = readBytes(buildTgl(t));
    ASSERT_EQ(s->Count(), 5);
    const char* expected[][3] = {{"One", "t1", "m1"}, {"Galaxy", "t2", "m2"}, {"Three", "t3", "m3"},
                                 {"Four", "", ""},     {"Six", "t6", "m6"}};
    // Six still gets t6 and m6, so the reader stays in step with the strings after the dropped
    // entry.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(u8(s->Item(i + 1)->Name()), expected[i][0]);
        EXPECT_EQ(u8(s->Item(i + 1)->Data()), expected[i][1]);
        EXPECT_EQ(u8(s->Item(i + 1)->MediaFilename()), expected[i][2]);
    }
}

TEST_F(TGLFileRepTest, WriterFailures)
{
    auto filled = std::make_shared<TGLStrings>();
    filled->Add("Galaxy", "", "");
    auto emptyTable = std::make_shared<TGLStrings>();
    auto collision = std::make_shared<TGLStrings>();
    collision->Add("A", "", "");
    collision->Add("B", "", "");
    // This name's hash equals that of "A", so sorting by hash fails in Write_SortString with the
    // collection's duplicate-key error, and not in Update.
    collision->Add(QString(QChar(0x0141)), "", "x.wav");  // hashes like "A"
    auto outsideCodePage = std::make_shared<TGLStrings>();
    // These characters cannot be stored in a TGL file, so the writer refuses the name before
    // writing anything.
    outsideCodePage->Add(QString::fromUtf8("Łódź"), "", "");
    auto nulInText = std::make_shared<TGLStrings>();
    // A NUL in the text would end the stored string early, so the writer refuses this text too.
    nulInText->Add("Galaxy", QString("a") + QChar(0) + "b", "");

    const QString existing = path("existing.tgl");
    ASSERT_TRUE(writeBytes(existing, "old"));
    const QString existingPattern = path("exist*.tgl");
    const struct {
        QString file;
        std::shared_ptr<TGLStrings> strings;
        bool overwrite;
        const char* source;
        std::string description;
    } cases[] = {
        {"  ", filled, true, "TGLFile.Update", "No output filename specified!  Update failed."},
        {path("o.tgl"), nullptr, true, "TGLFile.Update", "Invalid parameter.  Parameter 'Strings' is Null.  Update failed."},
        {path("o.tgl"), emptyTable, true, "TGLFile.Update",
         "There are no TGL strings in the Strings() collection!  Update failed."},
        {existing, filled, false, "TGLFile.Update",
         "Output file '" + u8(existing) + "' already exists and Overwrite parameter is False.  Update failed."},
        {path("o.tgl"), collision, true, "TGLFileRep.Write_SortString",
         "An error occurred in while hashing the strings.  Error: "
         "This key is already associated with an element of this collection"},
        {path("o.tgl"), outsideCodePage, true, "TGLFile.Update",
         u8(QString::fromUtf8("The TGL string 'Łódź' holds characters that a TGL file cannot store.  Update failed."))},
        {path("o.tgl"), nulInText, true, "TGLFile.Update",
         "The TGL string 'Galaxy' holds characters that a TGL file cannot store.  Update failed."},
    };
    // Each case uses a fresh TGLFileRep and must throw, with exactly the expected source and
    // description.
    for (const auto& c : cases) {
        TGLFileRep rep;
        try {
            rep.WriteFile(c.file, c.strings, c.overwrite);
            ADD_FAILURE() << "no error: " << c.description;
        } catch (const ErrorObject& e) {
            EXPECT_EQ(e.number(), ErrorObject::ApplicationError);
            EXPECT_EQ(u8(e.source()), c.source);
            EXPECT_EQ(u8(e.description()), c.description);
        }
    }
    // The refused write with overwrite off left the existing file untouched.
    EXPECT_EQ(tgltest::readBytes(existing), QByteArray("old"));
    // The existence probe takes the name literally: no file is called that.
    TGLFileRep rep;
    // With overwrite off, this write still succeeds and creates a file with '*' in its name.
    rep.WriteFile(existingPattern, filled, false);
    EXPECT_TRUE(QFileInfo::exists(existingPattern));
}
