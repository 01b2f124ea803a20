// The start-up yardstick of volume-bench: a bare Qt widgets application that starts, makes one
// window without showing it, runs its message loop once and ends, as a job started from the
// command line does around its work.

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
