// The progress panel of a long scan is painted at a steady pace, and the byte
// bar shows what ReadTextFile made of it when it is painted.

#include "gametools/ui/ProgressThrottle.h"

#include "core/AppFakes.h"
#include "widgets/ProgressBarQt.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(ProgressThrottleTest, ReadsMoveTheBarWhenThePanelIsPainted)
{
    apptest::HookScope hooks;
    QTemporaryDir dir;
    const QString file = dir.filePath("hp.py");
    ASSERT_TRUE(apptest::writeFile(file, QByteArray(5000, 'x')));
    LIB().CurrentTool = QStringLiteral("Game Tools");
    LIB().ReadChunkSize = 1024;
    QWidget panel;
    ProgressBarQt bar(&panel);
    AppHooks::setProgressBar(QStringLiteral("Game Tools"), bar.target());
    int painted = 0;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&] { ++painted; });
    {
        ProgressThrottle throttle(&bar, &panel);
        EXPECT_TRUE(throttle.due());
        throttle.paint();
        EXPECT_FALSE(throttle.due());      // within 30 ms of the last paint
        EXPECT_TRUE(throttle.due(true));   // the last step always paints
        EXPECT_EQ(ReadTextFile(file).size(), 5000);
        EXPECT_EQ(painted, 0);             // the read itself paints nothing
        EXPECT_EQ(bar.Value(), 0);
        throttle.paint();
        EXPECT_EQ(bar.Max(), 5000);
        EXPECT_EQ(bar.Value(), 4 * 1023);  // where the read left it (1023 a block)
    }
    EXPECT_EQ(AppHooks::progressBar(QStringLiteral("Game Tools")), bar.target());
    AppHooks::setProgressBar(QStringLiteral("Game Tools"), nullptr);
}

}  // namespace
