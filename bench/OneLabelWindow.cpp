// The floor of a window with text: the bare window plus one label with the window's title in
// the heading's font. Any window that shows text starts the font system; this one does no
// more than that. Kerbolan's start-up and memory are held against it.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kerbolan (V1.1)"));
    window.resize(438, 591);
    QLabel label(QStringLiteral("Kerbolan (V1.1)"), &window);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    font.setBold(true);
    label.setFont(font);
    label.setAlignment(Qt::AlignCenter);
    label.setGeometry(14, 14, 411, 54);
    window.show();
    return application.exec();
}
