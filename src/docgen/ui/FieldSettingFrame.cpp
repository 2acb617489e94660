/*
 * Edits an address that is one of five kinds, each shown on a page of a stack, and remembers the
 * last input in the registry. SetAddress fills the controls from an address or, without one, from
 * the remembered values; GetAddress writes the controls back and stores the kind for the next
 * time. The history boxes load and save their lists under their object names. For kind CA, the
 * editing is left to a frame made by the factory chosen in a second box, and that frame is
 * replaced whenever the factory changes. NumbersValid and Validate are checks of different
 * strictness, and GetAddress calls neither.
 */
#include "docgen/ui/FieldSettingFrame.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/TextConvert.h"
#include "docgen/XmlAddress.h"
#include "docgen/ui/HistoryComboBox.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "platform/Log.h"
#include "System/Data/AddressFrame.h"
#include "System/Data/ZolAddressManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kFieldSettingsKey = QStringLiteral("DocGen\\FieldSettings");
// The limit applies per box and is enforced when a history is saved.
constexpr int kFieldSettingsHistorySize = 10;

// The values are the positions in m_pages, so they must follow the order in which the constructor
// adds the pages.
enum FieldSettingPage { FieldSettingNumbers = 0, FieldSettingLong = 1, FieldSettingQ = 2, FieldSettingCa = 3 };

// Five kinds map to four pages, since FE and DC use the same number boxes. Every kind not listed,
// not just akCA, ends on the CA page.
int FieldSettingPageOfKind(int kind)
{
    switch (kind) {
    case akFE:
    case akDC:
        return FieldSettingNumbers;
    case akDC_Long:
        return FieldSettingLong;
    case akQ:
        return FieldSettingQ;
    default:
        return FieldSettingCa;
    }
}

// An integer greater than 0 or -1; a text that is no number counts as 0.
bool FieldSettingNumberValid(const QString& text)
{
    // toInt clears ok for text such as "abc", which is refused along with 0 and -2, while " 12 "
    // passes because it is trimmed first.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && (value > 0 || value == -1);
}

// Looser than FieldSettingNumberValid: 0 and -2 pass as well, since the question is just whether
// the text converts.
bool FieldSettingIsInteger(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

void FieldSettingShowError(const QString& text)
{
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->ShowPlainMessage(text);
}

} // namespace

// A missing key, a missing value and a value of the wrong type all give an empty string, so
// callers cannot tell them from a stored empty text.
QString FieldSettingsReadString(const QString& name)
{
    vn::Registry registry;
    if (!registry.OpenKeyReadOnly(kFieldSettingsKey) || !registry.ValueExists(name))
        return {};
    try {
        return registry.ReadString(name);
    } catch (const Exception&) {
        // A value of another type counts as none, as the settings never stop a dialog.
        vn::LogCaughtError(QStringLiteral("TFieldSettingFrame.ReadString"));
        return {};
    }
}

// Falls back to defaultValue in the same three cases in which the string version returns an empty
// text.
int FieldSettingsReadInteger(const QString& name, int defaultValue)
{
    vn::Registry registry;
    if (!registry.OpenKeyReadOnly(kFieldSettingsKey) || !registry.ValueExists(name))
        return defaultValue;
    try {
        return registry.ReadInteger(name);
    } catch (const Exception&) {
        vn::LogCaughtError(QStringLiteral("TFieldSettingFrame.ReadInteger"));
        return defaultValue;
    }
}

void FieldSettingsWriteString(const QString& name, const QString& value)
{
    // If the key cannot be opened, the value is dropped silently, so a setting that fails to store
    // does not interrupt the dialog.
    vn::Registry registry;
    if (registry.OpenKey(kFieldSettingsKey, true))
        registry.WriteString(name, value);
}

void FieldSettingsWriteInteger(const QString& name, int value)
{
    vn::Registry registry;
    if (registry.OpenKey(kFieldSettingsKey, true))
        registry.WriteInteger(name, value);
}

