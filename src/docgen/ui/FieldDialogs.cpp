/*
 * Asks for the settings of the fields a document can hold: address fields, sum fields, page
 * numbers and table of contents entries. Each Execute function fills a form from its arguments,
 * runs it modally and writes the arguments back only after OK. The OK button runs a handler of the
 * form instead of closing it directly, so an entry that fails its check keeps the dialog open. The
 * Execute functions rely on those checks when they read the entries. Sum fields also share a
 * stored default format, written by SetAsDefaultClick and read by FieldDialogDefaultSumFormat.
 */
#include "docgen/ui/FieldDialogs.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "docgen/FieldFormat.h"
#include "docgen/XmlAddress.h"
#include "docgen/ui/FieldFormatFrame.h"
#include "docgen/ui/FieldSettingFrame.h"
#include "framework/TvBasic.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFieldDialogTocEmptyMessage = 3006;
constexpr int kFieldDialogTocLevelMessage = 3007;
const QString kFieldSettingHelpTopic = QStringLiteral("FieldSetting");
const QString kFieldDialogSumSection = QStringLiteral("SumField");
const QString kFieldDialogSumDefault = QStringLiteral("default-format");

// OK, Cancel and, with a topic, Help; OK runs `ok`, which accepts when the entries pass.
QDialogButtonBox* FieldDialogButtons(QDialog* dialog, const std::function<void()>& ok, const QString& helpTopic = {})
{
    auto buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    if (!helpTopic.isEmpty())
        buttons |= QDialogButtonBox::Help;
    auto* box = new QDialogButtonBox(buttons, dialog);
    box->setObjectName(QStringLiteral("Buttons"));
    // Wired to the button's click and not to the box's accepted signal; the dialog closes on OK
    // only if the handler calls accept.
    QObject::connect(box->button(QDialogButtonBox::Ok), &QPushButton::clicked, dialog, ok);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The topic is captured by value, since the connection outlives this call.
    if (!helpTopic.isEmpty())
        QObject::connect(box, &QDialogButtonBox::helpRequested, dialog, [helpTopic] { ShowHelpTopic(helpTopic); });
    return box;
}

// Picks the format for a sum field that has none: the stored default if there is one, otherwise a
// number format that shows zero and uses the current decimal and thousand separators.
QString FieldDialogDefaultSumFormat()
{
    QString stored;
    // Without initialized settings the string stays empty, and the built format below is used.
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(kFieldDialogSumSection, kFieldDialogSumDefault, stored, false);
    if (!stored.isEmpty())
        return stored;
    const vn::FormatSettings& system = vn::FormatSettings::Current();
    TFieldFormat format;
    format.SetKind(TFieldFormat::fkNumber);
    format.SetShowZero(true);
    format.SetDecimalSeparator(QString(system.DecimalSeparator));
    format.SetThousandSeparator(QString(system.ThousandSeparator));
    return format.GetDescription();
}

} // namespace

// Takes one pair of enclosing # marks off a description: "#Total#" gives "Total" and "##" gives an
// empty text. The length check is there for a lone "#", which both starts and ends with the mark
// and must stay as it is.
QString FieldDialogShownDescription(const QString& description)
{
    if (description.size() >= 2 && description.startsWith(u'#') && description.endsWith(u'#'))
        return description.mid(1, description.size() - 2);
    return description;
}

TFieldSettingForm::TFieldSettingForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Field settings"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    auto* addressPage = new QWidget(m_pages);
    auto* addressLayout = new QFormLayout(addressPage);
    m_description = new QLineEdit(addressPage);
    m_description->setObjectName(QStringLiteral("DescriptionEdit"));
    // Lets eventFilter see the focus leave the description.
    m_description->installEventFilter(this);
    addressLayout->addRow(QStringLiteral("&Description:"), m_description);
    m_address = new TFieldSettingFrame(addressPage);
    addressLayout->addRow(m_address);
    m_pages->addTab(addressPage, QStringLiteral("Field address"));
    m_format = new TFieldFormatFrame(m_pages);
    m_pages->addTab(m_format, QStringLiteral("Field format"));
    layout->addWidget(m_pages);
    layout->addWidget(FieldDialogButtons(this, [this] { OkButtonClick(); }, kFieldSettingHelpTopic));
}

