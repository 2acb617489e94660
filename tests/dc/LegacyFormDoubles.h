/*
 * Builds a small module in memory: one form with three pages, plus field objects that the test
 * puts into a map by number. Lookups go from the module to that map and from the form to its own
 * pages, while the module answers calls that would change data by adding a line of text to its
 * list and leaving the field alone. A test drives the bridge and then compares these lists and the
 * public members of the objects.
 */
#pragma once

// An older form as its module, pages and field objects show it to the form view's bridge: the
// program makes no such modules yet, so these stand in for them and note what they are asked.

#include "framework/ProtoForm.h"
#include "framework/legacy/LegacyDate.h"
#include "framework/legacy/ProtoDataContainer.h"
#include "platform/Text8.h"

#include <QStringList>
#include <map>
#include <memory>

namespace legacytest {

// A field holding its stored form; attribute 0 is a toggle's value.
class Field : public TProtoDataContainer
{
public:
    // With no size given, the size follows the stored bytes: three bytes give 3, while the same
    // bytes with size 10 report 10. In the initializer, size is the parameter and data is the
    // member that was filled just before.
    explicit Field(QByteArray stored = {}, int size = -1)
        : data(std::move(stored)), size(size < 0 ? int(data.size()) : size)
    {
    }
    int Tag() const override { return 0; }
    // The size stays as constructed, so DataSize does not follow the length of the new value.
    void SetData(const QByteArray& value) override { data = value; }
    QByteArray GetData() const override { return data; }
    int DataSize() const override { return size; }
    int CurrentRow() const override { return row; }
    void SetCurrentRow(int value) override { row = value; }
    int RowCount() const override { return rows; }
    void SetAttribute(int attribute, bool value) override { attributes[attribute] = value; }
    // An attribute that was never set reads as false, and asking for it adds no entry to the map.
    bool GetAttribute(int attribute) const override
    {
        const auto found = attributes.find(attribute);
        return found != attributes.end() && found->second;
    }
    bool IsEmpty() const override { return data.isEmpty(); }
    QString GetText() const override { return QString::fromLatin1(data); }
    // Both ways of adding return the row count after the change and leave the current row where it
    // was.
    int AddRow() override { return ++rows; }
    int InsertRow() override { return ++rows; }
    // The count stops at zero: two rows become one, and with no rows the answer is 0 instead of
    // -1.
    int DeleteRow() override { return rows > 0 ? --rows : 0; }
    void ClearRows() override { rows = 0; }
    int MaxRows() const override { return 99; }

    // Must stay declared before size, because members are initialized in this order and size is
    // worked out from data.
    QByteArray data;
    int size;
    int row = 0;
    int rows = 0;
    std::map<int, bool> attributes;
};

// A page whose state is public, so that a test can change its focus or visibility between two
// calls. The name follows from the number: page 2 is LEG-2.
class Page : public TProtoPage
{
public:
    Page(std::uint8_t number, bool hidden) : number(number), hidden(hidden) {}
    std::uint8_t PageNo() const override { return number; }
    QString Name() const override { return QStringLiteral("LEG-%1").arg(number); }
    int FocusedFieldNo() const override { return focused; }
    bool IsHidden() const override { return hidden; }
    std::uint8_t number;
    bool hidden;
    int focused = 0;
};

// Pages 1, 3 and 2 in that order, instance 3; its module owns it.
class Form : public TProtoForm
{
public:
    Form() : TProtoForm(4, 4)
    {
        SetDocType(1);
        for (std::uint8_t number : {1, 2, 3})
            pages[number] = std::make_unique<Page>(number, false);
    }
    QByteArray FormDefinition() const override { return vn::EncodeShortString(QStringLiteral("LEG")); }
    std::uint16_t InstanceNo() const override { return 3; }
    void RegisterNavigator() override {}
    // A page is found for instance 3 alone: page 2 of instance 3 is returned, while page 2 of
    // instance 1 and page 9 of instance 3 give null. The form keeps ownership of what it returns.
    TProtoPage* FindPage(std::uint8_t pageNo, int instance) override
    {
        const auto found = pages.find(pageNo);
        return instance == 3 && found != pages.end() ? found->second.get() : nullptr;
    }
    // The order differs from that of the map, 1, 2, 3, so a caller that sorts the pages or walks
    // them by number gives a different result from one that follows this list.
    QByteArray PageNumbers() const override { return QByteArray("\x01\x03\x02", 3); }
    void FormPageEvent(int pageIndex, int number) override { events << QStringLiteral("page event %1 %2").arg(pageIndex).arg(number); }
    // For a number other than 1 to 3 this throws, where the index operator would add an empty
    // entry and the dereference would hit null.
    Page& PageObject(std::uint8_t number) { return *pages.at(number); }

