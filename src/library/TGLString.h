#pragma once
// One entry of a TGL string table: a name, its text and the media (sound)
// file that goes with it. No checks of its own; TGLStrings.Add applies the
// defaults.

#include <QString>

#include <utility>

class TGLString {
public:
    void setName(const QString& value) { m_name = value; }
    void setName(QString&& value) { m_name = std::move(value); }
    const QString& Name() const { return m_name; }
    void setData(const QString& value) { m_data = value; }
    void setData(QString&& value) { m_data = std::move(value); }
    const QString& Data() const { return m_data; }
    void setMediaFilename(const QString& value) { m_mediaFilename = value; }
    void setMediaFilename(QString&& value) { m_mediaFilename = std::move(value); }
    const QString& MediaFilename() const { return m_mediaFilename; }

private:
    QString m_name;
    QString m_data;
    QString m_mediaFilename;
};
