/*
 * Wraps a plain text editor as a multi-line field of a page and connects it to the engine through
 * commands. Execute is the entry point: dcInit binds the link, fetches the value handle and fills
 * in state and text, and must come before commands that need the bridge. The editor's modified
 * flag carries the user's changes: Activate clears it, typing sets it, and Deactivate writes the
 * text back only if it is set. An event filter on the editor passes focus, Tab, mouse and drop
 * events on to the owner. Text from the engine goes through SetText, which leaves the flag as it
 * was.
 */
#include "Engines/DuzoModelManager/ui/MemoCtrl.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "System/Base/SimpleObjects.h"
#include "System/Base/ZolMessages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>

const vn::ClassInfo& TMemoCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TMemoCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        vn::ClassInfo c("TMemoCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckMemo, true);
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("FieldName", PropKind::String, &T::FieldName, &T::SetFieldName));
        c.Add(MakeProperty("ValueAddress", PropKind::Integer, &T::ValueAddress, &T::SetValueAddress)).WithDefault(0);
        c.Add(MakeProperty("EnabledAddress", PropKind::Integer, &T::EnabledAddress, &T::SetEnabledAddress)).WithDefault(0);
        c.Add(MakeProperty("VisibleAddress", PropKind::Integer, &T::VisibleAddress, &T::SetVisibleAddress)).WithDefault(0);
        c.Add(MakeProperty("VisibleLength", PropKind::Integer, &T::VisibleLength, &T::SetVisibleLength)).WithDefault(20);
        c.Add(MakeProperty("VisibleRowCount", PropKind::Integer, &T::VisibleRowCount, &T::SetVisibleRowCount))
            .WithDefault(5);
        c.Add(MakeProperty("Scrollable", PropKind::Boolean, &T::Scrollable, &T::SetScrollable)).WithDefault(1);
        c.Add(MakeProperty("MaxLength", PropKind::Integer, &T::MaxLength, &T::SetMaxLength)).WithDefault(0);
        c.Add(MakeProperty("ReadOnly", PropKind::Boolean, &T::ReadOnly, &T::SetReadOnly)).WithDefault(0);
        c.Add(MakeProperty("TextStyle", PropKind::Enumeration, &T::TextStyle, &T::SetTextStyle))
            .WithNames(TextStyleNames())
            .WithDefault(tsFieldNormal);
        c.Add(MakeProperty("LineSpacing", PropKind::Integer, &T::LineSpacing, &T::SetLineSpacing)).WithDefault(0);
        c.Add(MakeProperty("EnterOrder", PropKind::Int64, &T::EnterOrder, &T::SetEnterOrder));
        c.Add(MakeProperty("TabStop", PropKind::Boolean, &T::TabStop, &T::SetTabStop)).WithDefault(1);
        AddHintProperty<T>(c);
        AddExportProperties<T>(c);
        return c;
    }();
    return info;
}

TMemoCtrl::TMemoCtrl(QWidget* parent) : TPageControl(parent), m_flat(PageFlatLook())
{
    SetTag(ckMemo);
    // The editor must exist before SetTextStyle below, since the font change that follows reaches
    // changeEvent, which uses it.
    m_edit = new QPlainTextEdit(this);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setTabChangesFocus(false);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Both objects need the filter: keys and focus arrive at the editor itself, mouse presses and
    // drops at its viewport.
    m_edit->installEventFilter(this);
    m_edit->viewport()->installEventFilter(this);
    m_edit->viewport()->setAcceptDrops(true);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { KeepWithinMaxLength(); });
    SetTextStyle(tsFieldNormal);
    ApplyColors(true);
    // Comes last, so it overrides any size CalcSize worked out when the style font was set.
    resize(100, 80);
}

void TMemoCtrl::SetComponentName(const QString& name)
{
    // While loading, a name that is already set is kept, and only an empty one is filled in.
    if (!IsLoading() || objectName().isEmpty())
        TPageControl::SetComponentName(name);
}

QString TMemoCtrl::Text() const
{
    return m_edit->toPlainText();
}

void TMemoCtrl::SetText(const QString& text)
{
    // Setting equal text would still reset the caret and the undo history, so it is skipped.
    if (text == Text())
        return;
    // setPlainText clears the modified flag. It is put back so that a value from the engine
    // neither counts as an edit nor hides one the user has made.
    const bool modified = m_edit->document()->isModified();
    m_edit->setPlainText(text);
    m_edit->document()->setModified(modified);
}

void TMemoCtrl::SetVisibleLength(int v)
{
    // At least one character. Without scrolling, a positive limit is always rows times length: 5
    // rows of 20 give 100, and a length of 30 makes it 150. A limit of 0 means none and stays 0.
    m_visibleLength = qMax(1, v);
    if (!m_scrollable && m_maxLength > 0)
        m_maxLength = m_visibleRowCount * m_visibleLength;
    CalcSize();
}

