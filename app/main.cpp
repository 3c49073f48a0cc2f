// Dotwen: start Qt, load the symbol dictionary and show the main window.
#include "app/MainWindow.h"
#include "model/dictionary/SymbolDictionary.h"
#include "platform/ui/QtBackends.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dotwen"));
    platform::installQtBackends();
    MainWindow window;
    // Nothing can be typed or read without the dictionary: after its failure
    // message the program ends.
    if (!SymbolDictionary::instance().load())
        return 1;
    window.show();
    return QApplication::exec();
}