TFieldSettingFrame::TFieldSettingFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* kindRow = new QFormLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("AddressKindCombobox"));
    // The index of an item is compared directly with the ak constants and stored as the address
    // kind, so the order here must match theirs.
    m_kind->addItems({QStringLiteral("FE"), QStringLiteral("DC"), QStringLiteral("DC Long"), QStringLiteral("Q"),
                      QStringLiteral("CA")});
    kindRow->addRow(QStringLiteral("&Address kind:"), m_kind);
    layout->addLayout(kindRow);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);

    auto* numbers = new QWidget(m_pages);
    auto* numbersLayout = new QFormLayout(numbers);
    // The first argument becomes both the object name and the registry value name, so renaming a
    // box loses its stored history. "Form" and "LongForm" differ for that reason and keep separate
    // lists.
    m_form = AddHistoryBox(QStringLiteral("Form"), numbers, numbersLayout, QStringLiteral("&Form:"));
    m_page = AddHistoryBox(QStringLiteral("Page"), numbers, numbersLayout, QStringLiteral("&Page:"));
    m_instance = AddHistoryBox(QStringLiteral("Instance"), numbers, numbersLayout, QStringLiteral("&Instance:"));
    m_field = AddHistoryBox(QStringLiteral("Field"), numbers, numbersLayout, QStringLiteral("&Field:"));
    m_row = AddHistoryBox(QStringLiteral("Row"), numbers, numbersLayout, QStringLiteral("&Row:"));
    m_pages->addWidget(numbers);

    auto* longPage = new QWidget(m_pages);
    auto* longLayout = new QFormLayout(longPage);
    m_longForm = AddHistoryBox(QStringLiteral("LongForm"), longPage, longLayout, QStringLiteral("&Form:"));
    m_longName = AddHistoryBox(QStringLiteral("LongName"), longPage, longLayout, QStringLiteral("&Longname:"));
    m_pages->addWidget(longPage);

    auto* qPage = new QWidget(m_pages);
    auto* qLayout = new QFormLayout(qPage);
    m_qLongName = AddHistoryBox(QStringLiteral("QLongName"), qPage, qLayout, QStringLiteral("&Longname:"));
    m_pages->addWidget(qPage);

    auto* caPage = new QWidget(m_pages);
    auto* caLayout = new QVBoxLayout(caPage);
    caLayout->addWidget(new QLabel(QStringLiteral("Common address kind"), caPage));
    m_caKind = new QComboBox(caPage);
    m_caKind->setObjectName(QStringLiteral("CaKindComboBox"));
    caLayout->addWidget(m_caKind);
    // An empty container for the factory's frame, which comes and goes while the rest of the page
    // stays.
    m_caArea = new QWidget(caPage);
    m_caLayout = new QVBoxLayout(m_caArea);
    m_caLayout->setContentsMargins(0, 0, 0, 0);
    caLayout->addWidget(m_caArea, 1);
    m_pages->addWidget(caPage);

    // Placed below the stack and not on a page, so it applies to all kinds.
    m_treatAsLabel = new QCheckBox(QStringLiteral("Treat as label"), this);
    layout->addWidget(m_treatAsLabel);
    // activated is sent for a user's choice and not for setCurrentIndex, so SetAddress can set the
    // boxes in its own order and then call the handlers itself.
    connect(m_kind, &QComboBox::activated, this, [this] { AddressKindComboboxChange(); });
    connect(m_caKind, &QComboBox::activated, this, [this] { CaKindComboBoxChange(); });
}

// The factory's frame needs no delete here, because it is a child of m_caArea and is destroyed
// with it.
TFieldSettingFrame::~TFieldSettingFrame() = default;

TTkHistoryComboBox* TFieldSettingFrame::AddHistoryBox(const QString& name, QWidget* page, QFormLayout* layout,
                                                      const QString& label)
{
    auto* box = new TTkHistoryComboBox(page);
    box->setObjectName(name);
    // Both callbacks capture this. The box belongs to a page inside the frame, so it does not
    // outlive the frame.
    box->OnLoadHistory = [this](TTkHistoryComboBox* sender, QStringList& history) { LoadHistory(sender, history); };
    box->OnSaveHistory = [this](TTkHistoryComboBox* sender, QStringList& history) { SaveHistory(sender, history); };
    layout->addRow(label, box);
    return box;
}

void TFieldSettingFrame::LoadHistory(TTkHistoryComboBox* sender, QStringList& history)
{
    history = ParseCommaText(FieldSettingsReadString(sender->objectName()));
}

void TFieldSettingFrame::SaveHistory(TTkHistoryComboBox* sender, QStringList& history)
{
    // The list is shortened in place before it goes to the box and to the registry, so both get
    // the same ten entries at most. With twelve entries, the last two are dropped.
    while (history.size() > kFieldSettingsHistorySize)
        history.removeLast();
    sender->SetHistory(history);
    FieldSettingsWriteString(sender->objectName(), CommaText(history));
}

// Reads the registry directly and not the box, so the result does not depend on whether the box
// has loaded its history yet.
QString TFieldSettingFrame::StoredHistoryFirst(const QString& boxName) const
{
    const QStringList history = ParseCommaText(FieldSettingsReadString(boxName));
    return history.isEmpty() ? QString() : history.first();
}

void TFieldSettingFrame::DropCaFrame()
{
    // The interface pointer refers to the same object as m_caFrame, so both are cleared together
    // and neither is left pointing at a deleted frame.
    m_caInterface = nullptr;
    delete m_caFrame;
    m_caFrame = nullptr;
}

