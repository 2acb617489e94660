/*
 * Lets field objects live in a rich text editor as single characters, drawn by a layout handler
 * that the constructor registers, and moves such text through load, save and the clipboard. Copy
 * and cut first test that the selection cuts no section in half, then Qt calls back for the
 * clipboard data, which is written as a stream of paragraphs and runs. Paste reads that stream in
 * the same order and gives section markers new pair ids. The free functions at the end build
 * toolbar controls that look up their editor each time they are used.
 */
#include "docgen/ui/DgdRichText.h"

#include "docgen/RichTextFormat.h"
#include "docgen/RichTextSections.h"
#include "framework/TvBasic.h"

#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QFontComboBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMap>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>

using namespace vn::richtext;

namespace {

constexpr int kRichTextIncompleteCopyMessage = 3002;
// The default tab distance, 2 cm, in twips; the screen shows 15 twips a pixel.
constexpr double kRichTextDefaultTabTwips = 1133;
const QColor kRichTextObjectBackground(0xC0, 0xC0, 0xC0);

// Attributes the run's own format leaves unset are filled in from the document's default font.
// Measuring and painting both come through here, so the width reserved for an object fits the text
// drawn in it.
QFont RichTextObjectFont(QTextDocument* document, const QTextFormat& format)
{
    QFont font = format.toCharFormat().font();
    return font.resolve(document->defaultFont());
}

// The selection as blocks of (text, format) runs, each block with its own format.
QByteArray RichTextSelectionBytes(const QTextCursor& cursor)
{
    // The stream holds, for each paragraph, its block format, a run count, then that many text and
    // format pairs. insertFromMimeData reads exactly this order, so the two must change together.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument* document = cursor.document();
    // The test is <= so that a selection ending right at the start of a paragraph still writes
    // that paragraph, with no runs. Pasting then makes the paragraph break that was selected.
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        out << block.blockFormat();
        QList<QPair<QString, QTextCharFormat>> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the fragment to the selection. With "Hello" at 0 and a selection from 2 to 8,
            // from is 2 and to is 5, so mid(2, 3) gives "llo"; the next paragraph, at 6, gives its
            // first two characters.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                runs.append({fragment.text().mid(from - fragment.position(), to - from), fragment.charFormat()});
        }
        // The count has to come before the runs, which is why they are gathered in a list first.
        out << qint32(runs.size());
        for (const auto& [text, format] : runs)
            out << text << static_cast<const QTextFormat&>(format);
        if (block.position() + block.length() > end)
            break;
    }
    return bytes;
}

} // namespace

void* TRichTextObjectHandler::qt_metacast(const char* name)
{
    // The cast matters: the interface is the second base, so its address differs from that of the
    // QObject, and a void pointer carries no type to correct it later.
    if (name && qstrcmp(name, qobject_interface_iid<QTextObjectInterface*>()) == 0)
        return static_cast<QTextObjectInterface*>(this);
    return QObject::qt_metacast(name);
}

QSizeF TRichTextObjectHandler::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    // As tall as the ascent: the layout puts an object on the baseline, so its text lines up with
    // the characters around it; the descent is painted below.
    const QFontMetricsF metrics(RichTextObjectFont(document, format));
    return {metrics.horizontalAdvance(format.stringProperty(kFieldDisplay)), metrics.ascent()};
}

void TRichTextObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                        const QTextFormat& format)
{
    const QFont font = RichTextObjectFont(document, format);
    const QFontMetricsF metrics(font);
    painter->save();
    // The rectangle is only as high as the ascent, so the descent is added for the background.
    // With ascent 12 and descent 3 the fill is 15 high, while the text's baseline stays at
    // rect.bottom(), 12 below the top.
    painter->fillRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height() + metrics.descent()),
                      kRichTextObjectBackground);
    painter->setPen(Qt::black);
    painter->setFont(font);
    painter->drawText(QPointF(rect.left(), rect.bottom()), format.stringProperty(kFieldDisplay));
    painter->restore();
}

TDGDRichText::TDGDRichText(QWidget* parent) : QTextEdit(parent)
{
    // The editor owns the handler as its child. The registration belongs to the layout of the
    // present document, so another document set on this editor would need its own.
    auto* handler = new TRichTextObjectHandler(this);
    document()->documentLayout()->registerHandler(kFieldObjectType, handler);
    // 1133 / 15 gives about 75.5 pixels.
    setTabStopDistance(kRichTextDefaultTabTwips / 15);
    setAcceptRichText(true);
}

