#include "widgets/SoundPlayerQt.h"

#include "core/AppFakes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QCoreApplication>
#include <QDir>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray le16(quint16 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

// 8-bit mono PCM at 8000 Hz; dataSize may claim more than is there.
QByteArray wave(int samples, quint32 claimedDataSize = 0, bool extraChunk = false)
{
    const quint32 dataSize = claimedDataSize ? claimedDataSize : quint32(samples);
    QByteArray fmt = "fmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8);
    QByteArray extra = extraChunk ? QByteArray("LIST") + le32(3) + QByteArray("abc") + QByteArray(1, '\0') : QByteArray();
    QByteArray data = "data" + le32(dataSize) + QByteArray(samples, char(0x80));
    return "RIFF" + le32(quint32(4 + fmt.size() + extra.size() + data.size())) + "WAVE" + fmt + extra + data;
}

qsizetype openFiles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

TEST(SoundPlayerQt, MeasuresWaveFiles)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 ms;
    };
    const Case cases[] = {
        {"half a second", wave(4000), 500},
        {"with a chunk before the data", wave(800, 0, true), 100},
        {"data size past the end", wave(800, 0x7FFFFFF0), 100},
        {"no wave file", QByteArray("ID3 not a wave file at all"), -1},
        {"empty", QByteArray(), -1},
        {"header cut short", wave(4000).left(30), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath("s.wav");
        ASSERT_TRUE(apptest::writeFile(file, c.bytes));
        EXPECT_EQ(SoundPlayerQt::waveDurationMs(file), c.ms);
        // From an open file, read from its start wherever it stands.
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        char skipped[4];
        ASSERT_GE(::read(fd, skipped, sizeof skipped), 0);
        EXPECT_EQ(SoundPlayerQt::waveDurationMs(fd), c.ms);
        ::close(fd);
    }
    EXPECT_EQ(SoundPlayerQt::waveDurationMs(dir.filePath("missing.wav")), -1);
}

// Whether or not the machine has an audio device, no request may hang or
// fail: without one, or for a file that cannot be played, nothing plays.
TEST(SoundPlayerQt, NeverHangsOnAnyModeOrFile)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("Click.wav");
    const QString bad = dir.filePath("Bad.wav");
    ASSERT_TRUE(apptest::writeFile(good, wave(1600)));  // 0.2 s
    ASSERT_TRUE(apptest::writeFile(bad, "RIFF...."));
    const qsizetype openBefore = openFiles();
    auto player = std::make_unique<SoundPlayerQt>();
    const auto play = [&](const QString& file, std::uint32_t mode) {
        player->play(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC), file, mode);
    };
    QElapsedTimer clock;
    clock.start();
    for (const QString& file : {good, bad, dir.filePath("Missing.wav")}) {
        for (std::uint32_t mode : {0x20000u, 0x20001u, 0x20009u, 0x20010u, 0x20011u})
            play(file, mode);
    }
    play(good, 0x20000);  // ends a loop that may still run
    EXPECT_FALSE(player->isPlaying());
    // Fifteen requests of a 0.2 s sound; a hang would take far longer.
    EXPECT_LT(clock.elapsed(), 30000);
    // Every file handed to the player is closed by it, played or not.
    player.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openFiles(), openBefore);
}

}  // namespace
