/*
 * Gives the main window its title and initial size.
 */
#include "app/MainWindow.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Dotwen"));
    resize(1024, 768);
}
