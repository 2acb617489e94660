/*
 * Supplies the default clipboard commands of the editing frames and the handling of their length
 * edits. The commands go to whichever widget has the focus. A length edit is guarded in three
 * steps: a key filter limits typing, a change handler turns an emptied edit into "0", and
 * ReadMeasureEdit parses the text when the frame is saved.
 */
#include "docgen/ui/IdBaseFrame.h"

#include "System/Base/LocaleValueTexts.h"
#include "docgen/RichTextSections.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Sends the clipboard command to the control with the focus, when it has one of that name.
void FrameFocusCommand(const char* slot)
{
    // The slot is looked up by name at run time; a focused widget without it is left unchanged.
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

// Keeps the normalising change from running the routine again.
bool g_frameMeasureNormalizing = false;

class FrameMeasureKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Moving, deleting and shortcuts are no typed characters.
        if (key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        if (key->key() == Qt::Key_Backspace)
            return false;
        // Returning true swallows the key. Pasted text does not pass through here, so
        // ReadMeasureEdit still has to parse.
        return !FilterMeasureKey(static_cast<QLineEdit*>(watched), key->text().at(0));
    }
};

} // namespace

TIdBaseFrame::TIdBaseFrame(QWidget* owner) : QWidget(owner)
{
}

void TIdBaseFrame::Delete()
{
    if (QWidget* focus = QApplication::focusWidget()) {
        // The control itself decides what Delete removes. The event carries no text, so the filter
        // of a length edit lets it through.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(focus, &press);
    }
}

void TIdBaseFrame::Cut()
{
    FrameFocusCommand("cut");
}

void TIdBaseFrame::Copy()
{
    FrameFocusCommand("copy");
}

void TIdBaseFrame::Paste()
{
    FrameFocusCommand("paste");
}

void TIdBaseFrame::PastePlainText()
{
    FrameFocusCommand("paste");
}

bool FilterMeasureKey(const QLineEdit* edit, QChar key)
{
    const QChar separator = vn::FormatSettings::Current().DecimalSeparator;
    // With a comma as separator, "1,5" takes no second comma, and a point is refused everywhere.
    if (key == separator)
        return !edit->text().contains(separator);
    return (key >= u'0' && key <= u'9') || key == QChar(8);
}

void NormalizeMeasureEdit(QLineEdit* edit)
{
    if (g_frameMeasureNormalizing)
        return;
    // The trimmed copy only decides whether the edit is empty; other text keeps its spaces.
    QString text = edit->text();
    while (!text.isEmpty() && (text.front().isSpace() || text.front() < QChar(32)))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back().isSpace() || text.back() < QChar(32)))
        text.chop(1);
    if (!text.isEmpty())
        return;
    g_frameMeasureNormalizing = true;
    edit->setText(QStringLiteral("0"));
    // Selected, so that the next digit replaces the zero: clearing "7" and typing 4 gives "4", not
    // "04".
    edit->selectAll();
    g_frameMeasureNormalizing = false;
}

void SetUpMeasureEdit(QLineEdit* edit, std::function<void()> changed)
{
    edit->setMaxLength(5);
    edit->installEventFilter(new FrameMeasureKeyFilter(edit));
    // Emptying the edit runs changed twice, once for the empty text and once for the "0" put in
    // its place.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, changed] {
        if (changed)
            changed();
        NormalizeMeasureEdit(edit);
    });
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { NormalizeMeasureEdit(edit); });
}

double ReadMeasureEdit(QLineEdit* edit, const QString& caption)
{
    double value = 0;
    if (TryStrToFloat(edit->text(), value))
        return value;
    edit->setFocus();
    edit->selectAll();
    QString field = caption;
    field.remove(u'&');
    throw EAbortSaveData(QStringLiteral("%1 \"%2\" is not a number.").arg(field, edit->text()), -1);
}

QString MeasureText(double centimetres)
{
    return FloatToStr(centimetres);
}

#include "moc_IdBaseFrame.cpp"
