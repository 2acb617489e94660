/*
 * Edits one paragraph's style, alignment, indents and spacing in millimetres. Load fills the
 * controls from a block format, taking the paragraph's own value where it has one and the named
 * style's value otherwise. Store writes the controls into a block format twice over: as the
 * program's own properties, which Load reads again, and as the Qt alignment and margins that the
 * editor shows. The caller runs Load before showing the dialog and Store after it is accepted.
 */
#include "docgen/ui/RichTextParagraphDialog.h"

#include "docgen/RichTextFormat.h"

#include <QComboBox>
#include <algorithm>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QTextBlockFormat>
#include <QVBoxLayout>

using namespace vn::richtext;

namespace {

// A twip on the screen is a fifteenth of a pixel.
constexpr double kParagraphDialogTwipsPerPixel = 15;

QDoubleSpinBox* ParagraphDialogLength(QWidget* parent, double minimum)
{
    auto* box = new QDoubleSpinBox(parent);
    // With no decimals, lengths are shown and handed back as whole millimetres, at most 500.
    box->setRange(minimum, 500);
    box->setDecimals(0);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// The paragraph's own length in millimetres, else the style's value (twips) in millimetres.
double ParagraphDialogMm(const QTextBlockFormat& block, int property, const TWPParagraphStyle* style, const char* key)
{
    // Tests for presence and not for zero, so a paragraph's own 0 still overrides the style's
    // value.
    if (block.hasProperty(property))
        return TwipsToMm(block.intProperty(property));
    return style ? TwipsToMm(style->Values.value(QLatin1String(key)).toInt()) : 0;
}

} // namespace

TRichTextParagraphDialog::TRichTextParagraphDialog(const TWPStyleCollection& styles, QWidget* parent)
    : QDialog(parent), m_styles(styles)
{
    setWindowTitle(QStringLiteral("Paragraph"));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QFormLayout;
    m_style = new QComboBox(this);
    for (const TWPParagraphStyle& style : styles)
        m_style->addItem(style.Name);
    rows->addRow(QStringLiteral("&Style:"), m_style);
    m_alignment = new QComboBox(this);
    m_alignment->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
                           QStringLiteral("Justify")});
    rows->addRow(QStringLiteral("&Alignment:"), m_alignment);
    m_indentLeft = ParagraphDialogLength(this, 0);
    m_indentRight = ParagraphDialogLength(this, 0);
    // The only length that may be negative: the first line can hang out to the left of the rest.
    m_indentFirst = ParagraphDialogLength(this, -500);
    m_spaceBefore = ParagraphDialogLength(this, 0);
    m_spaceAfter = ParagraphDialogLength(this, 0);
    rows->addRow(QStringLiteral("Indent &left:"), m_indentLeft);
    rows->addRow(QStringLiteral("Indent &right:"), m_indentRight);
    rows->addRow(QStringLiteral("&First line:"), m_indentFirst);
    rows->addRow(QStringLiteral("Space &before:"), m_spaceBefore);
    rows->addRow(QStringLiteral("Space a&fter:"), m_spaceAfter);
    layout->addLayout(rows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TRichTextParagraphDialog::Load(const QTextBlockFormat& block)
{
    const QString name = block.stringProperty(kStyleName);
    // A name not among the styles gives -1 and an empty choice; Store then leaves the block's
    // style name alone.
    m_style->setCurrentIndex(m_style->findText(name));
    const TWPParagraphStyle* style = nullptr;
    for (const TWPParagraphStyle& candidate : m_styles) {
        if (candidate.Name == name)
            style = &candidate;
    }
    // The word processor counts center before right; the paragraph keeps left, right, center.
    static const int fromWp[] = {0, 2, 1, 3};
    // The style's value is clamped to stay inside the table, then translated: a style's Align of 1
    // becomes index 2, "Center". Without a style it is left.
    const int wpAlign = style ? std::clamp(style->Values.value(QStringLiteral("Align")).toInt(), 0, 3) : 0;
    // The paragraph's own alignment is already stored in the order of the box and needs no
    // translation.
    m_alignment->setCurrentIndex(block.hasProperty(kLocalAlignment) ? block.intProperty(kLocalAlignment) : fromWp[wpAlign]);
    m_indentLeft->setValue(ParagraphDialogMm(block, kLocalIndentLeft, style, "IndentLeft"));
    m_indentRight->setValue(ParagraphDialogMm(block, kLocalIndentRight, style, "IndentRight"));
    m_indentFirst->setValue(ParagraphDialogMm(block, kLocalIndentFirst, style, "IndentFirst"));
    m_spaceBefore->setValue(ParagraphDialogMm(block, kLocalSpaceBefore, style, "SpaceBefore"));
    m_spaceAfter->setValue(ParagraphDialogMm(block, kLocalSpaceAfter, style, "SpaceAfter"));
}

void TRichTextParagraphDialog::Store(QTextBlockFormat& block) const
{
    if (m_style->currentIndex() >= 0)
        block.setProperty(kStyleName, m_style->currentText());
    const int alignment = m_alignment->currentIndex();
    // Alignment and lengths are written even if Load took them from the style. From then on they
    // are the paragraph's own values, and a later Load prefers them to the style's.
    block.setProperty(kLocalAlignment, alignment);
    static const Qt::Alignment shown[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    // This table follows the order of the alignment box. With nothing chosen the index is -1,
    // which the clamp shows as left.
    block.setAlignment(shown[std::clamp(alignment, 0, 3)]);
    // Stores the length in twips and returns the same length in pixels for the Qt setter, so the
    // two can't drift apart. For example, 127 mm is 5 inches, about 7200 twips, and is shown as
    // 480 pixels. The divisor is a double, so fractions of a pixel are kept.
    const auto length = [&](int property, const QDoubleSpinBox* box) {
        const int twips = MmToTwips(box->value());
        block.setProperty(property, twips);
        return twips / kParagraphDialogTwipsPerPixel;
    };
    block.setLeftMargin(length(kLocalIndentLeft, m_indentLeft));
    block.setRightMargin(length(kLocalIndentRight, m_indentRight));
    block.setTextIndent(length(kLocalIndentFirst, m_indentFirst));
    block.setTopMargin(length(kLocalSpaceBefore, m_spaceBefore));
    block.setBottomMargin(length(kLocalSpaceAfter, m_spaceAfter));
}

#include "moc_RichTextParagraphDialog.cpp"
