/*
 * Brings a word-processor document up to date in the way its Kind asks for: kind 1 has its fields
 * filled, kinds 2 and 3 are compiled from a copy of the source file, and kinds 4 and 5 go to the
 * report compiler as a package. Update decides whether work is due and hands over to one of these
 * paths, which set IdInfo.Compiled once their work has gone through. A standard exception raised
 * inside a path ends as a message to the user and a false result.
 */
#include "wordproc/WordProcessorModel.h"

#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/DgdNamespaces.h"
#include "docgen/DgdStream.h"
#include "platform/Log.h"
#include "platform/SystemErrorText.h"
#include "platform/XmlDom.h"
#include "System/Data/DataProvider.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/WpJni.h"
#include "wordproc/WpStylePackage.h"
#include "wordproc/older/BigCollection.h"
#include "wordproc/older/WpCompile.h"
#include "wordproc/older/WpOldRtf.h"

#include <QFile>

namespace {

constexpr int kWpUpdateOlderMessage = 1230;
constexpr int kWpUpdateCompileMessage = 1231;
constexpr int kWpUpdateGeneratorMessage = 1232;
// With this bit set in the compile flags, kinds 4 and 5 need a ready compile-data object before
// they start.
constexpr quint8 kWpCompileDataFlag = 4;
// 1 << 24 is 16,777,216 bytes, the limit handed to the extraction of the events file.
constexpr qint64 kWpPackageEventsLimit = 1 << 24;

QString WpNotUpdatedText(const QString& title)
{
    return QStringLiteral("Document %1 couldn't be updated.").arg(title);
}

} // namespace

// True also covers the cases without work: AskViewsToUpdate answered true, the existing result may
// stay, or the kind is outside 1 to 5. False means that there is no manager or that the chosen
// path did not complete.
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
    // A compiled document gets here only with AutoUpdate on and AllowEditing off; with both on it
    // has already returned true. A document that was never compiled gets here whatever the
    // settings say.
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

// Both older paths can also return false without raising. That result passes through with no
// message, since only the catch shows one.
bool TWordProcessorModel::UpdateOlderDocument(qint64 rootId)
{
    const int message = Kind == 1 ? kWpUpdateOlderMessage : kWpUpdateCompileMessage;
    try {
        return Kind == 1 ? FillFieldDataDocument() : CompileOlderDocument(rootId);
    } catch (const std::exception&) {
        ShowMsg(TZOLMessageKind::Error, message, WpNotUpdatedText(Title));
        return false;
    }
}

// Compiled and m_resultEdited change only after Load, Evaluate and Save have gone through, so an
// exception in these leaves both flags as they were.
bool TWordProcessorModel::FillFieldDataDocument()
{
    const TWordProcessorModelManagerSettings& settings = Manager()->Settings();
    // Without the host's data every field would be emptied: the document stays as it is.
    if (!settings.FieldDataSource) {
        vn::LogLine(QStringLiteral("TWordProcessorModel.Update: no field data for document %1").arg(m_documentId));
        return false;
    }
    TBigCollection collection(*this, settings.FreezeAfterUpdate);
    collection.Load();
    collection.Evaluate();
    collection.Save();
    IdInfo.Compiled = true;
    m_resultEdited = false;
    if (ResultIsRtf)
        ConvertOldDocument(m_olderFile, m_resultFile);
    return true;
}

