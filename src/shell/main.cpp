// Main block. Until the application object exists this only registers the libraries and shows an
// empty main window.
#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoCore/DuzoCoreLibrary.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/storage/StorageLibrary.h"
#include "framework/FrameworkLibrary.h"
#include "group/GroupLibrary.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    RegisterBase();
    RegisterStorage();
    RegisterFramework();
    RegisterDuzoCore();
    RegisterDuzoApi();
    RegisterGroup();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
