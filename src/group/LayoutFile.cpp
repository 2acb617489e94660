#include "group/LayoutFile.h"

#include "group/BalansAvsInd.h"
#include "group/GroupStream.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "platform/SystemErrorText.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <array>

namespace {

constexpr int kLayoutVersionWidth = 6;
constexpr qint32 kFlagByTypeOfCost = 1;
constexpr qint32 kFlagFunctionDivided = 2;
constexpr int kLayoutSectionCount = 3;

QByteArray LayoutBytes(TVnRowManager* layout)
{
    if (!layout)
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    layout->SaveToStream(buffer);
    return buffer.data();
}

QByteArray CashFlowBytes(IVnCashFlowLayout* layout)
{
    if (!layout)
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    layout->SavePayload(buffer);
    return buffer.data();
}

// Loads the cash-flow section into the group's layout, or a new one. A section that does not
// read fails in a scratch layout first, before the group is touched; without the section, the
// layout only drops its links to the statement rows about to be replaced.
void CheckCashFlowSection(const QByteArray& section, const QString& fileName)
{
    if (section.isEmpty())
        return;
    std::unique_ptr<IVnCashFlowLayout> scratch = CreateCashFlowLayout(nullptr);
    if (!scratch)
        return;
    try {
        QByteArray bytes = section;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        scratch->LoadPayload(buffer, QString());
    } catch (const Exception& e) {
        throw EGroupReadError(QStringLiteral("ReadLayoutFile \"%1\": section 3: %2").arg(fileName, e.Message()));
    }
}

void ApplyCashFlowSection(TVnRoot& root, const QByteArray& section)
{
    IVnCashFlowLayout* layout = root.CashFlow();
    if (section.isEmpty()) {
        if (layout)
            layout->ClearImportLinks();
        return;
    }
    std::unique_ptr<IVnCashFlowLayout> made;
    if (!layout) {
        made = CreateCashFlowLayout(&root);
        layout = made.get();
    }
    if (!layout)
        return;
    QByteArray bytes = section;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    layout->LoadPayload(buffer, QString());
    if (made)
        root.SetCashFlowLayout(std::move(made));
}

struct LayoutFileContent
{
    qint32 Flag = 0;
    std::array<QByteArray, kLayoutSectionCount> Sections;
};

LayoutFileContent ParseLayoutFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Open, fileName, vn::FileErrorText(file)));
    QByteArray data = file.readAll();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TGroupReader r(buffer, QStringLiteral("ReadLayoutFile \"%1\"").arg(fileName));
    LayoutFileContent content;
    r.ReadBytes(1 + kLayoutVersionWidth);
    content.Flag = r.ReadInt32();
    for (int i = 0; i < kLayoutSectionCount; ++i) {
        const qint32 size = r.ReadInt32();
        if (size < 0 || size > r.BytesLeft())
            r.Fail(QStringLiteral("section %1 has the size %2, with %3 bytes left").arg(i + 1).arg(size).arg(r.BytesLeft()));
        content.Sections[size_t(i)] = r.ReadBytes(size);
    }
    return content;
}

// Loads a section into a layout; the section's own bytes bound what the layout and its
// worksheet may read.
void LoadSection(TVnRowManager& layout, const QByteArray& section)
{
    QByteArray bytes = section;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    layout.LoadFromStream(buffer);
}

// Reads a section into a layout of its class that belongs to no document, so a section that
// does not read fails before the group's layouts are touched.
template <class Layout>
void CheckSection(const QByteArray& section, const QString& fileName, int number)
{
    if (section.isEmpty())
        return;
    try {
        Layout scratch(nullptr);
        LoadSection(scratch, section);
    } catch (const Exception& e) {
        throw EGroupReadError(QStringLiteral("ReadLayoutFile \"%1\": section %2: %3").arg(fileName).arg(number).arg(e.Message()));
    }
}