// The source file is copied to m_olderFile, compiled from there into a temporary file, and that
// file then takes the place of m_olderFile. The source is only read, so the next update starts
// from the same content.
bool TWordProcessorModel::CompileOlderDocument(qint64 rootId)
{
    const TWordProcessorModelManagerSettings& settings = Manager()->Settings();
    const std::shared_ptr<IWpCompileData> data = settings.DoGetCompileData(Kind);
    if (!data) {
        vn::LogLine(QStringLiteral("TWordProcessorModel.Update: no data to compile document %1").arg(m_documentId));
        return false;
    }
    bool compiled = false;
    bool opened = false;
    try {
        // QFile::copy does not overwrite an existing file, so the previous one has to go first.
        QFile::remove(m_olderFile);
        if (!QFile::copy(m_sourceFile, m_olderFile))
            throw EInOutError(vn::FileFailureText(vn::FileAction::Read, m_sourceFile));
        opened = data->Open(rootId, m_documentId);
        if (opened)
            m_resultEdited = false;
        // Data that opens but is not ready is no error: it is closed below and the method returns
        // false with Compiled unchanged.
        if (opened && data->Ready()) {
            // Input and output are separate files. When Compile raises, the partial target is
            // deleted and m_olderFile still holds the copied source.
            const QString target = CreateTempFileName(false);
            TWpCompile compile(data->Data().Selection());
            try {
                compile.Compile(m_olderFile, target, settings.FreezeAfterUpdate, data->Data());
            } catch (...) {
                QFile::remove(target);
                throw;
            }
            // QFile::rename refuses a target name that exists, just as copy does.
            QFile::remove(m_olderFile);
            if (!QFile::rename(target, m_olderFile))
                throw EInOutError(vn::FileFailureText(vn::FileAction::Write, m_olderFile));
            if (ResultIsRtf)
                ConvertOldDocument(m_olderFile, m_resultFile);
            IdInfo.Compiled = true;
            compiled = true;
        }
    } catch (...) {
        data->Close();
        throw;
    }
    // This Close and RefreshResult stand outside the try, so an exception from the refresh cannot
    // close the data a second time.
    data->Close();
    if (compiled)
        RefreshResult();
    return compiled;
}

// Returns false without a message when required compile data is missing or not ready. A standard
// exception is shown with its own text, a blank line and the document's title.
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
            // Only readiness is tested here, so the object is closed again at once. Ready is not
            // called when Open fails.
            const bool ready = compileData->Open(rootId, m_documentId) && compileData->Ready();
            compileData->Close();
            if (!ready)
                return false;
        }
        ResultIsRtf = true;
        auto provider = std::make_shared<TDataProvider>();
        CompileGeneratorDocument(events, rootId, *provider);
        IdInfo.Compiled = true;
        if (settings.RefreshAfterUpdate)
            RefreshResult();
        // Kind 0 has no update path, so a frozen document answers later updates with true and is
        // not compiled again, even with AutoUpdate on.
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

// The steps have a fixed order: prepare the package, fire the provider events, run the pre-compile
// text, call DoBeforeCompile, compile, run the post-compile text. The provider is thus filled
// before the compiler asks it for data.
void TWordProcessorModel::CompileGeneratorDocument(const TDataProviderEventList* events, qint64 rootId,
                                                   IDataProvider& provider)
{
    TWordProcessorModelManager& owner = *Manager();
    const TWordProcessorModelManagerSettings& settings = owner.Settings();
    const int mode = GetCompileMode();
    QString package = m_sourceFile;
    // True only for a temporary file made here. For kind 5 without a style package the package is
    // m_sourceFile itself, which must not be deleted.
    bool ownPackage = false;
    const auto removePackage = [&] {
        if (ownPackage)
            QFile::remove(package);
    };
    try {
        if (Kind == 4) {
            package = CreateTempFileName(false);
            // Set before the package is filled, so a failure in CompileToPackage still removes the
            // file.
            ownPackage = true;
            CompileToPackage(package, &provider, mode);
        } else if (const QString stylePackage = settings.DoGetStylePackage(); !stylePackage.isEmpty()) {
            // The style package goes into a copy: the document itself keeps its own styles.
            package = CreateTempFileName(false);
            ownPackage = true;
            if (!QFile::copy(m_sourceFile, package))
                throw EInOutError(vn::FileFailureText(vn::FileAction::Read, m_sourceFile));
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
        // This shared pointer has no owner: it carries the address, and releasing it deletes
        // nothing. That works because the caller keeps the provider alive and CompileFile drops
        // its registration before it returns.
        std::shared_ptr<IDataProvider> shared(std::shared_ptr<IDataProvider>(), &provider);
        try {
            owner.GetJni().ReportCompiler().CompileFile(&owner, package, m_resultFile, GetCompileFlags(),
                                                        qint32(rootId), QString(), CompilerOption, QString(), shared,
                                                        IdInfo.CompilerValue, settings.UseSumAddress);
        } catch (...) {
            // The post-compile text also runs after a failed compile, but not when an earlier step
            // raised, since this inner try covers CompileFile alone.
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

// Both texts come back empty when the package has no tkab.xml or that file has no tkab:events
// element; the caller then skips both steps.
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
