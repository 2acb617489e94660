/*
 * Answers a report's questions about one form field: its value, its type, its rows and the
 * instances of its form. Init or ReadElement fills the address, and later calls look the field up
 * anew from the stored letter, page, instance and reference. The value and type queries first pass
 * ModuleReady, so an absent module or page gives false, 0 or empty text. Procedures that take a
 * module letter are called directly; those that work on the current module run inside WithModule.
 * The factory builds addresses and offers the same module switching to its callers.
 */
#include "dc/FeAddress.h"

#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "dc/FeFieldProcedures.h"
#include "dc/FeModule.h"
#include "dc/FeRoot.h"
#include "dc/RawRecords.h"
#include "framework/legacy/LegacyDate.h"
#include "platform/Exception.h"

namespace {

// A module or page number of an element: 0..255.
std::uint8_t FeAddressByte(const vn::XmlNode& element, const QString& name)
{
    // The number stays an int until it is checked, because the cast alone would turn 256 into 0
    // and -1 into 255, both within the accepted range.
    const int value = AddressPartNumber(element, name);
    if (value < 0 || value > 255)
        throw Exception(QStringLiteral("Report attribute error"));
    return std::uint8_t(value);
}

} // namespace

void TFEAddress::Init(QChar module, std::uint8_t page, bool useMult, std::uint32_t fieldRef, std::uint16_t instance)
{
    m_module = module;
    m_pageNo = page;
    m_useMult = useMult;
    m_fieldNo = fieldRef;
    m_multNo = instance;
}

void TFEAddress::ReadElement(const vn::XmlNode& element)
{
    m_module = QChar(FeAddressByte(element, QStringLiteral("moduleno")));
    m_pageNo = FeAddressByte(element, QStringLiteral("pageno"));
    m_multNo = std::uint16_t(AddressPartNumber(element, QStringLiteral("multno")));
    m_fieldNo = std::uint32_t(AddressPartText(element, QStringLiteral("fieldno")).trimmed().toLongLong());
    m_useMult = AddressPartText(element, QStringLiteral("use-mult")) == u"true";
    // The row goes in last because SetRow changes the high word of m_fieldNo, which the assignment
    // of fieldno above would overwrite.
    SetRow(AddressPartNumber(element, QStringLiteral("row")));
}

void TFEAddress::SetRow(int value)
{
    // Masking alone would turn -1 into row 65535, so both no-row values become 0 first. Row 3 on
    // reference 0x00020012 replaces the old row 2 and gives 0x00030012, from which GetRow reads 3
    // again.
    const std::uint32_t high = value == 0 || value == -1 ? 0 : std::uint32_t(value) & 0xFFFF;
    m_fieldNo = (m_fieldNo & 0xFFFF) | high << 16;
}

bool TFEAddress::ModuleReady() const
{
    auto* root = dynamic_cast<TFeRoot*>(CurrentRoot());
    TResMod* module = root ? root->ModuleByNumber(ModuleNumberOfLetter(m_module)) : nullptr;
    return module && module->FindPage(m_pageNo, m_multNo);
}

// Needed for the field procedures that take no module letter and so read the current module. The
// test's result is the answer, so false can mean either a failed test or a module that could not
// be selected.
template <class Test>
bool TFEAddress::WithModule(Test test) const
{
    const QChar previous = CurrentModuleLetterOf(-1);
    if (!SelectRootAndModule(-1, m_module))
        return false;
    const bool answer = test();
    SelectRootAndModule(-1, previous);
    return answer;
}

bool TFEAddress::HasValue()
{
    return ModuleReady() && FeFieldHasValueIn(-1, m_module, m_pageNo, m_multNo, m_fieldNo);
}

bool TFEAddress::IsBoolean()
{
    return ModuleReady() && WithModule([this] { return FeFieldIsToggle(m_pageNo, m_multNo, m_fieldNo); });
}

bool TFEAddress::IsText()
{
    return ModuleReady() && WithModule([this] { return FeFieldIsText(m_pageNo, m_multNo, m_fieldNo); });
}

bool TFEAddress::IsNumber()
{
    return ModuleReady() && WithModule([this] { return FeFieldIsNumber(m_pageNo, m_multNo, m_fieldNo); });
}

