/*
 * Edits a page's format, orientation and margins and keeps the table of paper formats behind the
 * format box. Load copies the node's measures into the controls and remembers the original size;
 * Save turns the controls back into measures and writes them to the same node. In between, control
 * changes go through Changed, which sets the modified flag and tells the owner. The format box and
 * the table share their indexes, so both must keep the same order.
 */
#include "docgen/ui/PageSettingsFrame.h"

#include "docgen/TreeNodeKinds.h"
#include "docgen/ui/IdBaseFrame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPageSize>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const char* const kPageMarginCaptions[4] = {"Top margin (cm):", "Bottom margin (cm):", "Left margin (cm):",
                                            "Right margin (cm):"};

bool PageSizeEquals(double a, double b)
{
    // Sizes pass through a division by ten, so an exact comparison could miss a match in the last
    // bits.
    return std::abs(a - b) < 1e-9;
}

} // namespace

TPageSizes::TPageSizes()
{
    for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5}) {
        const QPageSize page(id);
        const QSizeF mm = page.size(QPageSize::Millimeter);
        // Millimetres become centimetres: A4, 210 x 297 mm, is kept as 21 x 29.7, narrow side
        // first.
        m_sizes.push_back({page.name(), mm.width() / 10, mm.height() / 10});
    }
}

void TPageSizes::GetNames(QStringList& names) const
{
    for (const TPageSize& size : m_sizes)
        names << size.Name;
}

int TPageSizes::IndexOfSize(double a, double b) const
{
    for (int i = 0; i < Count(); ++i) {
        if ((PageSizeEquals(Width(i), a) && PageSizeEquals(Height(i), b)) ||
            (PageSizeEquals(Width(i), b) && PageSizeEquals(Height(i), a)))
            return i;
    }
    return -1;
}

TDGDPageSettingsFrame::TDGDPageSettingsFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* size = new QGroupBox(QStringLiteral("Page size"), this);
    auto* sizeLayout = new QFormLayout(size);
    m_format = new QComboBox(size);
    QStringList names;
    m_sizes.GetNames(names);
    m_format->addItems(names);
    m_format->setCurrentIndex(0);
    sizeLayout->addRow(QStringLiteral("Format:"), m_format);
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), size);
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), size);
    m_portrait->setChecked(true);
    sizeLayout->addRow(m_portrait);
    sizeLayout->addRow(m_landscape);
    layout->addWidget(size);
    auto* margins = new QGroupBox(QStringLiteral("Page margins"), this);
    auto* marginLayout = new QFormLayout(margins);
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QLineEdit(margins);
        m_margins[i]->setMaximumWidth(60);
        SetUpMeasureEdit(m_margins[i], [this] { Changed(); });
        marginLayout->addRow(QLatin1String(kPageMarginCaptions[i]), m_margins[i]);
    }
    layout->addWidget(margins);
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    // The two radio buttons share a parent and exclude each other, so watching one reports a
    // switch either way, and just once.
    connect(m_portrait, &QRadioButton::toggled, this, [this] { Changed(); });
}

void TDGDPageSettingsFrame::Changed()
{
    // Set before the callback, so that the owner already sees Modified() as true.
    m_modified = true;
    if (OnChange)
        OnChange();
}

void TDGDPageSettingsFrame::Load(TTreeNodePageSettingsData* node)
{
    m_node = node;
    const double width = node->GetPageWidth();
    const double height = node->GetPageHeight();
    // Kept for a size of no listed format: the embedding frame empties the node before saving.
    m_storedWidth = width;
    m_storedHeight = height;
    // An unlisted size gives -1, which leaves the box with no choice; Save takes that as the sign
    // to use the stored measures.
    m_format->setCurrentIndex(m_sizes.IndexOfSize(width, height));
    // A checked button of an exclusive pair can't be unchecked directly; whichever of these two
    // calls passes true settles both. A square page counts as portrait.
    m_landscape->setChecked(height < width);
    m_portrait->setChecked(!(height < width));
    m_margins[0]->setText(MeasureText(node->GetMarginTop()));
    m_margins[1]->setText(MeasureText(node->GetMarginBottom()));
    m_margins[2]->setText(MeasureText(node->GetMarginLeft()));
    m_margins[3]->setText(MeasureText(node->GetMarginRight()));
    // Cleared last, because filling the controls above can itself run Changed.
    m_modified = false;
}

void TDGDPageSettingsFrame::CheckEdits()
{
    for (int i = 0; i < 4; ++i)
        ReadMeasureEdit(m_margins[i], QLatin1String(kPageMarginCaptions[i]));
}

// Needs a node from an earlier Load, and leaves the modified flag as it is.
void TDGDPageSettingsFrame::Save()
{
    double margins[4];
    // The margins are read before the first setter runs, so a margin that raises leaves the node
    // untouched.
    for (int i = 0; i < 4; ++i)
        margins[i] = ReadMeasureEdit(m_margins[i], QLatin1String(kPageMarginCaptions[i]));
    const int format = m_format->currentIndex();
    double width = m_storedWidth;
    double height = m_storedHeight;
    if (format >= 0) {
        width = m_sizes.Width(format);
        height = m_sizes.Height(format);
    }
    // A size of no listed format keeps its measures; only the orientation can turn it.
    const bool landscape = m_landscape->isChecked();
    // Listed formats are stored upright, so landscape swaps them: A3, 29.7 x 42, is written as 42
    // x 29.7. An unlisted size is swapped only if its loaded orientation differs from the chosen
    // one: 10 x 20 set to landscape becomes 20 x 10, while a loaded 20 x 10 stays.
    if ((format >= 0 && landscape) || (format < 0 && landscape != (height < width)))
        std::swap(width, height);
    m_node->SetPageWidth(width);
    m_node->SetPageHeight(height);
    m_node->SetMarginTop(margins[0]);
    m_node->SetMarginBottom(margins[1]);
    m_node->SetMarginLeft(margins[2]);
    m_node->SetMarginRight(margins[3]);
}

#include "moc_PageSettingsFrame.cpp"
