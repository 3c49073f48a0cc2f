#pragma once

#include <QMainWindow>

// The main frame of the program. For now an empty window titled "Dotwen";
// the menus, toolbars and child frames of the application shell come later.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};
