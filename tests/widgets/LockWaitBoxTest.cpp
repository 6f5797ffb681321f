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

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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
};

TEST_F(LockWaitBoxTest, SaysWhatItWaitsForAndStopsWaitingWhenTheUserSays)
{
    // The user clicks once the timer has ticked ten times under the box: the
    // wait ends only if the event loop goes on while it waits, however slow
    // the machine. Should it not, the other program lets go after 30 s and
    // the test fails on the lock it then takes instead of hanging.
    std::mutex mutex;
    std::condition_variable answered;
    bool over = false;
    std::thread otherProgram([&] {
        std::unique_lock<std::mutex> guard(mutex);
        if (!answered.wait_for(guard, std::chrono::seconds(30), [&] { return over; }))
            ::flock(held, LOCK_UN);
    });
    QString label;
    int ticksUnderTheBox = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        QProgressDialog* shown = shownBox();
        if (!shown || ++ticksUnderTheBox != 10)
            return;
        label = shown->labelText();
        QPushButton* stop = shown->findChild<QPushButton*>();
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->text(), "Stop Waiting");
        click(stop);
    });
    const platform::LockFile lock(table, 100);  // the time-out gives way to the user
    {
        const std::lock_guard<std::mutex> guard(mutex);
        over = true;
    }
    answered.notify_one();
    otherProgram.join();
    EXPECT_FALSE(lock.locked());
    EXPECT_EQ(lock.errorString(),
              "you stopped waiting for another program that is changing " + platform::shownPath(table));
    EXPECT_EQ(label, "Waiting for another program that is changing " + platform::shownPath(table) + "...");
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
