/*
 * Tests reading the registry of a Wine prefix from its system.reg and user.reg files, which SetUp
 * writes into a temporary folder that PrefixGuard then names as WINEPREFIX for one test. The read
 * helper follows the open, query and close sequence and records both result codes, so a missing
 * key can be told from a missing value. Each test runs a table of cases and compares the value's
 * type and its raw bytes.
 */
#include "platform/Registry.h"

#include "PrefixGuard.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace platform;

// As Wine writes them, plus a raw UTF-8 line and a raw 8-bit line as edited
// files may hold.
const QByteArray kSystemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Activision\\\\Star Trek: Bridge Commander\\\\V1.1] 1234567890\n"
    "#time=1d5a3b2c4d5e6f7\n"
    "@=\"default\"\n"
    "\"INSTALLPATH\"=\"C:\\\\Games\\\\BC\"\n"
    "\"Count\"=dword:0000002a\n"
    "\"Blob\"=hex:2c,01,ff\n"
    "\"Small\"=hex:07\n"
    "\"Long\"=hex:01,02,03,\\\n"
    "  04,05\n"
    "\"Expand\"=str(2):\"%ProgramFiles%\\\\BC\"\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
    "\"NoNul\"=hex(1):41,00,42,00,43,00\n"
    "\"Escaped\"=\"a\\\"q\\\"\\\\b\\xe9\\x00e9\\n\\033\"\n"
    "\"Utf8\"=\"caf\xc3\xa9\"\n"
    "\"Latin\"=\"caf\xe9\"\n"
    "\"Key \\\"quoted\\\"\"=\"q\"\r\n"
    "\n"
    "[Software\\\\Empty] 1234567890\n"
    "#time=1d5a3b2c4d5e6f7\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Only32\\\\Game] 1234567890\n"
    "\"Path\"=\"C:\\\\Only32\"\n"
    "\n"
    "[Software\\\\Caf\\xe9\\\\Sub] 1234567890\n"
    "\"V\"=\"1\"\n"
    "[Software\\\\Zo\xc3\xab] 1234567890\n"
    "\"V\"=\"2\"\n"
    "[Software\\\\Br\\[ack\\]et] 1234567890\n"
    "\"V\"=\"3\"\n"
    "\n"
    "[Software\\\\Both\\\\Key] 1234567890\n"
    "\"Where\"=\"given\"\n"
    "[Software\\\\Wow6432Node\\\\Both\\\\Key] 1234567890\n"
    "\"Where\"=\"wow\"\n";

// Software\Wine is only in this file, so it opens under the current user but not under the local
// machine.
const QByteArray kUserReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "[Software\\\\Wine] 1234567890\n"
    "\"Version\"=\"win98\"\n";

// A failed ASSERT here returns only from this helper, so SetUp goes on writing the next file with
// the test already marked failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        writeFile(dir_.path() + "/system.reg", kSystemReg);
        writeFile(dir_.path() + "/user.reg", kUserReg);
    }

    // Open, query, close, as the wrappers do: the open and query results
    // and the value.
    struct Read {
        // A value of -1 means that step was never reached: query stays -1 when the open fails,
        // which the missing-key cases expect.
        long open = -1;
        long query = -1;
        RegistryValue value;
    };
    static Read read(RegistryRoot root, const QString& key, const QString& name)
    {
        Read r;
        RegistryHandle handle;
        r.open = regOpenKey(root, key, &handle);
        if (r.open != RegSuccess)
            return r;
        // The handle must be set after a successful open and cleared by regCloseKey.
        EXPECT_TRUE(handle);
        r.query = regQueryValue(handle, name, &r.value);
        EXPECT_EQ(regCloseKey(handle), RegSuccess);
        EXPECT_FALSE(handle);
        return r;
    }

    QTemporaryDir dir_;
};

// The second case shows that key and value names match whatever their case, and that a trailing
// backslash on the key is accepted.
TEST_F(RegistryTest, ReadsValuesAsWindowsHandsThemOut)
{
    PrefixGuard guard(dir_.path());
    const QString bc = R"(SOFTWARE\Activision\Star Trek: Bridge Commander\V1.1)";
    const RegistryRoot hklm = HKEY_LOCAL_MACHINE_ROOT;
    const RegistryRoot hkcu = HKEY_CURRENT_USER_ROOT;
    const struct {
        RegistryRoot root;
        QString key;
        QString name;
        std::uint32_t type;
        QByteArray data;
    } cases[] = {
        {hklm, bc, "INSTALLPATH", RegString, QByteArray("C:\\Games\\BC\0", 12)},
        {hklm, R"(software\ACTIVISION\star trek: bridge commander\v1.1\)", "installPath", RegString,
         QByteArray("C:\\Games\\BC\0", 12)},
        {hklm, bc, "", RegString, QByteArray("default\0", 8)},
        {hklm, bc, "Count", RegDword, QByteArray("\x2a\0\0\0", 4)},
        {hklm, bc, "Blob", RegBinary, QByteArray("\x2c\x01\xff", 3)},
        {hklm, bc, "Small", RegBinary, QByteArray("\x07", 1)},
        {hklm, bc, "Long", RegBinary, QByteArray("\x01\x02\x03\x04\x05", 5)},
        {hklm, bc, "Expand", RegExpandString, QByteArray("%ProgramFiles%\\BC\0", 18)},
        {hklm, bc, "Multi", RegMultiString, QByteArray("a\0b\0\0", 5)},
        {hklm, bc, "NoNul", RegString, QByteArray("ABC")},
        {hklm, bc, "Escaped", RegString, QByteArray("a\"q\"\\b\xe9\xe9\n\x1b\0", 11)},
        {hklm, bc, "Utf8", RegString, QByteArray("caf\xe9\0", 5)},
        {hklm, bc, "Latin", RegString, QByteArray("caf\xe9\0", 5)},
        {hklm, bc, "key \"QUOTED\"", RegString, QByteArray("q\0", 2)},
        // Key names with escapes, and outside ASCII.
        {hklm, "Software\\CAFÉ\\sub", "v", RegString, QByteArray("1\0", 2)},
        {hklm, "software\\ZOË", "V", RegString, QByteArray("2\0", 2)},
        {hklm, "Software\\br[ACK]et", "V", RegString, QByteArray("3\0", 2)},
        // 32-bit programs' keys of a 64-bit prefix; the given form wins.
        {hklm, R"(Software\Only32\Game)", "Path", RegString, QByteArray("C:\\Only32\0", 10)},
        {hklm, R"(Software\Both\Key)", "Where", RegString, QByteArray("given\0", 6)},
        {hklm, R"(Software\Wow6432Node\Both\Key)", "Where", RegString, QByteArray("wow\0", 4)},
        {hkcu, R"(Software\Wine)", "Version", RegString, QByteArray("win98\0", 6)},
    };
    // String values carry their terminating NUL in the length: "C:\Games\BC" is 11 characters, so
    // 12 bytes are expected. NoNul's hex(1) data has no trailing zero and comes back as its 3
    // bytes only.
    for (const auto& c : cases) {
        const Read r = read(c.root, c.key, c.name);
        SCOPED_TRACE((c.key + " / " + c.name).toStdString());
        ASSERT_EQ(r.open, RegSuccess);
        ASSERT_EQ(r.query, RegSuccess);
        EXPECT_EQ(r.value.type, c.type);
        // Comparing spaced hex makes a failure show the bytes one by one.
        EXPECT_EQ(r.value.data.toHex(' '), c.data.toHex(' '));
    }
}

