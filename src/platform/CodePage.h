#pragma once
// The 8-bit code page of the game's files: Windows-1252. All 256 byte values
// survive a decode and an encode (the five bytes the code page leaves
// undefined map to U+0081, U+008D, U+008F, U+0090 and U+009D and back).

#include <QByteArray>
#include <QString>

namespace platform {

QString fromAnsi(const QByteArray& bytes);
QString fromAnsi(const char* data, qsizetype size);
// One byte per character; a character the code page cannot hold becomes '?'.
QByteArray toAnsi(const QString& text);
// The same into Out, which has room for text.size() bytes.
void toAnsi(const QString& text, char* out);
// True when every character of Text has a byte in the code page.
bool ansiCanHold(const QString& text);

}  // namespace platform