void TMemoCtrl::SetVisibleRowCount(int v)
{
    m_visibleRowCount = qMax(1, v);
    if (!m_scrollable && m_maxLength > 0)
        m_maxLength = m_visibleRowCount * m_visibleLength;
    CalcSize();
}

void TMemoCtrl::SetScrollable(bool v)
{
    m_scrollable = v;
    // A scrolling memo drops its limit here; switching scrolling off later does not bring the old
    // one back.
    if (v)
        m_maxLength = 0;
    else if (m_maxLength > 0)
        m_maxLength = m_visibleRowCount * m_visibleLength;
    m_edit->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TMemoCtrl::SetReadOnly(bool v)
{
    m_readOnly = v;
    m_edit->setReadOnly(v);
}

void TMemoCtrl::SetTextStyle(int v)
{
    m_textStyle = v;
    setFont(ScaledStyleFont(v, 100));
}

void TMemoCtrl::CalcSize()
{
    // Sizes stored in the stream must survive loading, though the setters that call this run in
    // the meantime.
    if (IsLoading())
        return;
    const QFontMetrics metrics(font());
    // Width is counted in the letter M plus 4, height in text lines plus 6: 20 characters of 10
    // pixels and 5 lines of 16 give 204 by 86.
    resize(metrics.horizontalAdvance(QString(m_visibleLength, u'M')) + 4, metrics.height() * m_visibleRowCount + 6);
}

void TMemoCtrl::Loaded()
{
    TPageControl::Loaded();
    // Remembered so that dcSetIdentMode can put the design hint back after showing the identifier.
    m_designHint = Hint();
    // The length rule of a memo that does not scroll holds whatever order the stream set them in.
    if (!m_scrollable && m_maxLength > 0)
        m_maxLength = m_visibleRowCount * m_visibleLength;
}

void TMemoCtrl::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    // The text always comes from the engine and is never stored.
    WriteSruProperty(out, m_sru);
}

bool TMemoCtrl::ReadDefinedProperty(const QString& name, const vn::StreamValue& value)
{
    // True means the property was consumed, so old text entries count as handled and any other
    // unknown name is reported with false.
    if (ReadSruProperty("TMemoCtrl", name, value, m_sru))
        return true;
    // A stored text or list of lines is read and dropped.
    return name.compare(u"Text", Qt::CaseInsensitive) == 0 || name.startsWith(u"Lines", Qt::CaseInsensitive);
}

void TMemoCtrl::Assign(const TMemoCtrl& source)
{
    CopyControlBounds(*this, source);
    m_longIdent = source.m_longIdent;
    SetScrollable(source.m_scrollable);
    SetTextStyle(source.m_textStyle);
    m_visibleLength = source.m_visibleLength;
    m_visibleRowCount = source.m_visibleRowCount;
    // Must follow SetScrollable, which may clear or recompute the limit; the source's own value
    // has the last word.
    m_maxLength = source.m_maxLength;
    SetReadOnly(source.m_readOnly);
    SetEnabled(source.Enabled());
    m_template = source.m_template;
    m_qqField = source.m_qqField;
    m_lift = source.m_lift;
    m_qExport = source.m_qExport;
    m_fshHint = source.m_fshHint;
    m_lineSpacing = source.m_lineSpacing;
    m_enterOrder = source.m_enterOrder;
    m_fieldName = source.m_fieldName;
    m_tabStop = source.m_tabStop;
    SetVisible(source.Visible());
}

// Runs on every text change. Removing the surplus changes the text and calls this again, but by
// then the length fits and the inner call returns at once.
void TMemoCtrl::KeepWithinMaxLength()
{
    if (m_maxLength <= 0 || Text().size() <= m_maxLength)
        return;
    QTextCursor cursor = m_edit->textCursor();
    // With a limit of 10, 13 characters and the caret at 8, three are too many and those from 5 to
    // 8 go. With the caret at 0, as after setPlainText, too few stand before it, so 10 to 13 at
    // the end go instead.
    const int over = int(Text().size()) - m_maxLength;
    // What was typed last goes: the characters before the caret, or the end of a text set whole.
    int end = cursor.position();
    if (end < over)
        end = int(Text().size());
    cursor.setPosition(end - over);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_edit->setTextCursor(cursor);
}

void TMemoCtrl::ApplyColors(bool enabled)
{
    const TVifBaseColorMap& map = PageColors();
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, ToQColor(enabled ? map.FieldColor : map.DisabledFieldColor));
    m_edit->setPalette(palette);
    update();
}

void TMemoCtrl::resizeEvent(QResizeEvent* event)
{
    // One pixel is left free on each side, or the editor would cover the frame that PaintControl
    // draws.
    m_edit->setGeometry(rect().adjusted(1, 1, -1, -1));
    TPageControl::resizeEvent(event);
}

void TMemoCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The editor gets the font as well, so that its text matches the metrics CalcSize measures
        // with.
        m_edit->setFont(font());
        CalcSize();
    }
    TPageControl::changeEvent(event);
}

void TMemoCtrl::PaintControl(QPainter& painter)
{
    // The flat frame in the border colour, in the focus colour while the memo is the current field;
    // without the flat look the standard sunken border.
    if (m_flat) {
        const TVifBaseColorMap& map = PageColors();
        painter.setPen(ToQColor(m_active ? map.FocusedFieldColor : map.FrameColor));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines at x + width and y + height, so the
        // rectangle is made one smaller to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
        DrawSunkenFrame(painter, rect(), true, clBtnFace, false);
    }
}

// ---- commands ----

void TMemoCtrl::UpdateState()
{
    // The result of ApplyControlState picks the background: the normal field colour or the
    // disabled one.
    ApplyColors(m_link.ApplyControlState(*this, this, m_enabledAddress, m_visibleAddress, m_tabStop, m_enterOrder));
}

int TMemoCtrl::Redraw(TObject* param)
{
    int fieldNo = 0;
    const TBinParamObj* value = nullptr;
    // A parameter that cannot be read as a notification is ignored; value is used only after this
    // has succeeded.
    if (!ReadNotification(param, fieldNo, value))
        return 0;
    if (fieldNo == m_valueAddress) {
        SetText(value->Value.Text);
        return 1;
    }
    if (fieldNo == m_enabledAddress || fieldNo == m_visibleAddress) {
        UpdateState();
        return 1;
    }
    return 0;
}

int TMemoCtrl::Activate(TObject* param)
{
    // setFocus raises FocusIn while m_active is still false. This flag keeps the event filter from
    // asking the owner for the focus that is just being given.
    m_activating = true;
    m_edit->setFocus(Qt::OtherFocusReason);
    m_link.SetCurrentCell(m_valueAddress, GetFieldNo(), 0, -1);
    m_active = true;
    // Only edits made from here on count as the user's; Deactivate relies on it.
    m_edit->document()->setModified(false);
    if (auto* activate = dynamic_cast<TActivateControlParam*>(param))
        activate->Control = this;
    m_activating = false;
    update();
    return 0;
}

void TMemoCtrl::Deactivate()
{
    if (m_edit->document()->isModified()) {
        // Cleared before the bridge is called, so dcIsEditing already answers 0 if it is asked
        // during those calls.
        m_edit->document()->setModified(false);
        if (m_link.Bridge) {
            // The value is stored first and the change announced second, so whoever reacts to
            // FieldChanged finds the new text.
            m_link.Bridge->SetString(m_handle.get(), Text());
            m_link.Bridge->FieldChanged(GetFieldNo());
        }
    }
    m_active = false;
    update();
}

int TMemoCtrl::Execute(quint8 command, TObject* param)
{
    switch (command) {
    case dcIsEditing: return m_active && m_edit->document()->isModified() ? 1 : 0;
    case dcRedraw: return Redraw(param);
    case dcRefreshValue:
        if (m_link.Bridge)
            SetText(m_link.Bridge->GetStringValue(m_handle.get()));
        return 0;
    case dcSetFieldVisible:
    case dcSetFieldEnabled: UpdateState(); return 0;
    case dcSetIdentMode:
        // The parameter must be a TBooleanObject; the cast is unchecked, as are those of dcGetHint
        // and dcGetSruNo.
        SetHint(static_cast<TBooleanObject*>(param)->Value ? IdentText(m_fieldName, m_valueAddress) : m_designHint);
        return 0;
    case dcShowFieldNote:
        if (m_link.IsEngine())
            ShowMsg(TZOLMessageKind::Information, 3504, QStringLiteral("You can not make a field note for a memo field."));
        return 0;
    case dcActivateControl: return Activate(param);
    case dcDeactivateControl: Deactivate(); return 0;
    case dcInit:
        // The order matters: the handle comes from the bound link, and refreshing the value needs
        // both link and handle.
        m_link.Bind(param);
        m_handle = m_link.Handle(m_valueAddress);
        CalcSize();
        // The page kind can only add the read-only state: a memo designed read-only stays so on
        // every page, and others become so when the kind is not 0.
        if (!m_readOnly && m_link.Bridge)
            SetReadOnly(m_link.Bridge->GetPageKind() != 0);
        UpdateState();
        Execute(dcRefreshValue, nullptr);
        setCursor(Qt::ArrowCursor);
        return 0;
    case dcGetHint: static_cast<TStringObject*>(param)->Value = m_fshHint; return 0;
    case dcGetSruNo: static_cast<TIntegerObject*>(param)->Value = m_sru.SruNo; return 0;
    case dcDeleteKey:
    case dcInsertKey: {
        // Sent to the editor as a real key press, so it passes the event filter and edits the text
        // just as typing would.
        QKeyEvent key(QEvent::KeyPress, command == dcDeleteKey ? Qt::Key_Delete : Qt::Key_Insert, Qt::NoModifier);
        QApplication::sendEvent(m_edit, &key);
        return 0;
    }
    case dcQueryEnabled: return Enabled() ? 1 : 0;
    default: return 0;
    }
}

