#pragma once

#include "framework/legacy/LegacyField.h"
#include "framework/legacy/ProtoDocument.h"

#include <vector>

// A page of older value records over a fixed set of fields, for tests and fuzzing: a record finds
// its field by number (a list field's with its row selected); the page has nothing else of a
// real page.
class TLegacyFieldPage : public TProtoDocument
{
public:
    TLegacyFieldPage() : TProtoDocument(10, 10) {}

    virtual std::vector<TField*> Fields() = 0;

    QByteArray PageRecord() const override { return QByteArray(); }
    TField* FindField(std::uint32_t fieldRef) override
    {
        for (TField* field : Fields())
            if (field->Number() == int(fieldRef & 0xFFFF)) {
                if (fieldRef > 0xFFFF)
                    field->SetCurrentRow(int(fieldRef >> 16) - 1);
                return field;
            }
        return nullptr;
    }
    bool HasField(std::uint32_t fieldRef) override { return FindField(fieldRef) != nullptr; }
    TListCollection* EndlessCollections() override { return nullptr; }
    std::uint32_t CurrentField() const override { return 0; }
    bool IsSkipped() const override { return false; }
    int RootId() const override { return -1; }
};
