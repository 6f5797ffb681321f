#pragma once
// One entry of a TGL string table: a name, its text and the media (sound)
// file that goes with it. No checks of its own; TGLStrings.Add applies the
// defaults.

#include <QString>

class TGLString {
public:
    void setName(const QString& value) { m_name = value; }
    const QString& Name() const { return m_name; }
    void setData(const QString& value) { m_data = value; }
    const QString& Data() const { return m_data; }
    void setMediaFilename(const QString& value) { m_mediaFilename = value; }
    const QString& MediaFilename() const { return m_mediaFilename; }

private:
    QString m_name;
    QString m_data;
    QString m_mediaFilename;
};
