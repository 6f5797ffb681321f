// Writes the generated files below the program folder and checks each one by
// reading it back, so that a broken file fails the build instead of the program.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace assetgen {

class Output
{
public:
    explicit Output(QString root);

    // A 24-bit Windows bitmap.
    void bitmap(const QString& relPath, const QImage& image);
    void jpeg(const QString& relPath, const QImage& image, int quality = 85);
    void file(const QString& relPath, const QByteArray& bytes);

    // Reads every written picture back and checks its format and size.
    void verify();

    QString path(const QString& relPath) const;
    const QStringList& errors() const { return m_errors; }
    int count() const { return int(m_written.size()); }

    struct Written
    {
        QString relPath;
        QByteArray format; // empty for plain files
        QSize size;
    };
    const QList<Written>& written() const { return m_written; }

private:
    bool save(const QString& relPath, const QImage& image, const char* format, int quality);

    QString m_root;
    QStringList m_errors;
    QList<Written> m_written;
};

} // namespace assetgen
