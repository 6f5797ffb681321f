/*
 * Checks that PathLabel fits a path into its contents rect. With its break marks stripped, the
 * shown text equals the caption when it fits, or keeps the drive and the end with an ellipsis
 * between them when it does not. Either way the wrapped height fits, and text() keeps the full
 * caption.
 */
#include "widgets/PathLabel.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// Less the chances to wrap, and the word joiners that keep a drive with its path.
QString withoutBreakChances(QString text)
{
    return text.remove(QChar(0x200B)).remove(QChar(0x2060));
}

int heightOf(const PathLabel& label, const QString& shown)
{
    // The 100000-pixel height lets boundingRect wrap freely at the contents width, so the height
    // returned is what the wrapped text needs.
    return QFontMetrics(label.font())
        .boundingRect(QRect(0, 0, label.contentsRect().width(), 100000), Qt::TextWordWrap, shown)
        .height();
}

}  // namespace

TEST(PathLabelTest, APathFittingTheLabelIsShownWholeWrappedAtItsSeparators)
{
    PathLabel label;
    label.resize(300, 60);
    const QString caption = "Z:\\Games\\BC\\data\\Models\\Ships\\Galaxy\\High\\galaxy_glow.tga";
    label.setText(caption);
    const QString shown = label.shownText();
    EXPECT_EQ(withoutBreakChances(shown), caption);
    EXPECT_LE(heightOf(label, shown), label.contentsRect().height());
    EXPECT_EQ(label.text(), caption);
}

TEST(PathLabelTest, ATooLongPathKeepsItsDriveAndItsEndAndGivesWayInTheMiddle)
{
    PathLabel label;
    label.resize(420, 40);
    // A run of 180 'n' characters makes one name too long for 420 by 40, so the middle must give
    // way.
    const QString caption = "Z:\\Games\\BC\\data\\Models\\Ships\\Galaxy\\" + QString(180, 'n') + ".tga...  Please Wait...";
    label.setText(caption);
    const QString shown = withoutBreakChances(label.shownText());
    EXPECT_TRUE(shown.startsWith("Z:\\Games")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("nnn.tga...  Please Wait...")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(heightOf(label, label.shownText()), label.contentsRect().height());
    EXPECT_EQ(label.text(), caption);
}