bool TFEAddress::IsDate()
{
    return ModuleReady() && WithModule([this] { return FeFieldIsDate(m_pageNo, m_multNo, m_fieldNo); });
}

double TFEAddress::AsFloat()
{
    return ModuleReady() ? FeGetNumberIn(-1, m_module, m_pageNo, m_multNo, m_fieldNo) : 0;
}

QString TFEAddress::AsText()
{
    // The cut comes before the trim, so leading blanks count towards the 255 characters and the
    // result may be shorter.
    return ModuleReady() ? FeGetTextIn(-1, m_module, m_pageNo, m_multNo, m_fieldNo).left(255).trimmed() : QString();
}

QString TFEAddress::AsMemo()
{
    QString memo;
    if (ModuleReady())
        WithModule([this, &memo] {
            memo = GetMemoText(m_pageNo, m_multNo, m_fieldNo);
            return true;
        });
    return memo;
}

QString TFEAddress::AsDateText(const QString& format)
{
    if (!ModuleReady() || !FeFieldHasValueIn(-1, m_module, m_pageNo, m_multNo, m_fieldNo))
        return QString();
    const TLegacyDate date = FeGetDateIn(-1, m_module, m_pageNo, m_multNo, m_fieldNo);
    return FormatMacroDate(format, date.Year, date.Month, date.Day);
}

bool TFEAddress::AsBoolean()
{
    return ModuleReady() && FeGetToggleIn(-1, m_module, m_pageNo, m_multNo, m_fieldNo) != 0;
}

QString TFEAddress::BoolText(const QString& text)
{
    if (!text.isEmpty() || !ModuleReady())
        return text;
    QString own = text;
    WithModule([this, &own] {
        own = GetFieldText(m_pageNo, m_multNo, m_fieldNo);
        return true;
    });
    return own;
}

bool TFEAddress::IsEndless()
{
    return ModuleReady() && WithModule([this] { return IsEndlessField(m_pageNo, m_multNo, m_fieldNo); });
}

int TFEAddress::RowCount()
{
    return std::uint16_t(EndlessRowCountIn(-1, m_module, m_pageNo, m_fieldNo, m_multNo));
}

std::vector<int> TFEAddress::InstanceList()
{
    // The instances are those of the form that owns the page.
    TRawPageRecord page;
    std::vector<int> list;
    if (!page.Fill(m_pageNo, std::uint8_t(ModuleNumberOfLetter(m_module))))
        return list;
    const QString name = page.OwnerFormId();
    // Numbers between the lowest and the highest may be unused, so each is tested: with 1, 2 and 4
    // present the list is 1, 2, 4. A lowest number of 0 or less ends the loop at once.
    for (int number = FeLowestInstance(name), last = FeHighestInstance(name); number <= last && number > 0; ++number)
        if (FeFormExists(name, number))
            list.push_back(number);
    return list;
}

std::unique_ptr<TBaseAddress> TFEAddress::Clone() const
{
    auto copy = std::make_unique<TFEAddress>();
    // Init takes the field reference before the instance, and the compiler would accept them
    // swapped. The row travels inside m_fieldNo and needs no copy of its own.
    copy->Init(m_module, m_pageNo, m_useMult, m_fieldNo, m_multNo);
    return copy;
}

std::unique_ptr<TBaseAddress> TFeAddressFactory::CreateFromElement(const vn::XmlNode& element)
{
    if (element.AttributeValue(QStringLiteral("kind")) != u"FE")
        return nullptr;
    auto address = std::make_unique<TFEAddress>();
    address->ReadElement(element);
    return address;
}

std::unique_ptr<TBaseAddress> TFeAddressFactory::CreateAddress(std::uint8_t module, std::uint8_t page,
                                                               bool useInstance, std::int32_t field,
                                                               std::uint16_t instance)
{
    auto address = std::make_unique<TFEAddress>();
    // The cast keeps all 32 bits, so a row in the high word of field arrives unchanged.
    address->Init(QChar(module), page, useInstance, std::uint32_t(field), instance);
    return address;
}

bool TFeAddressFactory::SelectModule(std::int32_t root, std::uint8_t module)
{
    return SelectRootAndModule(root, QChar(module));
}

bool TFeAddressFactory::CurrentModule(std::int32_t root, std::uint8_t& module)
{
    module = std::uint8_t(CurrentModuleLetterOf(root).unicode());
    return true;
}
