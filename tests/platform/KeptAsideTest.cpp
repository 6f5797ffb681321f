// A write in place cut short by a kill leaves the file's old bytes kept
// aside, and the next command puts them back: into that very file only. A
// file replaced whole after the kill (saved anew by another program) is left
// as it is, and the old bytes are dropped.

#include "platform/KeptAside.h"

#include "packager/PackagerTestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using packtest::readFile;
using packtest::writeFile;

class KeptAsideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path() + "/data"));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", savedHome); }
    QStringList kept() const
    {
        return QDir(dir.path() + "/data/Vantrel/Kept aside").entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    QByteArray savedHome;
};

TEST_F(KeptAsideTest, OldBytesGoBackOnlyIntoTheFileTheyCameFrom)
{
    const QByteArray oldBytes = "Galaxy\r\nSovereign\r\nAkira\r\n";
    struct Case {
        const char* what;
        bool replacedAfterTheKill;
        QByteArray after;  // the file once the next command looked
    };
    const Case cases[] = {
        {"left torn", false, oldBytes},
        {"saved anew after the kill", true, "saved anew"},
    };
    const QString target = dir.path() + "/game/Ships.TGL";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(target, oldBytes));
        QProcess child;
        child.start(QStringLiteral(VANTREL_TEST_CHILD), {"tear", target, "TORN"});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
        ASSERT_TRUE(readFile(target).startsWith("TORN"));
        ASSERT_EQ(kept().size(), 1);
        if (c.replacedAfterTheKill) {
            ASSERT_TRUE(writeFile(target + ".new", "saved anew"));
            ASSERT_EQ(std::rename(QFile::encodeName(target + ".new").constData(), QFile::encodeName(target).constData()),
                      0);
        }

        platform::finishInterruptedWrites();
        EXPECT_EQ(readFile(target), c.after);
        EXPECT_TRUE(kept().isEmpty()) << kept().join(", ").toStdString();
    }
}

}  // namespace
