#pragma once

#include "System/Base/modelview/ZolModelManager.h"
#include "System/Base/storage/StorageEntry.h"
#include "docgen/Templates.h"
#include "docgen/TkXmlStyleManager.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TZOLStorageUnit;

// The style sets of one document storage: the base set, used when no package is named, and the
// sets of named style packages. Each set may carry the description of the package it came from;
// loading a set merges the package's template styles into the base set. Saved as the entry
// "DGDStyleModelManager".
class TDGDStyleModelManager : public TZOLModelManager, public IStorageWriteEntry
{
public:
    struct TStyleManagerData
    {
        explicit TStyleManagerData(const QString& id);
        QString Id;
        std::unique_ptr<TTkXMLStyleManager> Styles;
        std::unique_ptr<TTemplateMetadata> Description;
    };

    // Where the package templates are searched. The events, when set, replace a text for an
    // extended package; this program sets none.
    struct TSetting
    {
        // ";"-separated, each folder ending in a path delimiter.
        QString TemplateFolders;
        QString PackageExtension = QStringLiteral("dts");
        QString Requirements;
        QString TemplateType = QStringLiteral("DgdStyleManager");

        using TTextEvent = std::function<void(TDGDStyleModelManager& manager, const QString& packageId, QString& text)>;
        TTextEvent OnGetFolders;
        TTextEvent OnGetExtension;
        TTextEvent OnGetRequirements;
        TTextEvent OnGetTemplateType;
        std::function<bool(TDGDStyleModelManager& manager, const QString& packageId,
                           std::unique_ptr<TTemplateMetadata>& description, TTkXMLStyleManager& styles)>
            OnCreateExtended;
    };

    // Reads the entry: the package ids from the information, then the streams in order.
    class TReader : public TStorageReadEntry
    {
    public:
        using TStorageReadEntry::TStorageReadEntry;
        void ReadInfo(vn::XmlNode info) override;
        void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;
        const QStringList& ExtendedIds() const { return m_extendedIds; }

    private:
        QStringList m_extendedIds;
    };

    TDGDStyleModelManager();
    ~TDGDStyleModelManager() override;

    TSetting& Settings() { return m_settings; }
    TTkXMLStyleManager& BaseStyles() { return *m_base.Styles; }
    TTemplateMetadata* BaseDescription() const { return m_base.Description.get(); }
    void SetBaseDescription(std::unique_ptr<TTemplateMetadata> description) { m_base.Description = std::move(description); }
    int ExtendedCount() const { return int(m_extended.size()); }
    TStyleManagerData& Extended(int index) const { return *m_extended.at(size_t(index)); }

    // The set of the package; a package not yet present is offered to OnCreateExtended and
    // dropped again when that does not supply it (nullptr then).
    TTkXMLStyleManager* GetExtendedStyleManager(const QString& packageId);
    // Merges the styles of the package's templates (the base package for an empty id) into the
    // base set.
    void RefreshTemplateStyles(const QString& packageId);
    void RefreshAll();

    // Model-manager operations: no models, no view.
    IZOLView* CreateView(TZOLViewManager*, const std::shared_ptr<IZOLModel>&, TObject*, IZOLView*) override
    {
        return nullptr;
    }
    void Initialize(IZOLModelManagerInitializator* initializator) override;

    QString GetEntryType() const override;
    QString GetDescription() const override { return QString(); }
    bool HasStreams() override { return true; }
    // Stream 0 the base description, 1 the base styles, then 2k+2 and 2k+3 the description and
    // styles of extended package k.
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override;
    std::unique_ptr<QIODevice> NextStream(TWriteSettings& settings) override;
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    friend class TReader;
    TStyleManagerData* FindExtended(const QString& packageId) const;
    TStyleManagerData& AddExtended(const QString& packageId);
    void MergeTemplateStyles(const TTemplateMetadataList& found, const QString& name);

    TStyleManagerData m_base;
    std::vector<std::unique_ptr<TStyleManagerData>> m_extended;
    int m_streamCounter = 0;
    TSetting m_settings;
};

// The unit's style set of the package (the base set for an empty id); the manager is created on
// first request. nullptr for a package that is not present.
TTkXMLStyleManager* GetDGDStyleManager(TZOLStorageUnit& unit, const QString& packageId);

void RegisterDGDStyleModelManager();
void UnregisterDGDStyleModelManager();