void TDGDRichText::LoadFromDGD(const TTextReader::TLoadParam& params)
{
    // Without a style list the styles already held stay as they are, while the format list below
    // is always replaced, also by null. That pointer is only borrowed, so the list must outlive
    // its use here.
    if (params.StyleList)
        CopyXMLStylesToWPStyles(m_wpStyles, *params.StyleList);
    m_formatList = params.FormatList;
    LoadRichTextFromDgd(*document(), params);
    // Loading fills the existing document, so its undo steps are dropped; otherwise undo could
    // bring back the text from before the load. The changed flag is cleared last, after everything
    // that could set it.
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

void TDGDRichText::SaveToDGD(const TTextWriter::TSaveParam& params)
{
    try {
        SaveRichTextToDgd(*document(), params);
    } catch (const EAbortSaveData& error) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(error.Position());
        setTextCursor(cursor);
        // Passes the same exception on to the caller and so skips the line that clears the changed
        // flag.
        throw;
    }
    document()->setModified(false);
}

bool TDGDRichText::SelectionSectionsComplete() const
{
    const QTextCursor cursor = textCursor();
    return RichTextSelectionSectionsComplete(*document(), cursor.selectionStart(), cursor.selectionEnd());
}

bool TDGDRichText::CheckBeforeCopy()
{
    if (SelectionSectionsComplete())
        return true;
    TvShowMsg(QStringLiteral("I3002"), kRichTextIncompleteCopyMessage);
    return false;
}

void TDGDRichText::CopyToClipboard()
{
    if (CheckBeforeCopy())
        copy();
}

void TDGDRichText::CutToClipboard()
{
    // A refused cut keeps the selected text, so no marker is left without its partner.
    if (CheckBeforeCopy())
        cut();
}

void TDGDRichText::keyPressEvent(QKeyEvent* event)
{
    // The shortcuts are caught here because QTextEdit would otherwise run its own copy and cut,
    // without the completeness test and its message. A cut in a read-only editor is swallowed and
    // does nothing.
    if (event == QKeySequence::Copy) {
        CopyToClipboard();
        return;
    }
    if (event == QKeySequence::Cut) {
        if (!isReadOnly())
            CutToClipboard();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// QTextEdit calls this for copying and for dragging, and the caller takes over the object. The
// sections are tested again because a drag does not pass through CheckBeforeCopy; an incomplete
// selection gives data with no formats in it.
QMimeData* TDGDRichText::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    if (!SelectionSectionsComplete())
        return data;
    const QTextCursor cursor = textCursor();
    data->setData(QLatin1String(kMimeType), RichTextSelectionBytes(cursor));
    QString plain = cursor.selectedText();
    // Other programs get the characters only: objects drop out and paragraph separators become
    // line feeds, so "Dear", an object and a comma arrive as "Dear,".
    plain.remove(QChar::ObjectReplacementCharacter).replace(QChar::ParagraphSeparator, u'\n');
    data->setText(plain);
    return data;
}

bool TDGDRichText::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(QLatin1String(kMimeType)) || source->hasText();
}