// ---- keys, mouse and drops ----

bool TMemoCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The owner hears of the editor's own events, not the viewport's, which would otherwise be
    // reported too.
    if (watched == m_edit)
        NotifyOwnerOfEvent(m_link.Owner, m_edit, event);
    switch (event->type()) {
    case QEvent::KeyPress: return watched == m_edit && HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress: return HandleMouse(static_cast<QMouseEvent*>(event));
    case QEvent::Drop: return HandleDrop(static_cast<QDropEvent*>(event));
    case QEvent::FocusIn:
        // Focus that arrives by itself, for example by a click, must be asked for from the owner;
        // focus given by Activate must not.
        if (watched == m_edit && !m_active && !m_activating)
            m_link.AskForFocus(this, GetFieldNo());
        return false;
    case QEvent::FocusOut:
        if (watched == m_edit && m_active && m_link.Owner) {
            TFocusWindowObject moved(QApplication::focusWidget());
            m_link.Owner->Notify(ocFocusMovedTo, &moved);
        }
        return false;
    default: return false;
    }
}

bool TMemoCtrl::HandleKey(QKeyEvent* key)
{
    // Tab moves between the fields of the page and is never typed into the text.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab)
        return false;
    // With Ctrl or Alt, or without an owner, Tab is still swallowed but moves nowhere.
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && m_link.Owner) {
        // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier; both go back.
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        QueueOwnerCommand(m_link.Owner, ocNavigateField,
                          std::make_unique<TNavigateParam>(quint16(GetFieldNo()), back ? nkShiftTab : nkTab));
    }
    return true;
}

bool TMemoCtrl::HandleMouse(QMouseEvent* mouse)
{
    if (!m_active)
        m_link.AskForFocus(this, GetFieldNo());
    if (mouse->button() == Qt::RightButton && m_link.Bridge)
        m_link.Bridge->FieldContextMenu(GetFieldNo());
    // False lets the editor handle the press as well, so the caret still moves to the click.
    return false;
}

bool TMemoCtrl::HandleDrop(QDropEvent* drop)
{
    // True on every path keeps the editor from inserting the dropped text itself.
    if (!drop->mimeData()->hasText() || !m_link.Owner)
        return true;
    TAskForFocusParam ask(this, GetFieldNo());
    if (m_link.Owner->Notify(ocAskForFocus, &ask) != 0) {
        // Dropped text is added at the end, wherever it was let go, and only if the owner answered
        // the request with something other than 0.
        m_edit->moveCursor(QTextCursor::End);
        m_edit->insertPlainText(drop->mimeData()->text());
        m_link.Owner->Notify(ocAskForFocus, &ask);
    }
    drop->acceptProposedAction();
    return true;
}

// ---- painting into the printout ----

void TMemoCtrl::PaintInto(QPainter& painter, int mode)
{
    switch (mode) {
    // DrawChildren alone renders the editor without the widget's window background.
    case pmWindow: render(&painter, QPoint(), QRegion(), QWidget::DrawChildren); break;
    case pmLayout: PaintControlOutline(painter, rect(), m_fieldName, font(), Qt::black, Qt::SolidLine); break;
    case pmPrint: PrintLines(painter); break;
    default: break;
    }
}

void TMemoCtrl::PrintLines(QPainter& painter)
{
    const QStringList lines = Text().split(u'\n');
    // Starts from 0 for each printout, so growth from an earlier one is not carried over.
    m_printGrowth = 0;
    if (lines.size() > m_visibleRowCount) {
        const int before = height();
        // Enlarges the control itself through CalcSize. With lines of 16 pixels, going from 5 rows
        // to 8 raises the height from 86 to 134, a growth of 48.
        SetVisibleRowCount(int(lines.size()));
        m_printGrowth = height() - before;
    }
    const QFontMetrics metrics(font());
    const int step = metrics.height() + metrics.leading();
    painter.save();
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    // drawText at a point expects the baseline, hence the ascent: with an ascent of 12 and a step
    // of 16, the lines stand at 14, 30 and 46.
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(2, 2 + i * step + metrics.ascent()), lines[i]);
    painter.restore();
    // Uses rect() after any growth, so the frame encloses the enlarged control.
    FrameControl(painter, rect());
}

#include "moc_MemoCtrl.cpp"