// Acts on the focus change but still passes the event on, so the edit box does its own focus
// handling too. An empty description leaves the long name alone.
bool TFieldSettingForm::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the description offers it as the long name of a DC Long address.
    if (watched == m_description && event->type() == QEvent::FocusOut && !m_description->text().isEmpty())
        m_address->SetLongName(m_description->text());
    return QDialog::eventFilter(watched, event);
}

// The address is checked first, and the format only once the address passes, so one faulty part is
// dealt with at a time.
void TFieldSettingForm::OkButtonClick()
{
    if (m_address->Validate() && m_format->Validate())
        accept();
}

bool ExecuteFieldSettingDialog(QString& description, std::unique_ptr<TXMLAddress>& address, QString& formatText,
                               bool& treatAsLabel)
{
    TFieldSettingForm form(QApplication::activeWindow());
    form.DescriptionEdit()->setText(FieldDialogShownDescription(description));
    form.AddressFrame()->SetAddress(address.get(), treatAsLabel);
    form.FormatFrame()->SetFormatText(formatText, true);
    // Starts the user in the description; moving on from there raises the focus event that
    // eventFilter waits for.
    form.DescriptionEdit()->setFocus();
    if (form.exec() != QDialog::Accepted)
        return false;
    // The marks are added whatever was typed. An empty box gives "##", which
    // FieldDialogShownDescription turns back into an empty text next time.
    description = u'#' + form.DescriptionEdit()->text() + u'#';
    // Fills both the address and the label flag, which the frame edits together.
    form.AddressFrame()->GetAddress(address, treatAsLabel);
    formatText = form.FormatFrame()->GetFormatText();
    return true;
}

TSumFieldForm::TSumFieldForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sum field settings"));
    auto* layout = new QVBoxLayout(this);
    m_useAddress = new QCheckBox(QStringLiteral("Use address"), this);
    layout->addWidget(m_useAddress);
    m_pages = new QTabWidget(this);
    m_format = new TFieldFormatFrame(m_pages);
    // The format page is added first and the address page second; ExecuteSumFieldDialog selects
    // them by the indexes 0 and 1.
    m_pages->addTab(m_format, QStringLiteral("Field format"));
    m_addressPage = new QWidget(m_pages);
    auto* addressLayout = new QVBoxLayout(m_addressPage);
    m_address = new TFieldSettingFrame(m_addressPage);
    addressLayout->addWidget(m_address);
    m_pages->addTab(m_addressPage, QStringLiteral("Field address"));
    layout->addWidget(m_pages);
    auto* setDefault = new QPushButton(QStringLiteral("Set format as default"), this);
    setDefault->setObjectName(QStringLiteral("SetDefaultButton"));
    setDefault->setToolTip(QStringLiteral("Saves the current format in registry to be used for all new sum fields created"));
    layout->addWidget(setDefault);
    auto* buttons = FieldDialogButtons(this, [this] { OkButtonClick(); });
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    layout->addWidget(buttons);
    // The toggled signal comes only when the state changes, so code that sets up the form has to
    // call UseAddressClick itself.
    connect(m_useAddress, &QCheckBox::toggled, this, [this] { UseAddressClick(); });
    connect(setDefault, &QPushButton::clicked, this, [this] { SetAsDefaultClick(); });
}

// Hides or shows only the tab. The page and its entries live on, so clearing the box and ticking
// it again loses nothing.
void TSumFieldForm::UseAddressClick()
{
    m_pages->setTabVisible(m_pages->indexOf(m_addressPage), m_useAddress->isChecked());
}

// Stores the format shown now under the key FieldDialogDefaultSumFormat reads. This happens at
// once, so a later Cancel does not take it back. Without initialized settings the click has no
// effect.
void TSumFieldForm::SetAsDefaultClick()
{
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().WriteString(kFieldDialogSumSection, kFieldDialogSumDefault, false,
                                                m_format->GetFormatText());
}

// Checks the format in both cases, and the address only while "Use address" is ticked.
void TSumFieldForm::OkButtonClick()
{
    if (!m_format->Validate())
        return;
    // A used address must be whole; an unused one is taken only when its numbers read, so a box
    // left half typed on the hidden page never fails the insert.
    if (m_useAddress->isChecked() && !m_address->Validate())
        return;
    accept();
}