    std::map<std::uint8_t, std::unique_ptr<Page>> pages;
    QStringList events;
};

// The module of the form: field objects by number, neighbours by (reference page, direction),
// and every call noted as "operation page instance [argument]".
class Module : public TProtoModule
{
public:
    Module() : TProtoModule(4, 4)
    {
        SetDocType(1);
        // Kept as a plain pointer because the form belongs to the module once it is added as a
        // child; a second owner here would delete it twice.
        form = new Form;
        AddChild(form);
    }
    int RootId() const override { return 42; }

    // The call is noted before the lookup, so a field that is not found leaves a line too. Page
    // and instance appear in the note but do not take part in the search: one number gives the
    // same object on each page.
    TProtoDataContainer* FindField(std::uint8_t pageNo, int instance, int fieldNo) override
    {
        calls << QStringLiteral("find %1 %2 %3").arg(pageNo).arg(instance).arg(fieldNo);
        const auto found = fields.find(fieldNo);
        return found == fields.end() ? nullptr : found->second.get();
    }
    TProtoPage* NeighbourPage(std::uint8_t, std::uint8_t reference, int direction, int) override
    {
        const auto found = neighbours.find({reference, direction});
        if (found == neighbours.end())
            return nullptr;
        // The neighbour is a fresh object and not one of the form's own pages, so a caller has to
        // go by its number and not by its address. The next neighbour found replaces it, which
        // ends the pointer returned before.
        stranger = std::make_unique<Page>(found->second, false);
        return stranger.get();
    }
    void FieldChanged(std::uint8_t pageNo, int instance, int fieldNo) override { Note("changed", pageNo, instance, fieldNo); }
    void Refresh(std::uint8_t pageNo, int instance, TProtoDataContainer*) override { Note("refresh", pageNo, instance); }
    void DeleteRow(std::uint8_t pageNo, int instance, int fieldNo) override { Note("delete row", pageNo, instance, fieldNo); }
    // The value is added to the line that Note has just appended: 0 with isNothing set, for field
    // 12 on page 1 of instance 3, reads "number 1 3 12 = 0 nothing".
    void StoreNumber(std::uint8_t pageNo, int instance, bool isNothing, double value, int fieldNo) override
    {
        Note("number", pageNo, instance, fieldNo);
        calls.last() += QStringLiteral(" = %1%2").arg(value).arg(isNothing ? QStringLiteral(" nothing") : QString());
    }
    void StoreDate(std::uint8_t pageNo, int instance, bool, const QByteArray& date, int fieldNo) override
    {
        Note("date", pageNo, instance, fieldNo);
        // Decoding the stored bytes lets a test compare year, month and day, which are written
        // without padding.
        const TLegacyDate stored = TLegacyDate::FromStored(date);
        calls.last() += QStringLiteral(" = %1-%2-%3").arg(stored.Year).arg(stored.Month).arg(stored.Day);
    }
    void StoreText(std::uint8_t pageNo, int instance, bool, const QString& text, int fieldNo) override
    {
        // The length is noted and not the text: "abc" ends the line with "= 3", so two texts of
        // equal length look alike.
        Note("text", pageNo, instance, fieldNo);
        calls.last() += QStringLiteral(" = %1").arg(text.size());
    }
    void PageEntered(std::uint8_t pageNo, int instance) override { Note("entered", pageNo, instance); }
    void LeavingPage(std::uint8_t pageNo, int instance) override { Note("leaving", pageNo, instance); }
    QString PageCaption(std::uint8_t pageNo) override { return QStringLiteral("Side %1").arg(pageNo); }

    // A negative argument is left out: page 2 of instance 3 gives "entered 2 3", and with field 12
    // "changed 2 3 12". Field number 0 is still written.
    void Note(const char* what, int pageNo, int instance, int argument = -1)
    {
        QString call = QStringLiteral("%1 %2 %3").arg(QLatin1String(what)).arg(pageNo).arg(instance);
        if (argument >= 0)
            call += QStringLiteral(" %1").arg(argument);
        calls << call;
    }

    Form* form;
    std::map<int, std::unique_ptr<Field>> fields;
    // Filled by the test; a pair that is missing means there is no neighbour in that direction.
    std::map<std::pair<int, int>, int> neighbours;
    std::unique_ptr<Page> stranger;
    QStringList calls;
};

} // namespace legacytest
