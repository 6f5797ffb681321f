#include "widgets/SoundPlayerQt.h"

#include "core/LIB_Vantrel.h"

#include <QAudioDevice>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Added to a sound's length before a play-to-end wait gives up: loading and
// the device's start take their time.
constexpr int kWaitMarginMs = 2000;
}  // namespace

SoundPlayerQt::SoundPlayerQt(QObject* parent) : QObject(parent) {}

SoundPlayerQt::~SoundPlayerQt() = default;

bool SoundPlayerQt::isPlaying() const
{
    if (!m_current || m_current->status() == QSoundEffect::Error)
        return false;
    return m_current->isPlaying() || m_current->status() == QSoundEffect::Loading;
}

void SoundPlayerQt::stopCurrent()
{
    if (!m_current)
        return;
    m_current->stop();
    m_current->deleteLater();
    m_current = nullptr;
}

void SoundPlayerQt::play(int fd, const QString& file, std::uint32_t flags)
{
    Q_UNUSED(file);
    // The handle is this player's: closed here, or with the sound it plays.
    struct Handle {
        int fd;
        ~Handle()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } handle{fd};
    if ((flags & SND_NOSTOP) && isPlaying())
        return;  // dropped: the playing sound goes on
    stopCurrent();

    if (handle.fd < 0 || QMediaDevices::defaultAudioOutput().isNull())
        return;
    const qint64 length = waveDurationMs(handle.fd);
    if (length < 0)
        return;

    auto* effect = new QSoundEffect(this);
    // Played from the open file, whatever its path names meanwhile. The
    // samples are known by their address, and descriptor numbers come back:
    // each play has an address of its own.
    QUrl source = QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(handle.fd));
    source.setQuery(QStringLiteral("play=%1").arg(++m_plays));
    connect(effect, &QObject::destroyed, [fd = std::exchange(handle.fd, -1)] { ::close(fd); });
    effect->setSource(source);
    effect->setLoopCount((flags & SND_LOOP) ? int(QSoundEffect::Infinite) : 1);
    m_current = effect;
    effect->play();
    if (!(flags & SND_ASYNC) && !(flags & SND_LOOP))
        waitForEnd(effect, int(qMin<qint64>(length, 10 * 60 * 1000)) + kWaitMarginMs);
}

void SoundPlayerQt::waitForEnd(QSoundEffect* effect, int limitMs)
{
    QPointer<QSoundEffect> guard(effect);
    QEventLoop loop;
    connect(effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (!guard || !guard->isPlaying())
            loop.quit();
    });
    connect(effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (!guard || guard->status() == QSoundEffect::Error)
            loop.quit();
    });
    // A request made meanwhile (by a timer) that cuts this sound off ends the wait.
    connect(effect, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if (m_current == effect && isPlaying())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

qint64 SoundPlayerQt::waveDurationMs(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const qint64 length = waveDurationMs(fd);
    ::close(fd);
    return length;
}

qint64 SoundPlayerQt::waveDurationMs(int fd)
{
    QFile f;
    if (::lseek(fd, 0, SEEK_SET) != 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return -1;
    const QByteArray head = f.read(12);
    if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    bool haveFormat = false;
    for (;;) {
        const QByteArray chunk = f.read(8);
        if (chunk.size() != 8)
            return -1;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const QByteArray id = chunk.left(4);
        if (id == "fmt ") {
            const QByteArray format = f.read(qMin<quint32>(size, 16));
            if (format.size() < 12)
                return -1;
            byteRate = qFromLittleEndian<quint32>(format.constData() + 8);
            haveFormat = true;
            if (!f.seek(f.pos() + (size - quint32(format.size())) + (size & 1)))
                return -1;
        } else if (id == "data") {
            if (!haveFormat || byteRate == 0)
                return -1;
            // A data size past the end of the file (streamed writers leave it
            // open) counts what is there.
            const qint64 bytes = qMin<qint64>(size, f.size() - f.pos());
            return bytes * 1000 / byteRate;
        } else if (!f.seek(f.pos() + size + (size & 1))) {
            return -1;
        }
    }
}