bool ExecuteSumFieldDialog(QString& formatText, bool& useAddress, std::unique_ptr<TXMLAddress>& address,
                           bool& treatAsLabel)
{
    TSumFieldForm form(QApplication::activeWindow());
    // An empty format text means that none has been chosen yet, so the default is shown in its
    // place.
    const QString shown = formatText.isEmpty() ? FieldDialogDefaultSumFormat() : formatText;
    form.UseAddressCheckBox()->setChecked(useAddress);
    form.FormatFrame()->SetFormatText(shown, false);
    form.AddressFrame()->SetAddress(address.get(), treatAsLabel);
    // The check box starts unticked, so setting it to false raises no signal; without this call
    // the address tab would stay visible for a field that uses no address.
    form.UseAddressClick();
    // Done after the tab's visibility is settled, so the address page can be opened directly when
    // it is in use.
    form.Pages()->setCurrentIndex(useAddress ? 1 : 0);
    if (form.exec() != QDialog::Accepted)
        return false;
    useAddress = form.UseAddressCheckBox()->isChecked();
    formatText = form.FormatFrame()->GetFormatText();
    // Read even when the address is not used, so its entries are kept with the field. If its
    // numbers do not read, the caller's address and label flag stay as they were.
    if (form.AddressFrame()->NumbersValid())
        form.AddressFrame()->GetAddress(address, treatAsLabel);
    return true;
}

TPageNumberForm::TPageNumberForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Page number"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Pagenumber field format"), this);
    // The font is copied, made bold and set again, because the label gives out its font read-only.
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto* explanation = new QLabel(QStringLiteral("The format decides how the pagenumber is showed. The special characters "
                                                  "%P is changed to the current page. %T is changed to total number of pages."),
                                   this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* row = new QFormLayout;
    m_format = new QLineEdit(this);
    m_format->setObjectName(QStringLiteral("FormatEdit"));
    row->addRow(QStringLiteral("Format:"), m_format);
    layout->addLayout(row);
    // No check is made here: any text, even an empty one, is accepted.
    auto* buttons = FieldDialogButtons(this, [this] { accept(); });
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    layout->addWidget(buttons);
}

// The format goes in and out as typed. The %P and %T marks are not replaced here, so "%P of %T" is
// returned with its marks in place.
bool ExecutePageNumberDialog(QString& formatText)
{
    TPageNumberForm form(QApplication::activeWindow());
    form.FormatEdit()->setText(formatText);
    if (form.exec() != QDialog::Accepted)
        return false;
    formatText = form.FormatEdit()->text();
    return true;
}

TTOCFieldForm::TTOCFieldForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("TOC Field settings"));
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(QStringLiteral("With this field you can mark a table of contents entry. The text in "
                                                  "\"Text entry\" will appear in the TOC."),
                                   this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* rows = new QFormLayout;
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("TextEdit"));
    m_level = new QLineEdit(this);
    m_level->setObjectName(QStringLiteral("LevelEdit"));
    rows->addRow(QStringLiteral("Text entry:"), m_text);
    // The range in this label must agree with the test in OkButtonClick.
    rows->addRow(QStringLiteral("Outline level(1-9):"), m_level);
    layout->addLayout(rows);
    layout->addWidget(FieldDialogButtons(this, [this] { OkButtonClick(); }));
}

// Accepts only an entry with visible text and a level from 1 to 9. The text is tested first, and a
// failed test shows its message and returns without closing the form.
void TTOCFieldForm::OkButtonClick()
{
    // Trimmed before the test, so an entry of spaces counts as empty.
    if (m_text->text().trimmed().isEmpty()) {
        TvShowMsg(QStringLiteral("I3006"), kFieldDialogTocEmptyMessage);
        return;
    }
    // toInt gives 0 for anything that is not a whole number, so an empty box, "abc" and "2.5" all
    // fail the range test below, while " 3 " passes as 3.
    const int level = m_level->text().trimmed().toInt();
    if (level < 1 || level > 9) {
        TvShowMsg(QStringLiteral("I3007"), kFieldDialogTocLevelMessage);
        return;
    }
    accept();
}

bool ExecuteTocFieldDialog(QString& text, int& level)
{
    TTOCFieldForm form(QApplication::activeWindow());
    form.TextEdit()->setText(text);
    // The level is shown as given, even outside the range; a 0 has to be changed by the user
    // before OK goes through.
    form.LevelEdit()->setText(QString::number(level));
    if (form.exec() != QDialog::Accepted)
        return false;
    // Trimmed in the same way as in OkButtonClick, so the values returned are the ones that were
    // checked. The number needs no second test for that reason.
    text = form.TextEdit()->text().trimmed();
    level = form.LevelEdit()->text().trimmed().toInt();
    return true;
}

#include "moc_FieldDialogs.cpp"
