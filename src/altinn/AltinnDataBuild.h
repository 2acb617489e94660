#pragma once

#include <QString>

class TAltinnDataSchemaXml;
class TAltinnDefFieldXml;
class TAltinnDefGroupXml;
class TAltinnDefSchemaXml;
class TAltinnDefXmlObject;

// What building a form-data document needs of the program's forms and of whoever shows the
// outcome (the Altinn manager and the send dialog).
class IAltinnFormSource
{
public:
    virtual ~IAltinnFormSource() = default;
    // The number of rows of the endless table a repeating group takes its repetitions from.
    virtual int GroupRowCount(const TAltinnDefGroupXml& group) = 0;
    // The value of a program form field; empty when there is none.
    virtual QString ReadValue(const QString& form, int instance, int row, int fieldNo, int pageNo) = 0;
    // The value as Altinn expects it for the field; raises an exception whose message tells the
    // user what is wrong with it.
    virtual QString ConvertValue(const TAltinnDefFieldXml& field, const QString& value) = 0;
    // A field or group that failed or a message on it; the build goes on.
    virtual void Report(const TAltinnDefXmlObject& element, const QString& message) = 0;
};

// Fills the data document from the definition schema and the program's field values. The
// definition groups' stored rows are set for each repetition and restored afterwards.
void BuildAltinnDataSchema(TAltinnDataSchemaXml& data, TAltinnDefSchemaXml& schema, IAltinnFormSource& source);
