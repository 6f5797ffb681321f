#pragma once
// A frame, a temporary program folder and recording hooks for the tests of
// the skinned screens, and the mouse as a user would move and click it.

#include "core/AppFakes.h"
#include "core/Settings.h"
#include "widgets/SkinChrome.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmMainMenu.h"
#include "shell/ui/frmOptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace skintest {

// Each bitmap gets its own colour, so that a test can tell from the pixels
// which file a control shows.
inline QRgb colourOf(const QString& name)
{
    const size_t h = qHash(name, 7);
    return qRgb(int(h & 0xFF), int((h >> 8) & 0xFF), int((h >> 16) & 0xFF));
}

inline bool writePicture(const QString& path, QRgb colour, const char* format)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, format);
}

// The colour at the top-left of what an image control shows; 0 when it shows nothing.
inline QRgb shownColour(const SkinImage* image)
{
    const QPixmap pixmap = image->pixmap();
    return pixmap.isNull() ? 0 : pixmap.toImage().pixel(0, 0);
}

// The rows of a list, top to bottom.
// The pure white pixels a control draws: the skin's focus ring is white.
inline int whitePixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    return white;
}

inline QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline void moveOver(QWidget* widget)
{
    const QPointF at(2, 2);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

inline void click(QWidget* widget)
{
    // A click outside an open pop-up (the matches of a typed name) closes it.
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup != widget && !popup->isAncestorOf(widget))
        popup->close();
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Where a key the user presses goes: to the pop-up open over a box (a combo
// box's list, the matches of what is typed), or the widget in it that has
// the focus; else to the widget that has the focus.
inline QWidget* keyTarget()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = keyTarget();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClick(target, key, modifiers);
}

// Types text key by key, each key going where the keyboard sends it; a line
// end (CR LF, or LF) is the Enter key.
inline void typeKeys(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        QWidget* target = keyTarget();
        ASSERT_NE(target, nullptr) << "no widget has the focus";
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\n'))
            QTest::keyClick(target, Qt::Key_Return);
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Shows a control's window and makes it the active one, as the window the
// user works in is, so that a click gives the focus.
inline void activateWindowOf(QWidget* control)
{
    QWidget* window = control->window();
    if (!window->isVisible())
        window->show();
    QApplication::setActiveWindow(window);
}

// Clicks into a text box (an editable combo box's text too), which takes the
// focus as the user's click gives it.
inline void clickInto(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        box = combo->lineEdit();
    ASSERT_NE(box, nullptr);
    activateWindowOf(box);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        box = area->viewport();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus() || box->parentWidget()->hasFocus()) << "the click gave the box no focus";
}

// Clicks into a text box, selects what it holds and types over it, as the
// user does.
inline void typeInto(QWidget* box, const QString& text)
{
    clickInto(box);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_Backspace);
    typeKeys(text);
}

// Chooses an entry of a combo box as the user does: a click on its arrow
// opens the list, the arrow keys go to the entry and Enter takes it.
inline void pickFromList(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << text.toStdString();
    activateWindowOf(box);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.subControls = QStyle::SC_All;
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible()) << "the list did not open";
    for (int i = 0; i <= box->count() && view->currentIndex().row() != index; ++i)
        pressKey(view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(view->currentIndex().row(), index);
    pressKey(Qt::Key_Return);
    ASSERT_FALSE(view->isVisible());
}

// The frame's start-up windows, with the ending of the program recorded
// instead of done.
struct FrameWindows : StartupWindows {
    int ended = 0;
    void endProgram() override { ++ended; }
    bool loadAssistantWindow() override { return true; }
    void showMainMenu() override { frmMain::instance()->showMainMenu(); }
    void setStatusText(const QString& text) override { frmMain::instance()->setStatusText(text); }
    void openOptionsFromStartup() override { frmMain::instance()->openOptionsFromStartup(); }
    void setHelpFile(const QString&) override {}
};

class SkinScreenTest : public ::testing::Test {
protected:
    apptest::HookScope hooks;
    QTemporaryDir dir;
    std::unique_ptr<frmMain> frame;
    FrameWindows windows;

    QString prog(const QString& rel = QString()) const
    {
        return dir.filePath(QStringLiteral("prog")) + (rel.isEmpty() ? QString() : QLatin1Char('/') + rel);
    }
    // Writes "\Gfx\<name>" of the program folder in its own colour.
    void writeGfx(const QString& name) { ASSERT_TRUE(writePicture(prog("Gfx/" + name), colourOf(name), "BMP")); }
    void writeFrames(const QString& prefix, int first, int last)
    {
        for (int i = first; i <= last; ++i) {
            const QString name = prefix + QStringLiteral("%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            ASSERT_TRUE(writePicture(prog("Gfx/VideoFX/" + name), qRgb(0, 0, 200), "JPG"));
        }
    }
    // True when the control shows "\Gfx\<name>".
    static bool shows(const SkinImage* image, const QString& name) { return shownColour(image) == colourOf(name); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        apptest::clearSettings();
        QDir().mkpath(prog("Gfx/VideoFX"));
        QDir().mkpath(prog("Sfx"));
        SetProgramFolder(prog());
        LIB().SoundFXOn = true;
        frame = std::make_unique<frmMain>();
        SetStartupWindows(&windows);
    }

    void TearDown() override
    {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        apptest::clearSettings();
    }

    // The sounds played since the last call, as "file name, flags".
    std::vector<std::pair<QString, std::uint32_t>> takeSounds()
    {
        std::vector<std::pair<QString, std::uint32_t>> sounds;
        for (const auto& [file, flags] : hooks.sounds.played)
            sounds.emplace_back(QFileInfo(file).fileName(), flags);
        hooks.sounds.played.clear();
        return sounds;
    }

    static bool stored(const QString& key) { return !GetSetting(key, QStringLiteral("<absent>")).startsWith('<'); }

    // A tool screen opens at 1180, 1740 twips, 6900 wide, and its 15 ms
    // timer grows it to 5100 twips, then sets 5065 and stops.
    template <class Screen>
    static void expectToolScreenUnfolds(Screen* screen)
    {
        EXPECT_EQ(screen->pos(), QPoint(79, 116));
        EXPECT_EQ(screen->width(), 460);
        for (int i = 0; i < 34; ++i)
            screen->Load_Timer_Timer();
        EXPECT_EQ(screen->heightTwips(), 5100);
        screen->Load_Timer_Timer();
        EXPECT_EQ(screen->heightTwips(), 5065);
        EXPECT_FALSE(screen->Load_Timer->isActive());
    }

    // A section that closed has handed the menu back: "Standing By...", the
    // title "Main Menu", the menu and the section's caption enabled.
    void expectMenuHandedBack(frmMainMenu* menu, MenuSection section) const
    {
        EXPECT_EQ(frame->statusText(), "Standing By...");
        EXPECT_EQ(menu->lblTitle->text(), "Main Menu");
        EXPECT_TRUE(menu->isEnabled());
        EXPECT_TRUE(menu->sectionCaption(section)->isEnabled());
    }
};

}  // namespace skintest