void TFieldSettingFrame::AddressKindComboboxChange()
{
    const int kind = m_kind->currentIndex();
    if (kind >= 0)
        m_pages->setCurrentIndex(FieldSettingPageOfKind(kind));
    // The frame exists for kind CA alone. Choosing another kind discards it together with what was
    // entered in it.
    if (kind != akCA)
        DropCaFrame();
}

void TFieldSettingFrame::CaKindComboBoxChange()
{
    // The index is also the factory's number in the address manager, because SetAddress fills the
    // box in that order. With nothing selected there is no factory to ask.
    const int index = m_caKind->currentIndex();
    if (index < 0)
        return;
    // The old frame goes first, so that the area holds one frame at most, and m_caInterface is
    // already null if one of the steps below ends early.
    DropCaFrame();
    TZolAddressFactory* factory = GetZolAddressManager().GetFactory(index);
    m_caFrame = factory->CreateEditFrame(m_caArea);
    // A factory may have no edit frame. The area then stays empty and GetAddress yields an empty
    // address reference.
    if (!m_caFrame)
        return;
    // The parent is set again so that the frame belongs to the area even if the factory ignored
    // its argument. Changing a parent hides a widget in Qt, which is why show follows.
    m_caFrame->setParent(m_caArea);
    m_caLayout->addWidget(m_caFrame);
    m_caFrame->show();
    // A frame that does not implement IAddressFrame is still displayed, but it can be neither
    // loaded nor read.
    m_caInterface = dynamic_cast<IAddressFrame*>(m_caFrame);
    // The frame starts with a new address of its factory, so it has something to edit before
    // LoadCaAddress replaces it.
    if (m_caInterface)
        m_caInterface->SetAddress(factory->CreateAddress(), false);
}

void TFieldSettingFrame::LoadCaAddress(const TZolAddressRef& address)
{
    // A null address is skipped, which leaves the frame with the new address it got when it was
    // created.
    if (m_caInterface && address)
        m_caInterface->SetAddress(address, false);
}

void TFieldSettingFrame::SetAddress(const TXMLAddress* address, bool treatAsLabel)
{
    if (address) {
        // The boxes of all pages are filled, not just those of this kind. Form goes to two boxes
        // and LongName to two, so after a change of kind the user finds the shared values already
        // there.
        m_kind->setCurrentIndex(address->Kind);
        m_form->SetText(address->Form);
        m_instance->SetText(QString::number(address->Instance));
        m_page->SetText(QString::number(address->Page));
        m_field->SetText(QString::number(address->Field));
        m_row->SetText(QString::number(address->Row));
        m_longForm->SetText(address->Form);
        m_longName->SetText(address->LongName);
        m_qLongName->SetText(address->LongName);
    } else {
        // With no address to show, the last used kind is taken, or DC if none is stored. Form and
        // page come from the newest use of their histories, while field and long name start empty
        // and have to be entered before Validate accepts them.
        m_kind->setCurrentIndex(FieldSettingsReadInteger(QStringLiteral("AddressKind"), akDC));
        m_form->SetText(StoredHistoryFirst(m_form->objectName()));
        m_page->SetText(StoredHistoryFirst(m_page->objectName()));
        m_longForm->SetText(StoredHistoryFirst(m_longForm->objectName()));
        // -1 is the one value not above 0 that Validate accepts, so instance and row are valid
        // without any input.
        m_instance->SetText(QStringLiteral("-1"));
        m_row->SetText(QStringLiteral("-1"));
        m_field->SetText(QString());
        m_longName->SetText(QString());
        m_qLongName->SetText(QString());
    }
    // Setting the index above sent no activated signal, so the page is switched here. It also
    // removes a leftover frame if the kind is not CA.
    AddressKindComboboxChange();
    // The list is rebuilt on each call, and its positions must equal the factory numbers that
    // CaKindComboBoxChange looks up.
    m_caKind->clear();
    const TZolAddressManager& manager = GetZolAddressManager();
    for (int i = 0; i < manager.GetFactoryCount(); ++i)
        m_caKind->addItem(manager.GetFactory(i)->GetDescription());
    if (address && address->Kind == akCA && address->Address) {
        // The order matters: the factory is selected, then its frame is created, and only then is
        // there an interface that can take the address.
        m_caKind->setCurrentIndex(manager.IndexOfFactoryFor(*address->Address));
        CaKindComboBoxChange();
        LoadCaAddress(address->Address);
    } else if (m_kind->currentIndex() == akCA) {
        // The factory was remembered by its description, not its number, so the choice survives a
        // change of order. An unknown description gives index -1, and no frame is created.
        m_caKind->setCurrentIndex(m_caKind->findText(FieldSettingsReadString(QStringLiteral("CAKind"))));
        CaKindComboBoxChange();
        if (m_caInterface) {
            try {
                LoadCaAddress(GetZolAddressManager().AddressFromXml(FieldSettingsReadString(QStringLiteral("CAData"))));
            } catch (const Exception&) {
                // A remembered address that no longer reads leaves the frame's empty one.
                vn::LogCaughtError(QStringLiteral("TFieldSettingFrame.SetAddress"));
            }
        }
    }
    m_treatAsLabel->setChecked(treatAsLabel);
}

