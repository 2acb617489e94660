#include "wordproc/WpReportCompiler.h"

#include "wordproc/WpJni.h"

void WpCompilePackage(const TWpCompileArguments&)
{
    throw Exception(QStringLiteral("not yet"));
}
