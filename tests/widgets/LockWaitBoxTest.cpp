// While a command waits for a lock another program holds, a box says so,
// the windows go on being painted (timers tick), and "Stop Waiting", clicked
// as a user does, ends the wait without the lock.

#include "widgets/LockWaitBox.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A click as the user's mouse makes it: pressed and let go over the button.
void click(QWidget* button)
{
    const QPointF at = QRectF(button->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &event);
    }
}

QProgressDialog* shownBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

class LockWaitBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        table = dir.path() + "/Ships.TGL";
        // Another program's lock, held through a descriptor of its own.
        held = ::open(QFile::encodeName(dir.path() + "/.Ships.TGL.lock").constData(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        platform::setLockWait(&box);
        QObject::connect(&ticker, &QTimer::timeout, [this] { ++ticks; });
        ticker.start(10);
    }
    void TearDown() override
    {
        platform::setLockWait(nullptr);
        if (held >= 0)
            ::close(held);
    }

    QTemporaryDir dir;
    QString table;
    int held = -1;
    LockWaitBox box;
    QTimer ticker;
    int ticks = 0;
};

TEST_F(LockWaitBoxTest, SaysWhatItWaitsForAndStopsWaitingWhenTheUserSays)
{
    QString label;
    QTimer::singleShot(700, [&] {
        QProgressDialog* shown = shownBox();
        ASSERT_NE(shown, nullptr);
        label = shown->labelText();
        QPushButton* stop = shown->findChild<QPushButton*>();
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->text(), "Stop Waiting");
        click(stop);
    });
    const int before = ticks;
    const platform::LockFile lock(table, 100);  // the time-out gives way to the user
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(lock.errorString(),
              "you stopped waiting for another program that is changing " + platform::shownPath(table));
    EXPECT_EQ(label, "Waiting for another program that is changing " + platform::shownPath(table) + "...");
    // The event loop went on all along: the box is up for some 400 ms and a
    // 10 ms timer ticks at each turn of the wait. A loaded sanitizer build
    // turns far fewer times than an idle one, so only a handful is asked.
    EXPECT_GE(ticks - before, 5);
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(LockWaitBoxTest, TakesTheLockOnceTheOtherProgramLetsItGo)
{
    QTimer::singleShot(500, [&] {
        EXPECT_NE(shownBox(), nullptr);
        ::close(held);
        held = -1;
    });
    const platform::LockFile lock(table);
    EXPECT_TRUE(lock.locked()) << lock.errorString().toStdString();
    EXPECT_EQ(shownBox(), nullptr);
}

}  // namespace
