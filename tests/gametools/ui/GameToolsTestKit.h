#pragma once
// The Game Tools screen in a frame, over a miniature game folder and a
// program folder with the skin's bitmaps, opened the way the main menu's
// button opens it.

#include "gametools/ui/frmGameTools.h"

#include "shell/ui/SkinTestSupport.h"

#include <QComboBox>
#include <QListWidget>

namespace gametoolstest {

using skintest::click;
using skintest::moveOver;
using Sounds = std::vector<std::pair<QString, std::uint32_t>>;

// A click on a row of a list, as the user's mouse makes it.
inline void clickRow(QListWidget* list, int row)
{
    list->resize(200, 200);
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr);
    const QPointF at = list->visualItemRect(item).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
    }
}

inline int rowOf(const QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    return -1;
}

using skintest::clickInto;
using skintest::pickFromList;
using skintest::pressKey;
using skintest::typeInto;
using skintest::typeKeys;

inline QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

class GameToolsTest : public skintest::SkinScreenTest {
protected:
    QString game;

    void SetUp() override
    {
        SkinScreenTest::SetUp();
        game = dir.filePath("game");
        ASSERT_TRUE(apptest::writeFile(game + "/stbc.exe", ""));
        for (const char* folder : {"/scripts/ships/Hardpoints", "/scripts/Custom/Ships", "/sfx/Weapons"})
            ASSERT_TRUE(QDir().mkpath(game + folder));
        LIB().GamePath = game;
        LIB().AppVersion = "BETA v4.4";
    }

    void TearDown() override
    {
        if (frmGameTools* tools = frmGameTools::instance())
            tools->unload();
        SkinScreenTest::TearDown();
    }

    // Opens Game Tools the way the main menu's button does.
    frmGameTools* openFromMenu()
    {
        frmMainMenu* menu = frmMainMenu::load();
        click(menu->lblGameTools);
        takeSounds();
        return frmGameTools::instance();
    }

    // The messages said, as "kind: text", since the last call.
    QStringList takeSaid()
    {
        QStringList said = hooks.pac.said;
        hooks.pac.said.clear();
        return said;
    }

    void writeGame(const QString& rel, const QByteArray& bytes = "x")
    {
        ASSERT_TRUE(apptest::writeFile(game + rel, bytes));
    }

    using skintest::SkinScreenTest::shows;
};

}  // namespace gametoolstest
