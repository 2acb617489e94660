#include "wordproc/WordProcessorModel.h"

#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/DgdNamespaces.h"
#include "docgen/DgdStream.h"
#include "platform/XmlDom.h"
#include "reports/data/DataProvider.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/WpJni.h"
#include "wordproc/WpStylePackage.h"

#include <QFile>

namespace {

constexpr int kWpUpdateOlderMessage = 1230;
constexpr int kWpUpdateCompileMessage = 1231;
constexpr int kWpUpdateGeneratorMessage = 1232;
constexpr quint8 kWpCompileDataFlag = 4;
constexpr qint64 kWpPackageEventsLimit = 1 << 24;

IWpOlderDocumentUpdater*& WpUpdaterSlot()
{
    static IWpOlderDocumentUpdater* updater = nullptr;
    return updater;
}

QString WpNotUpdatedText(const QString& title)
{
    return QStringLiteral("Document %1 couldn't be updated.").arg(title);
}

} // namespace

void SetWpOlderDocumentUpdater(IWpOlderDocumentUpdater* updater)
{
    WpUpdaterSlot() = updater;
}

bool TWordProcessorModel::Update(const TDataProviderEventList* events)
{
    if (AskViewsToUpdate())
        return true;
    TWordProcessorModelManager* owner = Manager();
    if (!owner)
        return false;
    const TWordProcessorModelManagerSettings& settings = owner->Settings();
    // Updated when it never was, or when updates are automatic and the user has not taken the
    // result over for editing by hand.
    if (IdInfo.Compiled && !(settings.AutoUpdate && !IdInfo.AllowEditing))
        return true;
    const qint64 rootId = settings.DoOnGetDuzoRootId(this);
    switch (Kind) {
    case 1:
    case 2:
    case 3:
        return UpdateOlderDocument(rootId);
    case 4:
    case 5:
        return UpdateGeneratorDocument(events, rootId);
    default:
        return true;
    }
}

bool TWordProcessorModel::UpdateOlderDocument(qint64 rootId)
{
    const int message = Kind == 1 ? kWpUpdateOlderMessage : kWpUpdateCompileMessage;
    try {
        IWpOlderDocumentUpdater* updater = WpUpdaterSlot();
        if (!updater)
            throw EWpException(QStringLiteral("No editor for older word processor documents."));
        updater->UpdateOlderDocument(*this, rootId);
        IdInfo.Compiled = true;
        m_resultEdited = false;
        return true;
    } catch (const std::exception&) {
        ShowMsg(TZOLMessageKind::Error, message, WpNotUpdatedText(Title));
        return false;
    }
}

bool TWordProcessorModel::UpdateGeneratorDocument(const TDataProviderEventList* events, qint64 rootId)
{
    TWordProcessorModelManager& owner = *Manager();
    const TWordProcessorModelManagerSettings& settings = owner.Settings();
    std::shared_ptr<IWpCompileData> compileData;
    try {
        if (GetCompileFlags() & kWpCompileDataFlag) {
            // The compile-data object must be ready before anything is compiled; without one
            // nothing happens.
            compileData = settings.DoGetCompileData(2);
            if (!compileData)
                return false;
        }
        ResultIsRtf = true;
        auto provider = std::make_shared<TDataProvider>();
        CompileGeneratorDocument(events, rootId, *provider);
        IdInfo.Compiled = true;
        if (settings.RefreshAfterUpdate)
            RefreshResult();
        if (settings.FreezeAfterUpdate)
            Kind = 0;
        m_resultEdited = false;
        return true;
    } catch (const std::exception& error) {
        ShowMsg(TZOLMessageKind::Error, kWpUpdateGeneratorMessage,
                QString::fromUtf8(error.what()) + QStringLiteral("\r\n\r\n") + WpNotUpdatedText(Title));
        return false;
    }
}

void TWordProcessorModel::CompileGeneratorDocument(const TDataProviderEventList* events, qint64 rootId,
                                                   IDataProvider& provider)
{
    TWordProcessorModelManager& owner = *Manager();
    const TWordProcessorModelManagerSettings& settings = owner.Settings();
    const int mode = GetCompileMode();
    QString package = m_sourceFile;
    bool ownPackage = false;
    const auto removePackage = [&] {
        if (ownPackage)
            QFile::remove(package);
    };
    try {
        if (Kind == 4) {
            package = CreateTempFileName(false);
            ownPackage = true;
            CompileToPackage(package, &provider, mode);
        } else if (const QString stylePackage = settings.DoGetStylePackage(); !stylePackage.isEmpty()) {
            // The style package goes into a copy: the document itself keeps its own styles.
            package = CreateTempFileName(false);
            ownPackage = true;
            if (!QFile::copy(m_sourceFile, package))
                throw EInOutError(QStringLiteral("Cannot copy the document \"%1\".").arg(m_sourceFile));
            ImportStylePackage(stylePackage, package);
        }
        if (events)
            events->Fire(&provider, mode);
        QString preCompile;
        QString postCompile;
        ReadPackageEvents(package, preCompile, postCompile);
        if (!preCompile.isEmpty())
            settings.DoPreCompile(this, preCompile);
        settings.DoBeforeCompile(this, &provider);
        std::shared_ptr<IDataProvider> shared(std::shared_ptr<IDataProvider>(), &provider);
        try {
            owner.GetJni().ReportCompiler().CompileFile(&owner, package, m_resultFile, GetCompileFlags(),
                                                        qint32(rootId), QString(), CompilerOption, QString(), shared,
                                                        IdInfo.CompilerValue, settings.UseSumAddress);
        } catch (...) {
            if (!postCompile.isEmpty())
                settings.DoPostCompile(this, postCompile);
            throw;
        }
        if (!postCompile.isEmpty())
            settings.DoPostCompile(this, postCompile);
    } catch (...) {
        removePackage();
        throw;
    }
    removePackage();
}

void TWordProcessorModel::ReadPackageEvents(const QString& packageFile, QString& preCompile, QString& postCompile)
{
    preCompile.clear();
    postCompile.clear();
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(packageFile, true);
    if (!zip->EntryExists(QStringLiteral("tkab.xml")))
        return;
    vn::XmlDocument document;
    document.LoadString(QString::fromUtf8(zip->ExtractToBytes(QStringLiteral("tkab.xml"), kWpPackageEventsLimit)));
    const vn::XmlNode events = document.DocumentElement().ChildElement(QStringLiteral("tkab:events"));
    if (!events)
        return;
    preCompile = events.ChildElement(QStringLiteral("tkab:precompile")).Text();
    postCompile = events.ChildElement(QStringLiteral("tkab:postcompile")).Text();
}
