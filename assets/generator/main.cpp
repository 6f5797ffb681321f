// Writes the program folder's artwork and sounds:
//   vantrel_assetgen <program folder> [--sheet <picture.png>]
// --sheet also lays every bitmap and some video frames out on one picture, to
// look at the artwork. Exits non-zero when any file fails to write or read back.
#include "Generator.h"
#include "Output.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

bool writeSheet(const assetgen::Output& out, const QString& target)
{
    QStringList pictures;
    for (const auto& w : out.written()) {
        if (w.format == "BMP")
            pictures << w.relPath;
    }
    for (const char* frame : {"LCARS_Main000", "LCARS_Main030", "LCARS_Main060", "LCARS_Options090",
                              "LCARS_Options110", "LCARS_Options130", "LCARS_Graph00", "LCARS_Graph40"})
        pictures << QStringLiteral("Gfx/VideoFX/%1.jpg").arg(QLatin1String(frame));

    // Row by row on a grey ground, so that the black edges of every picture show.
    constexpr int width = 1320, pad = 12, caption = 14;
    QList<QPoint> at;
    QList<QImage> images;
    int x = pad, y = pad, rowH = 0;
    for (const QString& rel : std::as_const(pictures)) {
        const QImage img(out.path(rel));
        if (img.isNull())
            return false;
        if (x + img.width() + pad > width) {
            x = pad;
            y += rowH + caption + pad;
            rowH = 0;
        }
        at << QPoint(x, y);
        images << img;
        x += std::max(img.width(), 110) + pad;
        rowH = std::max(rowH, img.height());
    }
    QImage sheet(width, y + rowH + caption + pad, QImage::Format_RGB32);
    sheet.fill(QColor(70, 70, 78));
    QPainter p(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(Qt::white);
    for (int i = 0; i < images.size(); ++i) {
        p.drawImage(at[i], images[i]);
        p.drawText(at[i] + QPoint(0, images[i].height() + 11), QFileInfo(pictures[i]).fileName());
    }
    p.end();
    return sheet.save(target, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    // Build machines often have no session runtime folder; the notice about it is noise here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    QString root, sheet;
    bool usable = true;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sheet") && i + 1 < args.size())
            sheet = args[++i];
        else if (root.isEmpty())
            root = args[i];
        else
            usable = false;
    }
    if (root.isEmpty() || !usable) {
        std::fprintf(stderr, "usage: vantrel_assetgen <program folder> [--sheet <picture.png>]\n");
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    assetgen::Output out(root);
    assetgen::writeBitmaps(out);
    assetgen::writeVideo(out);
    assetgen::writeSounds(out);
    assetgen::writeCharacter(out);
    out.verify();

    for (const QString& e : out.errors())
        std::fprintf(stderr, "vantrel_assetgen: %s\n", qPrintable(e));
    if (!out.errors().isEmpty())
        return 1;
    if (!sheet.isEmpty() && !writeSheet(out, sheet)) {
        std::fprintf(stderr, "vantrel_assetgen: cannot write %s\n", qPrintable(sheet));
        return 1;
    }
    std::printf("vantrel_assetgen: %d files in %lld ms\n", out.count(), clock.elapsed());
    return 0;
}
