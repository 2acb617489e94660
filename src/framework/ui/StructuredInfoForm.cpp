/*
 * Builds and runs the modal dialog in which rows of a list are picked. ShowStructuredInfoDialog
 * creates the form on the stack, applies the options, and lets SetupFrame put one of two list
 * frames into DockPanel before exec. The initial row is selected in showEvent, once the frame
 * exists. After exec the selection is turned into row pointers while form and frame are still
 * alive.
 */
#include "framework/ui/StructuredInfoForm.h"

#include "System/Base/HelpSystem.h"
#include "framework/StructuredInfo.h"
#include "framework/ui/StructuredInfoListviewFrame.h"
#include "framework/ui/StructuredInfoSearchListviewFrame.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QShortcut>
#include <QSizeGrip>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

TStructuredInfoForm::TStructuredInfoForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Informationssökning"));
    // The starting width matters: percentage columns are computed from it in SetupFrame, which
    // then resizes the form to fit them. The height is kept.
    resize(574, 415);
    setMinimumSize(300, 150);
    DockPanel = new QWidget(this);
    DockPanel->setObjectName(QStringLiteral("DockPanel"));
    auto* bottomLine = new QFrame(this);
    bottomLine->setFrameShape(QFrame::HLine);
    BottomPanel = new QWidget(this);
    BottomPanel->setFixedHeight(40);
    OKButton = new QPushButton(QStringLiteral("Överför"), BottomPanel);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Stäng"), BottomPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton = new QPushButton(QStringLiteral("&Hjälp"), BottomPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    auto* buttons = new QHBoxLayout(BottomPanel);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    buttons->addWidget(new QSizeGrip(BottomPanel), 0, Qt::AlignBottom | Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DockPanel, 1);
    layout->addWidget(bottomLine);
    layout->addWidget(BottomPanel);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, &TStructuredInfoForm::HelpButtonClick);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 goes through the button, and click() works on a hidden button too, so HelpButtonClick has
    // to check for an empty topic itself.
    connect(help, &QShortcut::activated, HelpButton, &QPushButton::click);
    auto* selectAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    selectAll->setContext(Qt::WindowShortcut);
    // The frame is looked up at each key press because none exists yet at construction. With
    // single selection, selectAll has no effect.
    connect(selectAll, &QShortcut::activated, this, [this] {
        if (TStructuredInfoFrameBase* frame = Frame())
            frame->ListView->selectAll();
    });
}

// SetupFrame sets just one of the two pointers. Until then the result is null, which callers such
// as showEvent check for.
TStructuredInfoFrameBase* TStructuredInfoForm::Frame() const
{
    return ListFrame ? static_cast<TStructuredInfoFrameBase*>(ListFrame) : SearchFrame;
}

void TStructuredInfoForm::SetHelpTopic(const QString& topic)
{
    m_helpTopic = topic;
    HelpButton->setVisible(!topic.isEmpty());
}

void TStructuredInfoForm::HelpButtonClick()
{
    if (!m_helpTopic.isEmpty())
        THelpSystem::ShowTopic(m_helpTopic);
}

void TStructuredInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (TStructuredInfoFrameBase* frame = Frame()) {
        frame->ListView->setFocus();
        frame->SelectItem(frame->InitialIndex());
    }
}

namespace {

// Creates the frame that UseFilterFrame asks for, fills it and fits the form's width to the
// columns. The lambdas hold the form by reference, which works because the frame is a child of the
// form and does not outlive it.
void SetupFrame(TStructuredInfoForm& form, TStructuredInfo& list, const TStructuredInfoForm::TOptions& options)
{
    // The frame takes the panel's size, from which its columns get their widths.
    form.layout()->activate();
    int total = 0;
    if (options.UseFilterFrame) {
        form.SearchFrame = new TStructuredInfoSearchListviewFrame(form.DockPanel);
        form.SearchFrame->Setup(form.DockPanel, &list, options.MultiSelect, options.Widths, options.Names,
                                options.SortColumnName, options.InformationText, options.InitialIndex);
        total = form.SearchFrame->TotalWidth();
        // The rows may only be taken over while one is chosen.
        auto update = [&form] { form.OKButton->setEnabled(form.SearchFrame->SelectedIndex() >= 0); };
        QObject::connect(form.SearchFrame->ListView->selectionModel(), &QItemSelectionModel::selectionChanged, &form, update);
        // A model reset clears the selection without emitting selectionChanged, so without this
        // connection OKButton would stay enabled with no row chosen.
        QObject::connect(form.SearchFrame->ListView->model(), &QAbstractItemModel::modelReset, &form, update);
        update();
    } else {
        form.ListFrame = new TStructuredInfoListviewFrame(form.DockPanel);
        form.ListFrame->Setup(form.DockPanel, &list, options.MultiSelect, options.ShowSearchBox, options.Widths,
                              options.Names, options.SortColumnName, options.InformationText, options.InitialIndex);
        total = form.ListFrame->TotalColumnWidth();
    }
    // Accepts the dialog directly instead of clicking OKButton, so a double click also works when
    // ShowOkButton is false.
    form.Frame()->SetOnDblClick([&form] { form.accept(); });
    // The list's vertical scroll bar is always shown and needs its own room. With columns of 500
    // pixels and a bar of 17 the form becomes 517 wide; with columns of 200 the minimum width of
    // 300 applies.
    const int width = total + form.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    form.resize(std::max(form.minimumWidth(), width), form.height());
}

} // namespace

TStructuredInfoRow* ShowStructuredInfoDialog(TStructuredInfo& list, TStructuredInfoForm::TOptions& options,
                                             QWidget* parent)
{
    TStructuredInfoForm form(parent ? parent : QApplication::activeWindow());
    if (!options.Caption.isEmpty())
        form.setWindowTitle(options.Caption);
    form.SetHelpTopic(options.HelpTopic);
    form.OKButton->setVisible(options.ShowOkButton);
    SetupFrame(form, list, options);
    const bool ok = form.exec() == QDialog::Accepted;
    TStructuredInfoRow* answer = nullptr;
    TStructuredInfoFrameBase* frame = form.Frame();
    if (ok && options.MultiSelect) {
        QModelIndexList rows = frame->ListView->selectionModel()->selectedRows();
        // The selection model returns rows in no guaranteed order. Sorting puts SelectedRows in
        // list order and makes the topmost row the answer.
        std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        // Rows are appended, so the caller must pass an empty SelectedRows for the first entry to
        // be the first row picked here.
        for (const QModelIndex& row : rows)
            options.SelectedRows.push_back(list.GetRow(row.row()));
        answer = options.SelectedRows.empty() ? nullptr : options.SelectedRows.front();
    } else if (ok) {
        const int index = frame->SelectedIndex();
        // The plain list frame leaves OKButton enabled without a selection, so an accepted dialog
        // can still answer nullptr.
        answer = index >= 0 ? list.GetRow(index) : nullptr;
    }
    // Reached after a cancel as well, and only once the row pointers have been read.
    if (form.SearchFrame)
        form.SearchFrame->ClearQuery();
    return answer;
}

#include "moc_StructuredInfoForm.cpp"
