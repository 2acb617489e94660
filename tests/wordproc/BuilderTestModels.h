#pragma once

#include "System/Base/modelview/ZolStorageUnit.h"
#include "docgen/DocumentBuilderModel.h"
#include "docgen/DocumentBuilderModelManager.h"
#include "docgen/DocumentBuilderRowKinds.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/TreeNodeData.h"

#include <QStringList>

namespace buildertest {

inline constexpr int kSv = 1053;
inline constexpr int kEn = 1033;

class BuilderTestPlatform : public TObject, public IZOLModelManagerInitializator
{
public:
    void InitModelManagerSettings(TObject*) override {}
};

// A new row of the type with a node per language of the builder, added at the end of the parent
// (the top level without one).
inline TDocumentBuilderCustomRow* AddBuilderRow(TDocumentBuilderRows& rows, const QString& typeId,
                                                const QString& caption, TDocumentBuilderCustomRow* parent = nullptr)
{
    std::unique_ptr<TDocumentBuilderCustomRow> row = TDocumentBuilderRowFactory::CreateRowByType(typeId, &rows);
    row->InitNew();
    row->SetCaption(caption);
    TDocumentBuilderCustomRow* added = row.get();
    std::unique_ptr<TCustomRow> handed = std::move(row);
    (parent ? parent : rows.RootRow())->AddChild(handed);
    return added;
}

inline TDocumentBuilderCustomRow* AddTextRow(TDocumentBuilderRows& rows, const QString& caption,
                                             TDocumentBuilderCustomRow* parent = nullptr)
{
    return AddBuilderRow(rows, QString::fromUtf16(TTextRow::kTypeId), caption, parent);
}

// A builder in Swedish and English with the rows "Introduction" and "Signatures".
inline TDocumentBuilderModel& AddTwoLanguageBuilder(TDocumentBuilderModelManager& manager, qint32 id,
                                                    const QString& address)
{
    TDocumentBuilderModel& model = manager.GetOrCreateModel(id);
    model.Title = QStringLiteral("Builder %1").arg(id);
    model.ExternalAddress = address;
    TDocumentBuilderRows& rows = model.GetRows();
    rows.Languages = {kSv, kEn};
    rows.EditLanguage = kSv;
    AddTextRow(rows, QStringLiteral("Introduction"));
    AddTextRow(rows, QStringLiteral("Signatures"));
    return model;
}

// The captions of the rows depth first, children indented by two blanks.
inline QStringList BuilderRowCaptions(TDocumentBuilderCustomRow* row, const QString& indent = QString())
{
    QStringList captions;
    for (int i = 0; i < row->GetChildCount(); ++i) {
        TDocumentBuilderCustomRow* child = row->GetChildRow(i);
        captions << indent + child->Caption;
        captions << BuilderRowCaptions(child, indent + QStringLiteral("  "));
    }
    return captions;
}

} // namespace buildertest
