// The floor of the toolkit: the least a Qt Widgets program needs to show a window of
// Kerbolan's client size and title. Kerbolan's start-up and memory are compared with it.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kerbolan (V1.1)"));
    window.resize(438, 591);
    window.show();
    // Alt+F4 reaches the window manager, which asks the window to close; the last window
    // closing ends the event loop.
    return application.exec();
}
