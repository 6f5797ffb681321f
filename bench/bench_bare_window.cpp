// A bare Qt window of the program's frame's size, the yardstick of the
// start-up benchmark: it prints the monotonic clock (ns) when the window is
// first exposed, and ends.

#include "FirstExpose.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::FirstExpose first;
    app.installEventFilter(&first);
    QMainWindow window;
    window.statusBar()->showMessage(QStringLiteral("Standing By..."));
    window.resize(642, 520);
    window.show();
    return QApplication::exec();
}
