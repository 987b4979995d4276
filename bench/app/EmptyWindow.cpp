// An empty QMainWindow program that ends as soon as its window is shown and painted: what start-up is
// compared with.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    window.repaint();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
