#pragma once
// What the program's logic needs from the screen, as small interfaces. The
// windows install the real ones; tests install recording or scripted ones.

#include <QString>

#include <cstdint>

// Plays wave files with the play modes of PlaySoundFX.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Fd: the wave file, opened for reading beneath its root folder, which
    // the player plays from and closes (-1: it could not be opened; nothing
    // plays, but the request cuts off a playing sound as any other does).
    // File: its native path, as it was asked for. Flags: SND_* bits. Never
    // blocks longer than the sound, never fails: an unplayable file plays
    // nothing.
    virtual void play(int fd, const QString& file, std::uint32_t flags) = 0;
};

// Standard modal message boxes titled with the program's title.
class MessageBoxes {
public:
    enum class Icon { None, Information, Question, Exclamation, Critical };
    virtual ~MessageBoxes() = default;
    virtual void show(const QString& text, const QString& title, Icon icon) = 0;
};

// A progress bar of some screen, moved by ReadTextFile.
class ProgressBarTarget {
public:
    virtual ~ProgressBarTarget() = default;
    virtual qint64 minimum() const = 0;
    virtual qint64 maximum() const = 0;
    virtual qint64 value() const = 0;
    virtual void setMaximum(qint64 max) = 0;
    virtual void setValue(qint64 value) = 0;
};

namespace AppHooks {
// Install (or with nullptr remove) the implementations. Without one, sounds
// play nothing, message boxes show nothing and no bar moves.
void setSoundPlayer(SoundPlayer* player);
SoundPlayer* soundPlayer();
void setMessageBoxes(MessageBoxes* boxes);
MessageBoxes* messageBoxes();
// tool: "Game Tools" or "Packager", as CurrentTool names them.
void setProgressBar(const QString& tool, ProgressBarTarget* bar);
ProgressBarTarget* progressBar(const QString& tool);
}  // namespace AppHooks
