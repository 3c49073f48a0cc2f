// Dotwen: start Qt and show the main window.
#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dotwen"));
    MainWindow window;
    window.show();
    return QApplication::exec();
}
