#pragma once

#include "framework/ProtoRoot.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

class QIODevice;
class TField;
class TLegacyWriter;
class TListCollection;

// A page of an older form whose fields are read from single-file documents. A field reference
// holds the field number in its low 16 bits and, for a row of a list field, the row counted from
// 1 in its high 16 bits.
class TProtoDocument : public TProtoEngine
{
public:
    using TProtoEngine::TProtoEngine;

    virtual QByteArray PageRecord() const = 0;
    // The first field with the reference's number, its row selected; nullptr when none.
    virtual TField* FindField(std::uint32_t fieldRef) = 0;
    // The same without telling the user of a missing field.
    virtual bool HasField(std::uint32_t fieldRef) = 0;
    // The row stores of the page's list fields (TListFieldCollection); nullptr when it has none.
    virtual TListCollection* EndlessCollections() = 0;
    virtual std::uint32_t CurrentField() const = 0;
    virtual bool IsSkipped() const = 0;
};

// Reads the value records of one page until the id 0. The end marker after a list field's rows
// is passed over, and so is a record of a field that the page does not have (or has with another
// type), by the layout of its type code. An unknown type code is a damaged file and raises the
// stream's read error, as does a file that ends first.
void ReadLegacyValueRecords(QIODevice& stream, int version, TProtoDocument& page);
// Writes the value records of the fields and the closing id 0.
void WriteLegacyValueRecords(TLegacyWriter& writer, const std::vector<TField*>& fields);
