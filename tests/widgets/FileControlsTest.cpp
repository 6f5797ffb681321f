#include "widgets/FileControls.h"

#include "shell/ui/SkinTestSupport.h"
#include "platform/PrefixGuard.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {

// A prefix whose c: holds a small tree and whose d: is another folder.
class FileControlsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<PrefixGuard> guard;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* folder : {"prefix/dosdevices", "prefix/drive_c/Games/BC/data", "prefix/drive_c/Games/BC/scripts",
                                   "prefix/drive_c/Games/alpha", "prefix/drive_c/Games/Zulu",
                                   "prefix/drive_c/Games/[a]*?", "prefix/drive_c/Games/a", "ddrive/Mods"})
            ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));
        QFile file(dir.filePath("prefix/drive_c/Games/notAFolder.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link("../drive_c", dir.filePath("prefix/dosdevices/c:")));
        ASSERT_TRUE(QFile::link(dir.filePath("ddrive"), dir.filePath("prefix/dosdevices/d:")));
        guard = std::make_unique<PrefixGuard>(dir.filePath("prefix"));
    }
};

TEST_F(FileControlsTest, DriveListShowsThePrefixDrivesAndReportsEveryOtherChoice)
{
    DriveListBox drives;
    ASSERT_EQ(drives.count(), 2);
    EXPECT_EQ(drives.itemText(0), "C:");
    EXPECT_EQ(drives.itemText(1), "D:");

    int changes = 0;
    QObject::connect(&drives, &DriveListBox::Change, [&] { ++changes; });
    ASSERT_TRUE(drives.setDrive("D:\\Mods"));
    EXPECT_EQ(drives.Drive(), "D:");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(drives.setDrive("D:"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(drives.setDrive("Q:\\"));
    EXPECT_FALSE(drives.setDrive(""));
    EXPECT_EQ(drives.Drive(), "D:");
    drives.setCurrentIndex(0);  // the user's choice
    EXPECT_EQ(changes, 2);
}

TEST_F(FileControlsTest, FolderListOpensAFolderInTheSpellingOnDisk)
{
    DirListBox list;
    int changes = 0;
    QObject::connect(&list, &DirListBox::Change, [&] { ++changes; });

    ASSERT_TRUE(list.setPath("C:\\GAMES\\"));
    EXPECT_EQ(list.Path(), "C:\\Games");
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(list.setPath("c:/games"));
    EXPECT_EQ(changes, 1);  // the same folder: no change

    // The open folder highlighted, the folders above it, then its subfolders
    // sorted without regard to case; files are not listed; names with
    // wildcard characters are names like any other.
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.List(-1), "C:\\Games");
    EXPECT_EQ(list.List(-2), "C:\\");
    EXPECT_EQ(list.List(-3), "");
    const QStringList expected = {"C:\\Games\\a", "C:\\Games\\alpha", "C:\\Games\\BC", "C:\\Games\\Zulu",
                                  "C:\\Games\\[a]*?"};
    QStringList listed;
    for (int i = 0; i < list.ListCount(); ++i)
        listed << list.List(i);
    listed.sort(Qt::CaseInsensitive);
    QStringList sortedExpected = expected;
    sortedExpected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, sortedExpected);
    EXPECT_EQ(list.count(), 2 + 5);
    // Every row's full path is its tooltip: a long name cut at the list's edge can be read.
    EXPECT_EQ(list.item(0)->toolTip(), "C:\\");
    for (int i = 0; i < list.ListCount(); ++i)
        EXPECT_EQ(list.item(2 + i)->toolTip(), list.List(i));

    ASSERT_TRUE(list.setPath("C:\\Games\\[a]*?"));
    EXPECT_EQ(list.Path(), "C:\\Games\\[a]*?");
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(changes, 2);

    EXPECT_FALSE(list.setPath("C:\\Games\\notAFolder.txt"));
    EXPECT_FALSE(list.setPath("C:\\Missing"));
    EXPECT_FALSE(list.setPath("Q:\\"));
    EXPECT_EQ(list.Path(), "C:\\Games\\[a]*?");
    EXPECT_EQ(changes, 2);

    ASSERT_TRUE(list.setPath("C:\\"));
    EXPECT_EQ(list.Path(), "C:\\");
    EXPECT_EQ(list.List(-1), "C:\\");
    EXPECT_EQ(list.List(0), "C:\\Games");
}

TEST_F(FileControlsTest, HighlightIsNotOpeningButDoubleClickIs)
{
    DirListBox list;
    list.resize(300, 400);
    list.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list.setPath("C:\\Games\\BC"));
    int changes = 0;
    QObject::connect(&list, &DirListBox::Change, [&] { ++changes; });

    list.setListIndex(1);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.List(list.ListIndex()), "C:\\Games\\BC\\scripts");
    list.setListIndex(-3);
    EXPECT_EQ(list.List(list.ListIndex()), "C:\\");
    EXPECT_EQ(list.Path(), "C:\\Games\\BC");
    EXPECT_EQ(changes, 0);

    // Double-clicking the parent opens it.
    const QRect parentRow = list.visualItemRect(list.item(1));
    const QPointF at = parentRow.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &press);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, list.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &twice);
    EXPECT_EQ(list.Path(), "C:\\Games");
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(changes, 1);
}