void TDGDRichText::insertFromMimeData(const QMimeData* source)
{
    QTextCursor cursor = textCursor();
    // Our own format is looked for first, since a copy from this editor carries plain text as
    // well.
    if (!source->hasFormat(QLatin1String(kMimeType))) {
        // Text from elsewhere comes in as plain characters in the current attributes.
        cursor.insertText(source->text());
        return;
    }
    QDataStream in(source->data(QLatin1String(kMimeType)));
    // Pasted sections get pair ids of their own, so a section pasted twice makes two sections.
    QMap<int, int> pairIds;
    // Ids count up from this one start value, and the map gives both markers of a section the same
    // new id. Copied ids 4, 4, 7, 7 with a start of 10 become 10, 10, 11, 11.
    int nextPairId = NewSectionPairId(*document());
    // Makes the whole paste a single undo step.
    cursor.beginEditBlock();
    bool first = true;
    while (!in.atEnd()) {
        QTextFormat blockFormat;
        qint32 count = 0;
        in >> blockFormat >> count;
        // A stream that ends early or holds a negative count stops the paste; what was inserted
        // before stays.
        if (in.status() != QDataStream::Ok || count < 0)
            break;
        // The first paragraph's runs join the paragraph at the caret, so its block format is read
        // but not applied. Each later one opens a new block with its own format.
        if (!first)
            cursor.insertBlock(blockFormat.toBlockFormat());
        first = false;
        for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString text;
            QTextFormat format;
            in >> text >> format;
            QTextCharFormat charFormat = format.toCharFormat();
            if (charFormat.hasProperty(kSectionPairId)) {
                const int old = charFormat.intProperty(kSectionPairId);
                if (!pairIds.contains(old))
                    pairIds.insert(old, nextPairId++);
                charFormat.setProperty(kSectionPairId, pairIds.value(old));
            }
            cursor.insertText(text, charFormat);
        }
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void AddRichTextFormatActions(QToolBar* bar, QObject* context, const std::function<TDGDRichText*()>& editorOf,
                              const std::vector<std::pair<const char*, Qt::Alignment>>& alignments)
{
    // The inner lambda copies the getter and the setter because it runs long after this function
    // has returned. The context object ends the connection when it is destroyed.
    const auto charAction = [bar, context, editorOf](const QString& caption,
                                                     std::function<void(QTextCharFormat&, bool)> apply) {
        QAction* action = bar->addAction(caption);
        action->setCheckable(true);
        QObject::connect(action, &QAction::triggered, context, [editorOf, apply](bool on) {
            if (TDGDRichText* editor = editorOf()) {
                // An empty format with one attribute set is merged, so the other attributes of the
                // selection stay. Switching off must therefore set a value too, such as Normal
                // weight for "B".
                QTextCharFormat format;
                apply(format, on);
                editor->mergeCurrentCharFormat(format);
            }
        });
    };
    charAction(QStringLiteral("B"), [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    charAction(QStringLiteral("I"), [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    charAction(QStringLiteral("U"), [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    bar->addSeparator();
    for (const auto& [caption, alignment] : alignments) {
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const Qt::Alignment align = alignment;
        QObject::connect(bar->addAction(QLatin1String(caption)), &QAction::triggered, context, [editorOf, align] {
            if (TDGDRichText* editor = editorOf())
                editor->setAlignment(align);
        });
    }
}

TRichTextFontBoxes AddRichTextFontBoxes(QToolBar* bar, QObject* context, const std::function<TDGDRichText*()>& editorOf)
{
    TRichTextFontBoxes boxes;
    boxes.Name = new QFontComboBox(bar);
    boxes.Name->setObjectName(QStringLiteral("FontNameBox"));
    boxes.Name->setToolTip(QStringLiteral("Font"));
    bar->addWidget(boxes.Name);
    boxes.Size = new QComboBox(bar);
    boxes.Size->setObjectName(QStringLiteral("FontSizeBox"));
    boxes.Size->setToolTip(QStringLiteral("Font size"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        boxes.Size->addItem(QString::number(size));
    bar->addWidget(boxes.Size);
    // textActivated comes only from a choice by the user, not from setCurrentIndex, so showing the
    // font at the cursor does not format the text. The focus then goes back to the editor for
    // typing.
    QObject::connect(boxes.Name, &QComboBox::textActivated, context, [editorOf](const QString& family) {
        if (TDGDRichText* editor = editorOf()) {
            QTextCharFormat format;
            format.setFontFamilies({family});
            editor->mergeCurrentCharFormat(format);
            editor->setFocus();
        }
    });
    QObject::connect(boxes.Size, &QComboBox::textActivated, context, [editorOf](const QString& size) {
        TDGDRichText* editor = editorOf();
        if (!editor || size.toInt() <= 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size.toInt());
        editor->mergeCurrentCharFormat(format);
        editor->setFocus();
    });
    return boxes;
}

void ShowRichTextFont(const TRichTextFontBoxes& boxes, const QTextCharFormat& format)
{
    // Keeps listeners on the lists from taking this update for a choice.
    const QSignalBlocker nameBlock(boxes.Name);
    const QSignalBlocker sizeBlock(boxes.Size);
    const QFont font = format.font();
    boxes.Name->setCurrentIndex(boxes.Name->findText(font.family()));
    // A size missing from the list, such as 13, and a font without a point size both give index
    // -1, which leaves the list without a current entry.
    boxes.Size->setCurrentIndex(font.pointSize() > 0 ? boxes.Size->findText(QString::number(font.pointSize())) : -1);
}

#include "moc_DgdRichText.cpp"
