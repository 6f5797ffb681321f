// Two tables changed together survive a power cut at any moment only when
// each step is on the disk before the next one counts on it: each new table
// before it takes its file's place, each old file's second name and the
// journal (with its folder) before the first table takes its place, and the
// folders' new names before the journal goes. The calls of a change are
// recorded in order and those orders checked.

#include "core/TablePairCommit.h"
#include "library/TGLFile.h"
#include "library/TGLStrings.h"

#include "platform/FileCallLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

using fstest::FileCall;
using fstest::SeenCall;

std::shared_ptr<TGLStrings> table(const QString& name, const QString& text)
{
    auto t = std::make_shared<TGLStrings>();
    t->Add(name, text, "");
    return t;
}

TEST(TableCommitOrderTest, EveryStepIsOnTheDiskBeforeTheNextCountsOnIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tgl = QFileInfo(dir.path()).canonicalFilePath() + "/data/TGL";
    ASSERT_TRUE(QDir().mkpath(tgl + "/QuickBattle"));
    const QString ships = tgl + "/Ships.TGL", quickBattle = tgl + "/QuickBattle/QuickBattle.TGL";
    for (const QString& file : {ships, quickBattle}) {
        TGLFile old;
        old.Strings()->Add("Galaxy", "old", "");
        old.Update(file, true);
    }

    fstest::FileCallLog log;
    {
        core::TablePairCommit change(ships, quickBattle);
        ASSERT_TRUE(change.prepare(table("Galaxy", "new ships"), table("Galaxy", "new battle")))
            << change.problem().reason.toStdString();
        ASSERT_TRUE(change.commit()) << change.problem().reason.toStdString();
    }
    const std::vector<SeenCall>& calls = log.calls;
    const std::string shown = fstest::shown(calls);
    auto at = [&](const std::function<bool(const SeenCall&)>& match, std::ptrdiff_t from = 0) {
        return log.find(match, from);
    };
    const QByteArray shipsFolder = QFile::encodeName(tgl), qbFolder = QFile::encodeName(tgl + "/QuickBattle");
    auto folderSynced = [&](const QByteArray& folder, std::ptrdiff_t after, std::ptrdiff_t before) {
        const std::ptrdiff_t i =
            at([&](const SeenCall& c) { return c.call == FileCall::Sync && c.path == folder; }, after + 1);
        return i > after && i < before;
    };

    // Each new table takes its file's place by a rename, once it is on the disk.
    std::ptrdiff_t swaps[2];
    const QByteArray names[2] = {"/Ships.TGL", "/QuickBattle.TGL"};
    for (int i = 0; i < 2; ++i) {
        swaps[i] = at([&](const SeenCall& c) {
            return c.call == FileCall::Rename && c.path.endsWith("/." + names[i].mid(1) + ".new")
                   && c.toPath.endsWith(names[i]);
        });
        ASSERT_GE(swaps[i], 0) << shown;
        const quint64 made = calls[size_t(swaps[i])].ino;
        const std::ptrdiff_t synced = at([&](const SeenCall& c) { return c.is(FileCall::Sync, made); });
        EXPECT_TRUE(synced >= 0 && synced < swaps[i]) << names[i].constData() << "\n" << shown;
    }
    const std::ptrdiff_t firstSwap = std::min(swaps[0], swaps[1]), lastSwap = std::max(swaps[0], swaps[1]);

    // Each old file's second name, and its folder, before the first swap.
    const QByteArray folders[2] = {shipsFolder, qbFolder};
    for (int i = 0; i < 2; ++i) {
        const std::ptrdiff_t kept = at([&](const SeenCall& c) {
            return c.call == FileCall::Link && c.toPath == folders[i] + "/." + names[i].mid(1) + ".old";
        });
        ASSERT_GE(kept, 0) << shown;
        EXPECT_TRUE(folderSynced(folders[i], kept, firstSwap)) << names[i].constData() << "\n" << shown;
    }

    // The journal is written whole and on the disk before it takes its name
    // (a kill leaves no journal cut short), and its folder before the first swap.
    const QByteArray journal = qbFolder + "/.QuickBattle.TGL.journal";
    const std::ptrdiff_t journalNamed = at([&](const SeenCall& c) {
        return (c.call == FileCall::Link || c.call == FileCall::Rename) && c.toPath == journal;
    });
    ASSERT_GE(journalNamed, 0) << shown;
    const quint64 journalFile = calls[size_t(journalNamed)].ino;
    const std::ptrdiff_t journalSynced = at([&](const SeenCall& c) { return c.is(FileCall::Sync, journalFile); });
    EXPECT_TRUE(journalSynced >= 0 && journalSynced < journalNamed) << shown;
    EXPECT_TRUE(journalNamed < firstSwap) << shown;
    EXPECT_TRUE(folderSynced(qbFolder, journalNamed, firstSwap)) << shown;

    // The journal goes only once both folders' new names are on the disk.
    const std::ptrdiff_t journalGone =
        at([&](const SeenCall& c) { return c.call == FileCall::Unlink && c.path == journal; });
    ASSERT_GT(journalGone, lastSwap) << shown;
    for (const QByteArray& folder : folders)
        EXPECT_TRUE(folderSynced(folder, lastSwap, journalGone)) << folder.constData() << "\n" << shown;
    EXPECT_FALSE(QFile::exists(QFile::decodeName(journal)));
}

}  // namespace
