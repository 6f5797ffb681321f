/*
 * Writes generated pictures and plain files under a root folder and records each success in
 * m_written and each failure as a message in m_errors, so one bad file does not stop the run.
 * Every write goes through QSaveFile. verify is meant to run after all writes: it reads back each
 * recorded picture and checks its size, and for BMP files also checks the header bytes.
 */
#include "Output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace assetgen {

Output::Output(QString root) : m_root(std::move(root)) {}

QString Output::path(const QString& relPath) const
{
    // Plain concatenation with no cleanup of the path: root "out" and "Gfx/a.bmp" give
    // "out/Gfx/a.bmp".
    return m_root + '/' + relPath;
}

bool Output::save(const QString& relPath, const QImage& image, const char* format, int quality)
{
    const QString target = path(relPath);
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        m_errors << relPath + ": cannot create its folder";
        return false;
    }
    // Saved through QSaveFile so that an interrupted run never leaves a cut-off picture.
    QSaveFile out(target);
    // Checks stop at the first failing step, and commit only replaces the target when open and
    // save both succeeded.
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, format, quality) || !out.commit()) {
        m_errors << relPath + ": cannot write (" + out.errorString() + ")";
        return false;
    }
    // Only successful writes are recorded, so verify never rereads a failed file.
    m_written.append({relPath, QByteArray(format), image.size()});
    return true;
}

void Output::bitmap(const QString& relPath, const QImage& image)
{
    // 32-bit RGB without alpha is what Qt writes as a plain 24-bit BMP.
    save(relPath, image.convertToFormat(QImage::Format_RGB32), "BMP", -1);
}

void Output::jpeg(const QString& relPath, const QImage& image, int quality)
{
    save(relPath, image.convertToFormat(QImage::Format_RGB32), "JPG", quality);
}

void Output::file(const QString& relPath, const QByteArray& bytes)
{
    const QString target = path(relPath);
    // The result is ignored here; a missing folder shows up as a failed open below.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        m_errors << relPath + ": cannot write (" + out.errorString() + ")";
        return;
    }
    // An empty format marks a plain file, which verify skips.
    m_written.append({relPath, QByteArray(), QSize()});
}

void Output::verify()
{
    for (const Written& w : std::as_const(m_written)) {
        if (w.format.isEmpty())
            continue;
        const QString file = path(w.relPath);
        QImageReader reader(file, w.format);
        const QImage back = reader.read();
        if (back.isNull()) {
            m_errors << w.relPath + ": does not read back (" + reader.errorString() + ")";
            continue;
        }
        if (back.size() != w.size) {
            m_errors << w.relPath + QStringLiteral(": reads back as %1x%2, wanted %3x%4")
                                        .arg(back.width()).arg(back.height())
                                        .arg(w.size.width()).arg(w.size.height());
        }
        if (w.format == "BMP") {
            // The skins are loaded by a plain BMP loader: uncompressed 24 bits per pixel.
            QFile f(file);
            const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(34) : QByteArray();
            // The 34 bytes are the 14-byte file header plus the first 20 bytes of the info header.
            // Bytes 28–29 hold bits per pixel, little-endian, so 24 must be followed by 0. Bytes
            // 30–33 hold the compression, which is zero for uncompressed.
            const bool ok = head.size() == 34 && head.startsWith("BM") && head[28] == 24
                            && head[29] == 0 && head[30] == 0 && head[31] == 0
                            && head[32] == 0 && head[33] == 0;
            if (!ok)
                m_errors << w.relPath + ": not an uncompressed 24-bit BMP";
        }
    }
}

} // namespace assetgen
