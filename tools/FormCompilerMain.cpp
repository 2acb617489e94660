// vn_formc <forms folder> <program folder>: compiles the form definitions into the form package
// "VNDuzoData.dat" and the core's schema "DuzoSchema.txt".
#include "FormCompiler.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: vn_formc <forms folder> <program folder>\n");
        return 2;
    }
    try {
        CompileFormsInto(args[1], args[2], QStringLiteral("VN"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vn_formc: %s\n", error.what());
        return 1;
    }
    return 0;
}
