#pragma once
// Plays the program's wave files over Qt Multimedia with the play modes of
// PlaySoundFX: one sound at a time; a new request cuts off the one playing
// unless it asks not to (it is then dropped); a loop runs until the next
// request that is not dropped; play-to-end waits for the end.

#include "core/AppHooks.h"

#include <QObject>

class QSoundEffect;

class SoundPlayerQt : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit SoundPlayerQt(QObject* parent = nullptr);
    ~SoundPlayerQt() override;

    // Plays from the open file Fd, never by the path. Without an audio
    // device, or for a file that is missing or no wave file, nothing plays
    // and the call returns at once. Play-to-end keeps the event loop turning
    // (timers, audio) but holds back the user's input, and gives up after the
    // sound's length and a margin.
    void play(int fd, const QString& file, std::uint32_t flags) override;

    bool isPlaying() const;

    // The length of a wave file in milliseconds, -1 when it is no readable
    // wave file; by its path, or from an open file (read from its start).
    static qint64 waveDurationMs(const QString& file);
    static qint64 waveDurationMs(int fd);

private:
    void stopCurrent();
    void waitForEnd(QSoundEffect* effect, int limitMs);

    QSoundEffect* m_current = nullptr;
    quint64 m_plays = 0;
};