TEST_F(FileControlsTest, NativeFoldersAreShownOnTheirDrive)
{
    DirListBox list;
    ASSERT_TRUE(list.setPath(dir.filePath("ddrive/Mods")));
    EXPECT_EQ(list.Path(), "D:\\Mods");
}

TEST_F(FileControlsTest, FileListShowsTheFolderFilesThatMatchItsPattern)
{
    const QString bc = dir.filePath("prefix/drive_c/Games/BC");
    for (const char* name : {"b.Orvix", "A.orvix", "README", "c.txt", ".hidden.Orvix", "[x]*.Orvix"}) {
        QFile file(bc + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto listed = [](const FileListBox& list) {
        QStringList names;
        for (int i = 0; i < list.ListCount(); ++i)
            names << list.List(i);
        return names;
    };

    FileListBox list;
    EXPECT_EQ(list.ListCount(), 0);  // nothing until it is pointed somewhere
    ASSERT_TRUE(list.setPath("C:\\GAMES\\bc\\"));
    EXPECT_EQ(list.Path(), "C:\\Games\\BC");
    // "*.*" is every file, also one without a dot; folders and hidden files are not listed.
    EXPECT_EQ(listed(list), (QStringList{"[x]*.Orvix", "A.orvix", "b.Orvix", "c.txt", "README"}));

    // The pattern ignores case; a name with wildcard characters is only a name.
    list.setPattern("*.Orvix");
    EXPECT_EQ(listed(list), (QStringList{"[x]*.Orvix", "A.orvix", "b.Orvix"}));

    list.setSelected(0, true);
    list.setSelected(2, true);
    EXPECT_TRUE(list.Selected(0));
    EXPECT_FALSE(list.Selected(1));
    EXPECT_FALSE(list.Selected(7));
    list.Refresh();
    EXPECT_FALSE(list.Selected(0));
    EXPECT_FALSE(list.Selected(2));

    EXPECT_FALSE(list.setPath("C:\\Games\\notAFolder.txt"));
    EXPECT_EQ(list.Path(), "C:\\Games\\BC");
    EXPECT_EQ(list.ListCount(), 3);
}

TEST(DriveOfTest, IsTheDriveTheDriveListTakes)
{
    EXPECT_EQ(driveOf("C:\\Games\\BC"), "C:");
    // With no Wine prefix, "/" is drive z:.
    EXPECT_EQ(driveOf("/home/x/../y"), "Z:");
}

}  // namespace

// An editable combo box keeps the name typed, key by key, whatever the list
// holds: entries that begin with it only show in a pop-up list of matches.
TEST(TypedComboBoxTest, TheTextIsWhatWasTypedUnlessAnEntryIsChosen)
{
    const struct {
        const char* typed;
        std::vector<Qt::Key> then;  // keys after the text; Qt::Key_Tab: a click into another box
        const char* text;
        int chosen;  // the entry reported as chosen, -1 none
    } cases[] = {
        {"Sovereign", {}, "Sovereign", -1},
        {"Sovereign", {Qt::Key_Return}, "Sovereign", -1},
        {"Sovereign", {Qt::Key_Tab}, "Sovereign", -1},
        {"sovereign refit", {Qt::Key_Return}, "sovereign refit", -1},
        {"sovereign refit", {Qt::Key_Tab}, "sovereign refit", -1},
        // Exactly an entry: Enter chooses it, leaving the box does not.
        {"Galaxy", {Qt::Key_Return}, "Galaxy", 0},
        {"Galaxy", {Qt::Key_Tab}, "Galaxy", -1},
        // A match chosen in the pop-up list.
        {"sov", {Qt::Key_Down, Qt::Key_Return}, "Sovereign Refit", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget window;
        auto* box = new QComboBox(&window);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        keepTypedText(box);
        box->addItems({"Galaxy", "Sovereign Refit", "Sovereign Refit II"});
        box->setCurrentIndex(-1);
        auto* other = new QLineEdit(&window);
        other->move(0, 40);
        int chosen = -1;
        QObject::connect(box, &QComboBox::activated, [&](int index) { chosen = index; });

        skintest::typeInto(box, QString::fromLatin1(c.typed));
        if (c.then.empty()) {
            // The matches show in a list of their own while the text stays.
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(box->completer()->completionCount(), 2);
        }
        for (const Qt::Key key : c.then) {
            if (key == Qt::Key_Tab) {
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
                QTest::mouseClick(other, Qt::LeftButton);
                ASSERT_TRUE(other->hasFocus());
            } else {
                skintest::pressKey(key);
            }
        }
        EXPECT_EQ(box->currentText(), c.text);
        EXPECT_EQ(chosen, c.chosen);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}
