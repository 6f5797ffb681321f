#pragma once
// The shared module of the program: its state (game folder, switches, the
// block size of whole-file reads ...) and the services every screen uses.
// Nothing here needs widgets; what must reach the screen (sounds, message
// boxes, progress bars) goes through the small interfaces in AppHooks.h.

#include <QByteArray>
#include <QString>

#include <cstdint>

struct LibVantrelState {
    QString GamePath;         // game folder in Windows form, no trailing backslash; empty when unknown
    QString AppVersion;       // "BETA v4.4" once the start-up ran
    double ReadChunkSize = 0; // block size of ReadTextFile; grows past 32 bits in Packager mode
    bool SoundFXOn = false;
    bool VideoFXOn = false;
    QString CurrentTool;      // "Game Tools", "Packager", "TGL Tools" or empty
    qint64 MissingFileCount = 0;
};

// The module state. Tests reset it with `LIB() = {};`.
LibVantrelState& LIB();

// The program folder (the executable's folder), no trailing separator.
// Paths under it are written as ProgramFolder() + "\Gfx\...".
QString ProgramFolder();
// Points the program folder elsewhere (tests); an empty text restores the default.
void SetProgramFolder(const QString& folder);

// Sound play modes: file name, return at once, loop, do not cut off a playing sound.
inline constexpr std::uint32_t SND_FILENAME = 0x20000;
inline constexpr std::uint32_t SND_ASYNC = 0x1;
inline constexpr std::uint32_t SND_LOOP = 0x8;
inline constexpr std::uint32_t SND_NOSTOP = 0x10;
// The commands' usual modes: return at once; and the same without cutting
// off a sound that plays.
inline constexpr std::uint32_t kNoWait = SND_FILENAME | SND_ASYNC;                    // 0x20001
inline constexpr std::uint32_t kNoWaitNoCut = SND_FILENAME | SND_ASYNC | SND_NOSTOP;  // 0x20011

void PlaySoundFX(const QString& file, std::int32_t module, std::uint32_t flags);
// The same, answering why nothing was asked of the player: the file (in the
// game or program folder) is opened beneath its root folder and played from
// that handle, so that a link leading out is refused, never played; the
// answer is then the refusal, which names the link. Empty otherwise.
QString PlaySoundFile(const QString& file, std::uint32_t flags);
// Plays one of the program's sounds: program folder + "\Sfx\" + Name.
void PlaySfx(const QString& name, std::uint32_t flags);

// "--> OK!" for an existing file (not a folder), else "--> ERROR:  Missing File!!!"
// and one more miss counted in MissingFileCount.
QString CheckFile(const QString& path);
void ClearFileAttributes(const QString& path);
void CopyFolder(const QString& source, const QString& destination);

// Reads a whole file as bytes in blocks of ReadChunkSize, moving the progress
// bar CurrentTool names. Never raises. *ok (when given) is false when the file
// is missing or could not be read, so a caller can tell that from an empty file;
// *why (when given) then says why it could not be opened. A file of the game
// or program folder is read beneath it: a link that leads out is refused.
QByteArray ReadTextFile(const QString& path, bool* ok = nullptr, QString* why = nullptr);
// Replaces a file by the bytes in one step (written beside it, then renamed),
// saying nothing: false with *reason (the system's words) when it could not.
// A read-only file is not replaced. Empty bytes make an empty file.
bool ReplaceFileBytes(const QString& path, const QByteArray& text, QString* reason = nullptr);
// Replaces a file by the bytes in one step (written beside it, then renamed).
// An empty text writes nothing and succeeds. On failure a critical message box
// says so and false is returned.
bool WriteTextFile(const QString& path, const QByteArray& text);
