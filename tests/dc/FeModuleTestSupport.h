#pragma once

// A form package of module forms written into the program folder, and a root whose module factory
// makes modules over it.
//
// Module 6 (letter "A") holds form FEM (pages 1 and 2, creation kinds 0x0004, three instances at
// most) and form FEB (page 3, creation kinds 0x0020). Page FEM-1: number 1, text 2, date 3, memo 4,
// toggles 5, 7 and 8, button 6, number 9 keeping decimals. Page FEM-2: endless group 1 of number 10
// and text 11 (20 rows), plain number 12. Page FEB-3: number 1. Form FEL (pages 4 and 5) carries
// links: FEL-4 number 1 adds its change to FEL-4 number 2, copies itself to FEL-5 number 1 and
// names a missing field 99; FEL-5 number 1 subtracts its change from FEL-5 number 2.

#include "DcTestSupport.h"
#include "FormCompiler.h"
#include "dc/FeModule.h"
#include "dc/FeRoot.h"

#include <QtEndian>
#include <array>

namespace fetest {

constexpr int kModule = 6;
constexpr QChar kLetter = u'A';

inline QByteArray Head(int number, int kind, int group = 0)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint16>(quint16(number), bytes.data());
    bytes[2] = char(kind);
    bytes[3] = char(group);
    return bytes;
}

inline QByteArray Word(int value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

const QByteArray kAccess("\x00\x01\x01", 3); // input not locked, unlocked, visible

inline QByteArray RealField(int number, bool decimals = false, int group = 0, int link = 0)
{
    QByteArray bytes = Head(number, 8, group) + Word(12) + QByteArray(8, '\0') + Word(link);
    bytes += QByteArray("\x00\x00\x01\x01\x01\x01", 6) + char(decimals ? 1 : 0) + QByteArray(3, '\0');
    return bytes;
}
inline QByteArray TextField(int number, int group = 0) { return Head(number, 12, group) + Word(40) + Word(0) + kAccess; }
inline QByteArray MemoField(int number) { return Head(number, 21) + Word(0) + kAccess; }
inline QByteArray DateField(int number) { return Head(number, 11) + QByteArray(1, '\0') + kAccess; }
inline QByteArray ToggleField(int number) { return Head(number, 24) + QByteArray(3, '\0') + kAccess; }
inline QByteArray ButtonField(int number) { return Head(number, 3) + QByteArray("\x01\x01", 2); }

// The field stream of a page: the skipped head, then the definitions.
inline QByteArray FieldStream(const QList<QByteArray>& definitions)
{
    QByteArray stream("\x02xy", 3);
    for (const QByteArray& definition : definitions)
        stream += definition;
    return stream;
}

template <class Record>
QByteArray Table(const std::vector<Record>& records)
{
    TDuzoTableWriter writer;
    writer.WriteInt(int32_t(records.size()));
    for (const Record& record : records)
        record.Write(writer);
    return writer.Data();
}

inline TDuzoPageData Page(const QString& formId, int number, int fields)
{
    TDuzoPageData page;
    page.PageNo = std::uint8_t(number);
    page.PageName = QStringLiteral("%1-%2").arg(formId).arg(number);
    page.FormNo = kModule;
    page.FormId = formId;
    page.FieldCount = std::uint16_t(fields);
    page.Caption = QStringLiteral("Caption %1").arg(number);
    page.Description = QStringLiteral("Title %1").arg(number);
    return page;
}

inline TDuzoFormData Form(const QString& formId, TPages pages, int allowedKinds)
{
    TDuzoFormData form;
    form.FormNo = kModule;
    form.FormId = formId;
    form.Pages = std::move(pages);
    form.Kind = 1;
    form.P3 = std::uint16_t(allowedKinds);
    form.P10 = 3;
    form.P12 = 1;
    form.Caption = formId;
    return form;
}

// The link groups: {number of links (first record of a group), operation, target page, field}.
inline QByteArray LinkTable()
{
    const std::vector<std::array<int, 4>> links = {{3, '+', 0, 2}, {0, 'C', 5, 1}, {0, '+', 0, 99}, {1, '-', 0, 2}};
    TDuzoTableWriter writer;
    writer.WriteInt(int32_t(links.size()));
    for (const auto& [count, operation, page, field] : links) {
        writer.WriteByte(std::uint8_t(count));
        writer.WriteByte(std::uint8_t(operation));
        writer.WriteByte(std::uint8_t(page));
        writer.WriteWord(std::uint16_t(field));
    }
    return writer.Data();
}

inline QByteArray ModulePackage()
{
    TDuzoEndlessData group;
    group.Fields = {10, 11};
    group.GroupValue = 20;
    group.FormNo = kModule;
    group.PageNo = 2;
    group.EndlessNo = 1;
    return WriteStoredZip({
        {kDuzoPageTableEntry, Table(std::vector<TDuzoPageData>{Page("FEM", 1, 9), Page("FEM", 2, 3), Page("FEB", 3, 1),
                                                            Page("FEL", 4, 2), Page("FEL", 5, 2)})},
        {kDuzoFormTableEntry, Table(std::vector<TDuzoFormData>{Form("FEM", {1, 2}, 0x0004), Form("FEB", {3}, 0x0020),
                                                            Form("FEL", {4, 5}, 0x0004)})},
        {kDuzoTargetTableEntry, LinkTable()},
        {kDuzoEndlessTableEntry, Table(std::vector<TDuzoEndlessData>{group})},
        {QStringLiteral("FIELDS/FEM-1"),
         FieldStream({RealField(1), TextField(2), DateField(3), MemoField(4), ToggleField(5), ButtonField(6),
                      ToggleField(7), ToggleField(8), RealField(9, true)})},
        {QStringLiteral("FIELDS/FEM-2"), FieldStream({RealField(10, false, 1), TextField(11, 1), RealField(12)})},
        {QStringLiteral("FIELDS/FEB-3"), FieldStream({RealField(1)})},
        {QStringLiteral("FIELDS/FEL-4"), FieldStream({RealField(1, false, 0, 1), RealField(2, true)})},
        {QStringLiteral("FIELDS/FEL-5"), FieldStream({RealField(1, false, 0, 4), RealField(2, true)})},
    });
}

// The forms environment with the module package in place of the compiled fixture forms.
struct ModuleEnvironment
{
    ModuleEnvironment()
    {
        QFile file(vn::ProgramDir() + QStringLiteral("/VN") + kDuzoPackageFileSuffix);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(ModulePackage());
        file.close();
        GetDuzoPackageData().Close();
        GetDuzoPackageData().Open(vn::ProgramDir(), QStringLiteral("VN"));
    }
    dctest::DcEnvironment dc;
};

// A root whose module factory makes modules of ten forms at most.
class ModuleRoot : public TFeRoot
{
protected:
    std::unique_ptr<TResMod> CreateModule(int number) override { return std::make_unique<TModule>(number, 10); }
};

inline std::unique_ptr<dctest::TestBaseApp> NewModuleApp()
{
    auto app = TProtoPlatForm::Create<dctest::TestBaseApp>(false);
    app->rootMaker = [] { return std::make_unique<ModuleRoot>(); };
    return app;
}

} // namespace fetest