template <class Layout>
void ApplySection(TVnRoot& root, Layout* existing, const QByteArray& section, bool functionDivided,
                  void (TVnRoot::*install)(std::unique_ptr<Layout>))
{
    if (section.isEmpty())
        return;
    if (existing) {
        existing->BeginUpdate();
        try {
            LoadSection(*existing, section);
            existing->PlaceAllAgain();
        } catch (...) {
            existing->EndUpdate();
            throw;
        }
        existing->SetFunktionsIndelad(functionDivided);
        existing->EndUpdate();
        return;
    }
    auto layout = std::make_unique<Layout>(&root);
    LoadSection(*layout, section);
    layout->SetFunktionsIndelad(functionDivided);
    (root.*install)(std::move(layout));
}

// Puts the checked sections in place of the group's layouts.
void ApplyLayoutFile(const LayoutFileContent& content, TVnRoot& root, bool readBalance, bool readCashFlow,
                     bool readIncome)
{
    TBalansAvsInd* balance = root.GetBalanceLayout();
    const bool keepScale = balance != nullptr;
    const int scale = keepScale ? balance->ValueScale() : vsNothing;
    const bool functionDivided = (content.Flag & kFlagFunctionDivided) != 0;
    if (readIncome)
        ApplySection<TResultatAvsInd>(root, root.ResultLayout(), content.Sections[0], functionDivided,
                                      &TVnRoot::SetResultLayout);
    if (readBalance)
        ApplySection<TBalansAvsInd>(root, balance, content.Sections[1], functionDivided, &TVnRoot::SetBalanceLayout);
    // The cash-flow rows link to statement rows by GUID, so they are read after both statements.
    if (readCashFlow)
        ApplyCashFlowSection(root, content.Sections[2]);
    if (keepScale) {
        for (TRowManager* layout : {static_cast<TRowManager*>(root.IncomeLayout()),
                                    static_cast<TRowManager*>(root.BalanceLayout()), root.CashFlowLayout()}) {
            if (layout)
                layout->SetValueScale(scale);
        }
    }
}

} // namespace

QString LayoutTemplateName(bool k3, bool functionDivided)
{
    return QStringLiteral("VNMALL.00%1").arg((k3 ? 3 : 1) + (functionDivided ? 1 : 0));
}

void WriteLayoutFile(TVnRoot& root, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(vn::FileFailureText(vn::FileAction::Create, fileName, vn::FileErrorText(file)));
    TGroupWriter w(file);
    const QString version = TRowManager::ProgramVersion ? TRowManager::ProgramVersion() : QString();
    w.WriteFixedShortString(version.left(kLayoutVersionWidth), kLayoutVersionWidth);
    TResultatAvsInd* income = root.ResultLayout();
    w.WriteInt32(income && income->GetFunktionsIndelad() ? kFlagFunctionDivided : kFlagByTypeOfCost);
    for (const QByteArray& section :
         {LayoutBytes(income), LayoutBytes(root.GetBalanceLayout()), CashFlowBytes(root.CashFlow())}) {
        w.WriteInt32(qint32(section.size()));
        w.WriteBytes(section);
    }
    if (!file.commit())
        throw EInOutError(vn::FileFailureText(vn::FileAction::Create, fileName, vn::FileErrorText(file)));
}

void ReadLayoutFile(const QString& fileName, TVnRoot& root, bool readBalance, bool readCashFlow, bool readIncome)
{
    const LayoutFileContent content = ParseLayoutFile(fileName);
    if (readIncome)
        CheckSection<TResultatAvsInd>(content.Sections[0], fileName, 1);
    if (readBalance)
        CheckSection<TBalansAvsInd>(content.Sections[1], fileName, 2);
    if (readCashFlow)
        CheckCashFlowSection(content.Sections[2], fileName);

    // The cash-flow layout stays in one update while the file is read: its rows and table are
    // replaced together, and it recalculates and rebuilds its table once, from the new rows, not
    // halfway with statement rows or rows of its own being freed.
    TRowManager* cashFlow = root.CashFlowLayout();
    if (cashFlow)
        cashFlow->BeginUpdate();
    try {
        ApplyLayoutFile(content, root, readBalance, readCashFlow, readIncome);
    } catch (...) {
        if (cashFlow)
            cashFlow->EndUpdate();
        throw;
    }
    if (cashFlow)
        cashFlow->EndUpdate();
}
