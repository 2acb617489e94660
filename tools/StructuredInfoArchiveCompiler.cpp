// vn_siac <archive> <list.xml>...
//
// Packs readable structured-information lists (data/source/chart-of-accounts*.xml) into the zip
// archive of the program folder that the program registers at start ("Chart-of-accounts.sia"),
// protected with the default archive password. Each list is read through the program's own list
// reader first, so a list the program could not open never ships.
#include "System/Base/storage/ZipFile.h"
#include "framework/StructuredInfoManager.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int Fail(const QString& text)
{
    std::fprintf(stderr, "vn_siac: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Fail(QStringLiteral("usage: vn_siac <archive> <list.xml>..."));
    const QString archive = QString::fromLocal8Bit(argv[1]);
    const QString temporary = archive + QStringLiteral(".tmp");
    QFile::remove(temporary);
    try {
        std::unique_ptr<IZipFile> zip = OpenZipFile(temporary);
        zip->SetPassword(DefaultStructuredInfoArchivePassword());
        for (int i = 2; i < argc; ++i) {
            const QString path = QString::fromLocal8Bit(argv[i]);
            // Opened by its full name, the list is read from the file itself.
            GetStructuredInfoManager().ReleaseInfo(GetStructuredInfoManager().GetInfo(path, nullptr, false), true);
            QFile source(path);
            if (!source.open(QIODevice::ReadOnly))
                return Fail(QStringLiteral("cannot read %1").arg(path));
            zip->AddStream(source, QFileInfo(path).fileName());
        }
        zip->Close();
    } catch (const Exception& e) {
        QFile::remove(temporary);
        return Fail(e.Message());
    }
    QFile::remove(archive);
    if (!QFile::rename(temporary, archive))
        return Fail(QStringLiteral("cannot write %1").arg(archive));
    return 0;
}