// An open that succeeds with RegNotFound from the query means the key exists and the value does
// not. An open returning RegNotFound means the key itself is absent.
TEST_F(RegistryTest, MissingKeyAndMissingValueDiffer)
{
    PrefixGuard guard(dir_.path());
    const RegistryRoot hklm = HKEY_LOCAL_MACHINE_ROOT;
    const struct {
        RegistryRoot root;
        QString key;
        QString name;
        long open;
        long query;
    } cases[] = {
        {hklm, R"(Software\Activision\Star Trek: Bridge Commander\V1.1)", "NoSuchValue", RegSuccess, RegNotFound},
        {hklm, R"(Software\Empty)", "", RegSuccess, RegNotFound},
        {hklm, R"(Software\Activision)", "INSTALLPATH", RegSuccess, RegNotFound},  // only implied by its child
        {hklm, "", "x", RegSuccess, RegNotFound},
        {hklm, "Software\\Café", "", RegSuccess, RegNotFound},
        {hklm, "Software\\Zo", "", RegNotFound, -1},
        {hklm, "Software\\Br", "", RegNotFound, -1},
        {hklm, R"(Software\Activision\Nope)", "INSTALLPATH", RegNotFound, -1},
        {hklm, R"(Software\Wine)", "Version", RegNotFound, -1},  // that one is the user's
        {hklm, R"(Software\Activision\Star Trek: Bridge Commander\V1.1\Deeper)", "", RegNotFound, -1},
        {HKEY_CURRENT_USER_ROOT, R"(Software\Activision)", "", RegNotFound, -1},
        {0x80000000u, R"(Software)", "", RegInvalidHandle, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const Read r = read(c.root, c.key, c.name);
        EXPECT_EQ(r.open, c.open);
        EXPECT_EQ(r.query, c.query);
    }
}

TEST_F(RegistryTest, NoRegistryFilesMeansNoKeys)
{
    // The "nowhere" subfolder is never created, so neither registry file exists.
    PrefixGuard guard(dir_.path() + "/nowhere");
    RegistryHandle handle;
    EXPECT_EQ(regOpenKey(HKEY_LOCAL_MACHINE_ROOT, "Software", &handle), RegNotFound);
    EXPECT_FALSE(handle);
    // The handle was never set, so closing it and querying through it both give RegInvalidHandle.
    EXPECT_EQ(regCloseKey(handle), RegInvalidHandle);
    RegistryValue value;
    EXPECT_EQ(regQueryValue(handle, "x", &value), RegInvalidHandle);
}

TEST_F(RegistryTest, ChangedFileIsReadAgain)
{
    PrefixGuard guard(dir_.path());
    EXPECT_EQ(read(HKEY_CURRENT_USER_ROOT, R"(Software\Wine)", "Version").value.data, QByteArray("win98\0", 6));
    // The rewritten user.reg must be seen by the next read rather than the contents read first:
    // "win98" is followed by "win10".
    writeFile(dir_.path() + "/user.reg",
              "WINE REGISTRY Version 2\n\n[Software\\\\Wine] 1\n\"Version\"=\"win10\"\n\"New\"=\"yes\"\n");
    const Read r = read(HKEY_CURRENT_USER_ROOT, R"(Software\Wine)", "Version");
    EXPECT_EQ(r.value.data, QByteArray("win10\0", 6));
}

TEST_F(RegistryTest, FileWithoutTheHeaderIsNoRegistry)
{
    // The header is changed before the guard is set up. Even Software\Both\Key, which is still in
    // the file, is then not found, because the whole file is rejected.
    writeFile(dir_.path() + "/system.reg", QByteArray(kSystemReg).replace("WINE REGISTRY", "SOME OTHER"));
    PrefixGuard guard(dir_.path());
    EXPECT_EQ(read(HKEY_LOCAL_MACHINE_ROOT, R"(Software\Both\Key)", "Where").open, RegNotFound);
}

}  // namespace
