/*
 * Finds and replaces text in an editor, and edits the tab stops of its paragraphs. The find dialog
 * first stores its fields as the last search and then calls the static search methods, which read
 * only that shared search; so "find next" also works with no dialog open. The tab dialog is filled
 * from the block at the caret, holds each tab as a list item, and on OK the items are read back
 * and handed to SetRichTextTabs. Tab positions travel as twips; centimetres are for the user and
 * pixels for the editor.
 */
#include "docgen/ui/RichTextDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace vn::richtext;

namespace {

// An inch has 1440 twips and 2.54 cm, hence 1440 / 2.54. Used for the list's labels only.
constexpr double kRichTextTwipsPerCm = 566.929;

int RichTextCmToTwips(double cm)
{
    return MmToTwips(cm * 10);
}

struct RichTextLastSearch
{
    QString text;
    bool matchCase = false;
};

RichTextLastSearch& RichTextSearch()
{
    // One search for the whole program, made on first use: a text sought in one editor is offered
    // in the next.
    static RichTextLastSearch search;
    return search;
}

// In the order of the stored tab kinds 1 to 4.
const char* const kRichTextTabKinds[] = {"Left", "Right", "Centre", "Decimal"};

} // namespace

QDialogButtonBox* RichTextOkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QDoubleSpinBox* RichTextCmEdit(QWidget* parent, double maximum)
{
    auto* edit = new QDoubleSpinBox(parent);
    edit->setRange(0, maximum);
    edit->setDecimals(2);
    edit->setSingleStep(0.1);
    edit->setSuffix(QStringLiteral(" cm"));
    return edit;
}

TWpFindDialog::TWpFindDialog(QTextEdit* editor, bool replace, QWidget* parent) : QDialog(parent), m_editor(editor)
{
    setObjectName(replace ? QStringLiteral("WpReplaceDialog") : QStringLiteral("WpFindDialog"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // Both edits are created in either mode; plain find merely hides the replacement, so the
    // public pointer stays valid.
    FindEdit = new QLineEdit(RichTextSearch().text, this);
    ReplaceEdit = new QLineEdit(this);
    CaseBox = new QCheckBox(QStringLiteral("Match case"), this);
    CaseBox->setChecked(RichTextSearch().matchCase);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Find what"), FindEdit);
    if (replace)
        form->addRow(QStringLiteral("Replace with"), ReplaceEdit);
    else
        ReplaceEdit->hide();
    form->addRow(QString(), CaseBox);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("Find next"), QDialogButtonBox::ActionRole);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] {
        Remember();
        FindNext(m_editor);
    });
    if (replace) {
        QPushButton* one = buttons->addButton(QStringLiteral("Replace"), QDialogButtonBox::ActionRole);
        connect(one, &QPushButton::clicked, this, [this] {
            Remember();
            // A hit is left selected by the search, so a click replaces it and goes on to the
            // next. Without a selection the first click only searches.
            if (m_editor->textCursor().hasSelection())
                m_editor->textCursor().insertText(ReplaceEdit->text());
            FindNext(m_editor);
        });
        QPushButton* all = buttons->addButton(QStringLiteral("Replace all"), QDialogButtonBox::ActionRole);
        connect(all, &QPushButton::clicked, this, [this] {
            Remember();
            ReplaceAll(m_editor, ReplaceEdit->text());
        });
    }
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TWpFindDialog::Remember()
{
    SetLastSearch(FindEdit->text(), CaseBox->isChecked());
}

void TWpFindDialog::SetLastSearch(const QString& text, bool matchCase)
{
    RichTextSearch() = {text, matchCase};
}

bool TWpFindDialog::FindNext(QTextEdit* editor)
{
    const RichTextLastSearch& search = RichTextSearch();
    if (search.text.isEmpty())
        return false;
    // The search starts at the editor's cursor and doesn't wrap round at the end. A hit becomes
    // the selection, so the next call continues behind it.
    return editor->find(search.text, search.matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags());
}