void TFieldSettingFrame::SetAddressWithoutLabel(const TXMLAddress* address)
{
    // The check box is cleared before it is hidden, so GetAddress reports false for treatAsLabel.
    SetAddress(address, false);
    m_treatAsLabel->hide();
}

// An existing address object is changed in place, and one is made only if there is none. Only the
// fields of the chosen kind are written; the other numbers and names keep their earlier values.
void TFieldSettingFrame::GetAddress(std::unique_ptr<TXMLAddress>& address, bool& treatAsLabel)
{
    if (!address)
        address = std::make_unique<TXMLAddress>();
    const int kind = m_kind->currentIndex();
    address->Kind = std::uint8_t(kind);
    if (kind == akFE || kind == akDC) {
        address->Form = m_form->Text();
        // NumbersValid covers exactly these four boxes and tells beforehand whether their texts
        // are integers.
        address->Instance = StrToInt(m_instance->Text());
        address->Page = StrToInt(m_page->Text());
        address->Field = StrToInt(m_field->Text());
        address->Row = StrToInt(m_row->Text());
    } else if (kind == akDC_Long) {
        address->Form = m_longForm->Text();
        address->LongName = m_longName->Text();
    } else if (kind == akQ) {
        address->LongName = m_qLongName->Text();
    }
    // Assigned for every kind, so an address that changes from CA to another kind does not keep
    // its old CA part.
    address->Address = kind == akCA && m_caInterface ? m_caInterface->GetAddress() : TZolAddressRef();
    // These values are what SetAddress reads when it is next called without an address.
    FieldSettingsWriteInteger(QStringLiteral("AddressKind"), kind);
    if (kind == akCA) {
        FieldSettingsWriteString(QStringLiteral("CAKind"), m_caKind->currentText());
        FieldSettingsWriteString(QStringLiteral("CAData"), address->Address ? address->Address->AsXml() : QString());
    }
    treatAsLabel = m_treatAsLabel->isChecked();
}

// Only FE and DC convert text to numbers, so the other kinds have nothing that could fail. A "0"
// passes here although Validate refuses it.
bool TFieldSettingFrame::NumbersValid() const
{
    const int kind = m_kind->currentIndex();
    if (kind != akFE && kind != akDC)
        return true;
    for (const TTkHistoryComboBox* box : {m_page, m_instance, m_field, m_row}) {
        if (!FieldSettingIsInteger(box->Text()))
            return false;
    }
    return true;
}

// Checks the boxes of the visible kind in a fixed order and reports the first failure. With an
// empty form and page 0, the message is about the form.
bool TFieldSettingFrame::Validate()
{
    QString error;
    switch (m_kind->currentIndex()) {
    case akFE:
    case akDC:
        if (m_form->Text().trimmed().isEmpty())
            error = QStringLiteral("Invalid form");
        else if (!FieldSettingNumberValid(m_page->Text()))
            error = QStringLiteral("Invalid page");
        else if (!FieldSettingNumberValid(m_instance->Text()))
            error = QStringLiteral("Invalid instance");
        else if (!FieldSettingNumberValid(m_field->Text()))
            error = QStringLiteral("Invalid field");
        else if (!FieldSettingNumberValid(m_row->Text()))
            error = QStringLiteral("Invalid row");
        else
            return true;
        break;
    case akDC_Long:
        if (m_longForm->Text().trimmed().isEmpty())
            error = QStringLiteral("Invalid form");
        else if (m_longName->Text().trimmed().isEmpty())
            error = QStringLiteral("Invalid longname");
        else
            return true;
        break;
    case akQ:
        if (m_qLongName->Text().trimmed().isEmpty())
            error = QStringLiteral("Invalid longname");
        else
            return true;
        break;
    // The contents of a CA address are left to its own frame; nothing is checked here.
    case akCA:
        return true;
    default:
        break;
    }
    FieldSettingShowError(error);
    return false;
}

void TFieldSettingFrame::SetLongName(const QString& text)
{
    // The text is taken only while the DC Long page is showing. On other pages, including Q with
    // its own long name box, the call does nothing.
    if (m_pages->currentIndex() == FieldSettingLong)
        m_longName->SetText(text);
}

#include "moc_FieldSettingFrame.cpp"
