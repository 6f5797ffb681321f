// The skin's pictures read as the system's image readers read them: the
// program's own bitmaps, and files of other kinds or damaged ones.

#include "widgets/SkinChrome.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// What an image control shows for a file, beside what QImageReader reads
// from it (both null when neither can read it). Of a file cut short the
// reader leaves the missing rows unset: only that it reads is compared.
void expectAsTheReaderReadsIt(const QString& path, bool comparePixels = true)
{
    SkinImage control;
    const bool shown = control.loadPicture(path);
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage read = reader.read();
    ASSERT_EQ(shown, !read.isNull()) << path.toStdString();
    if (!shown || !comparePixels)
        return;
    const QImage ours = control.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(ours, read.convertToFormat(QImage::Format_ARGB32)) << path.toStdString();
}

// A 24-bit bitmap of Width x Height with its rows padded, bottom row first
// (or top row first when TopDown), every pixel of its own colour.
QByteArray bitmap(int width, int height, bool topDown)
{
    const int stride = (width * 3 + 3) & ~3;
    QByteArray b(54 + stride * height, char(0));
    char* h = b.data();
    h[0] = 'B';
    h[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size()), h + 2);
    qToLittleEndian<quint32>(54, h + 10);
    qToLittleEndian<quint32>(40, h + 14);
    qToLittleEndian<qint32>(width, h + 18);
    qToLittleEndian<qint32>(topDown ? -height : height, h + 22);
    qToLittleEndian<quint16>(1, h + 26);
    qToLittleEndian<quint16>(24, h + 28);
    qToLittleEndian<qint32>(2835, h + 38);
    qToLittleEndian<qint32>(2835, h + 42);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                b[54 + y * stride + x * 3 + c] = char(17 * x + 59 * y + 101 * c);
    return b;
}

TEST(SkinPictureTest, TheProgramsBitmapsShowAsTheImageReaderReadsThem)
{
    int checked = 0;
    QDirIterator it(QStringLiteral(VANTREL_BUILT_PROGRAM_DIR "/Gfx"), {QStringLiteral("*.bmp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        expectAsTheReaderReadsIt(it.next());
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(SkinPictureTest, OtherAndDamagedFilesShowAsTheImageReaderReadsThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage colours(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            colours.setPixel(x, y, qRgb(40 * x, 80 * y, 7));
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return dir.filePath(name);
    };
    auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        colours.save(&buffer, format);
        return bytes;
    };
    const QByteArray odd = bitmap(5, 3, false);
    QByteArray eightBit;
    {
        QBuffer buffer(&eightBit);
        buffer.open(QIODevice::WriteOnly);
        colours.convertToFormat(QImage::Format_Indexed8).save(&buffer, "BMP");
    }
    const struct {
        const char* name;
        QByteArray bytes;
        bool pixels = true;
    } cases[] = {
        {"odd width.bmp", odd},
        {"top down.bmp", bitmap(7, 2, true)},
        {"one pixel.bmp", bitmap(1, 1, false)},
        {"written by Qt.bmp", encoded("BMP")},
        {"eight bit.bmp", eightBit},
        {"a png.bmp", encoded("PNG")},
        {"a bitmap.jpg", odd},
        {"cut short.bmp", odd.left(odd.size() - 5), false},
        {"header only.bmp", odd.left(54)},
        {"not a picture.bmp", QByteArray("not a bitmap")},
        {"empty.bmp", QByteArray()},
    };
    for (const auto& c : cases)
        expectAsTheReaderReadsIt(put(QString::fromLatin1(c.name), c.bytes), c.pixels);
    expectAsTheReaderReadsIt(dir.filePath(QStringLiteral("missing.bmp")));
}

}  // namespace
