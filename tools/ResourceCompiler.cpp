// vn_rescc: compiles a component definition in the readable text form ("object Name: TClass ...
// end") into a component resource file, named after the root object's class.
#include "platform/ComponentResource.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vn_rescc <definition.txt> <output>\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vn_rescc: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    try {
        const vn::StreamObject tree = vn::ReadComponentText(QString::fromUtf8(source.readAll()));
        QSaveFile out(args[2]);
        if (!out.open(QIODevice::WriteOnly) || out.write(vn::WriteComponentResource(tree.ClassName, tree)) < 0
            || !out.commit()) {
            std::fprintf(stderr, "vn_rescc: cannot write %s\n", qPrintable(args[2]));
            return 1;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "vn_rescc: %s: %s\n", qPrintable(args[1]), qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