bool TWpFindDialog::ReplaceAll(QTextEdit* editor, const QString& replacement)
{
    const RichTextLastSearch& search = RichTextSearch();
    if (search.text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = search.matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    QTextCursor cursor(editor->document());
    // The edit block covers the whole document, so the replacements made through the other cursors
    // are undone in one step.
    cursor.beginEditBlock();
    bool any = false;
    // Starts at the top of the document, wherever the caret is. After insertText the cursor stands
    // behind the new text, and the next search begins there; replacing "a" by "aa" in "aba"
    // therefore gives "aabaa" and ends, instead of finding its own insertions.
    for (QTextCursor found = editor->document()->find(search.text, 0, flags); !found.isNull();
         found = editor->document()->find(search.text, found, flags)) {
        found.insertText(replacement);
        any = true;
    }
    cursor.endEditBlock();
    return any;
}

TWpTabDialog::TWpTabDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WpTabDialog"));
    setWindowTitle(QStringLiteral("Tabs"));
    TabList = new QListWidget(this);
    PositionEdit = RichTextCmEdit(this, 50);
    KindBox = new QComboBox(this);
    for (const char* kind : kRichTextTabKinds)
        KindBox->addItem(QLatin1String(kind));
    auto* add = new QPushButton(QStringLiteral("Set"), this);
    auto* remove = new QPushButton(QStringLiteral("Clear"), this);
    // The box counts from 0 and stored kinds from 1, so "Centre" at index 2 is added as kind 3.
    // This relies on the box being filled in the order of the kind names.
    connect(add, &QPushButton::clicked, this,
            [this] { AddTab({RichTextCmToTwips(PositionEdit->value()), KindBox->currentIndex() + 1}); });
    // Deleting an item also takes it out of the list; with no current item this deletes null and
    // does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete TabList->currentItem(); });
    auto* row = new QHBoxLayout;
    row->addWidget(PositionEdit);
    row->addWidget(KindBox);
    row->addWidget(add);
    row->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabList);
    layout->addLayout(row);
    layout->addWidget(RichTextOkCancel(this));
}

void TWpTabDialog::AddTab(const TRichTextTab& tab)
{
    auto* item = new QListWidgetItem(
        QStringLiteral("%1 cm %2").arg(tab.Twips / kRichTextTwipsPerCm, 0, 'f', 2).arg(RichTextTabKindName(tab.Kind)));
    // The exact twips (x) and kind (y) ride along with the item, since the label is rounded: 1134
    // twips reads "2.00 cm". ExecuteWpTabDialog reads this point back and never parses the label.
    item->setData(Qt::UserRole, QPoint(tab.Twips, tab.Kind));
    TabList->addItem(item);
}

bool ExecuteWpTabDialog(QTextEdit* editor)
{
    TWpTabDialog dialog(editor);
    for (const TRichTextTab& tab : BlockTabs(editor->textCursor().blockFormat()))
        dialog.AddTab(tab);
    // The dialog works on its own list, so cancelling leaves the editor as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QVector<TRichTextTab> tabs;
    for (int i = 0; i < dialog.TabList->count(); ++i) {
        const QPoint point = dialog.TabList->item(i)->data(Qt::UserRole).toPoint();
        tabs.append({point.x(), point.y()});
    }
    SetRichTextTabs(editor, tabs);
    return true;
}

void SetRichTextTabs(QTextEdit* editor, const QVector<TRichTextTab>& tabs)
{
    // Must stay in the order of the stored kinds 1 to 4, because the kind less one is the index.
    static const QTextOption::TabType kinds[] = {QTextOption::LeftTab, QTextOption::RightTab, QTextOption::CenterTab,
                                                 QTextOption::DelimiterTab};
    QList<QTextOption::Tab> shown;
    // Fifteen twips make a pixel, so 1440 twips are shown at 96 pixels. A kind outside 1 to 4 is
    // clamped to stay inside the table.
    for (const TRichTextTab& tab : tabs)
        shown.append(QTextOption::Tab(tab.Twips / 15.0, kinds[qBound(1, tab.Kind, 4) - 1]));
    QTextCursor cursor = editor->textCursor();
    QTextBlockFormat format;
    // The tabs go in twice: as the stored twips and kinds that BlockTabs reads back, and as the
    // pixel positions by which Qt lays out the text.
    SetBlockTabs(format, tabs);
    format.setTabPositions(shown);
    // Merged, so that each paragraph keeps its style and the rest of its own settings.
    cursor.mergeBlockFormat(format);
    editor->setTextCursor(cursor);
}

QString RichTextTabKindName(int kind)
{
    // Out-of-range kinds take the nearest name: 0 gives "Left", 9 gives "Decimal".
    return QLatin1String(kRichTextTabKinds[qBound(1, kind, 4) - 1]);
}

#include "moc_RichTextDialogs.cpp"
