/*
 * Runs the one diagnostic window, which gathers log lines on several tabs and shows the engine's
 * data as a tree. While it exists it is the log sink, listens to external function calls and keeps
 * exception stack tracking on; its destructor undoes this. The tree is rebuilt by BuildOutline,
 * AddNodes and ItemText when the metadata tab is entered, its inner tab changes or Refresh is
 * pressed, and the values view fills the memo of undefined attributes on the way.
 * CreateDebugWindow has to run before the other free functions find a window.
 */
#include "Engines/DuzoModelManager/ui/DebugWindowForm.h"

#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolFormatting.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/ui/ScreenCursor.h"
#include "platform/ExceptionStack.h"
#include "platform/FormatSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

using namespace vn::duzo;

namespace {

std::unique_ptr<TDebugWindowForm>& DebugWindowInstance()
{
    // Made empty on first use. The window lives until FreeDebugWindow resets the pointer, or until
    // the static objects are destroyed at program exit.
    static std::unique_ptr<TDebugWindowForm> window;
    return window;
}

// The numbers are compared with the index of the inner tab bar, so they must follow the order in
// which BuildMonitorSheet adds its tabs.
enum MonitorTab { kValuesTab = 0, kTypesTab = 1, kAddressTab = 2 };

QPlainTextEdit* NewMemo(bool readOnly = false)
{
    // Created without a parent; the memo gets its owner when Sheet puts it into a layout.
    auto* memo = new QPlainTextEdit;
    memo->setReadOnly(readOnly);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

QWidget* Sheet(const QString& name, std::initializer_list<QWidget*> widgets)
{
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    // The layout belongs to the sheet and makes the added widgets children of the sheet, so
    // deleting the sheet deletes them all.
    auto* layout = new QVBoxLayout(sheet);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return sheet;
}

QPushButton* Button(const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

// The password switch "/P" ("/PE..." is the period, unless no other "/P" is given, when it is the
// password after all) and the user switches "/USR" and "/U".
bool IsSecretParameter(const QString& upper, bool realPasswordGiven)
{
    // This prefix covers "/USR" as well, so one test serves both user switches.
    if (upper.startsWith(QLatin1String("/U")))
        return true;
    if (!upper.startsWith(QLatin1String("/P")))
        return false;
    // With "/Pabc" also on the command line "/PE2024" is no secret; when it is the sole "/P"
    // switch it is.
    return !upper.startsWith(QLatin1String("/PE")) || !realPasswordGiven;
}

QString SwitchOf(const QString& upper)
{
    // "/USR" must be tried before "/U": otherwise "/USRBOB" would yield "/U", and the shown prefix
    // would be cut short.
    for (const char* name : {"/USR", "/U", "/P"})
        if (upper.startsWith(QLatin1String(name)))
            return QLatin1String(name);
    return QString();
}

} // namespace

TDebugWindowForm::TDebugWindowForm(int flags, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      m_flags(flags)
{
    setObjectName(QStringLiteral("DebugWindowForm"));
    setWindowTitle(QStringLiteral("Debug window"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);
    resize(485, 430);
    BuildSheets();
    // The sheets exist whatever the flags say, and a missing flag just hides the tab. Code that
    // writes to their memos therefore needs no null test.
    m_pageControl->setTabVisible(m_pageControl->indexOf(m_monitorSheet), flags & dwfMetadata);
    m_pageControl->setTabVisible(m_pageControl->indexOf(m_netInfoSheet), flags & dwfNetInfo);
    m_pageControl->setTabVisible(m_pageControl->indexOf(m_macroSheet), flags & dwfMacro);
    m_pageControl->setCurrentWidget(m_messagesSheet);
    // Called by hand because the signal is connected on the next line. That order also keeps the
    // first tab switch from building the tree during construction.
    SheetChanged();
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TDebugWindowForm::SheetChanged);
    vn::SetExceptionStackTracking(true);
    RegisterExternalCallLog();
    SetDebugWindowLogSink(this);
    // The command line is logged in debug mode alone, and goes through ParameterLines so that
    // secret switches are masked first.
    if (GetZOLGlobal().InstallationData().IsDebugMode()) {
        for (const QString& line : ParameterLines(QCoreApplication::arguments()))
            AddMessageLine(line);
    }
}

TDebugWindowForm::~TDebugWindowForm()
{
    // The sink is cleared only when it is still this window, so one set later by other code is
    // kept.
    if (DebugWindowLogSink() == this)
        SetDebugWindowLogSink(nullptr);
    TDuzoExternalFunctionManager& functions = GetDuzoExternalFunctionManager();
    // The callbacks capture this window, so they have to go before it does; a later external call
    // would otherwise use a destroyed object.
    functions.OnBeforeCall = nullptr;
    functions.OnAfterCall = nullptr;
    vn::SetExceptionStackTracking(false);
}

void TDebugWindowForm::BuildSheets()
{
    m_pageControl = new QTabWidget;
    m_pageControl->setObjectName(QStringLiteral("PageControl"));
    m_pageControl->setUsesScrollButtons(false); // several rows of tabs, as a multi-line page control
    m_monitorSheet = BuildMonitorSheet();
    m_memo = NewMemo();
    m_conversionLogCheckBox = new QCheckBox(QStringLiteral("Include DC conversion messages"));
    m_messagesSheet = Sheet(QStringLiteral("MessagesTabSheet"), {m_memo, m_conversionLogCheckBox});
    m_netMemo = NewMemo();
    m_netInfoSheet = Sheet(QStringLiteral("NetInfoTabSheet"), {m_netMemo});
    auto* record = new QCheckBox(QStringLiteral("&Record"));
    auto* play = Button(QStringLiteral("PlayMacroButton"), QStringLiteral("&Play"));
    auto* open = Button(QStringLiteral("OpenButton"), QStringLiteral("&Open macro"));
    auto* save = Button(QStringLiteral("SaveButton"), QStringLiteral("S&ave macro"));
    m_macroMemo = NewMemo();
    m_macroSheet = Sheet(QStringLiteral("DcMacroTabSheet"), {record, play, open, save, m_macroMemo});
    // clicked comes from the user alone: setChecked(false) does not emit it, so the box springs
    // back without calling this handler again.
    connect(record, &QCheckBox::clicked, this, [this, record] {
        record->setChecked(false);
        MacroRemoved();
    });
    for (QPushButton* button : {play, open, save})
        connect(button, &QPushButton::clicked, this, &TDebugWindowForm::MacroRemoved);
    auto* undefinedLabel =
        new QLabel(QStringLiteral("This memo will be filled with UNDEFINED attributes when the metadata outline is build"));
    undefinedLabel->setWordWrap(true);
    m_undefMemo = NewMemo(true);
    m_undefinedSheet = Sheet(QStringLiteral("UndefinedTabSheet"), {undefinedLabel, m_undefMemo});
    m_stackListSheet = BuildStackListSheet();
    m_externalCallLogCheckBox = new QCheckBox(QStringLiteral("Activate log"));
    m_extFuncMemo = NewMemo();
    m_extFuncSheet = Sheet(QStringLiteral("DuzoExtFuncTabSheet"), {m_externalCallLogCheckBox, m_extFuncMemo});
    // addTab hands the sheet over to the tab widget. The order here is the order on screen, and
    // the first tab added becomes the current one.
    m_pageControl->addTab(m_monitorSheet, QStringLiteral("DC Engine Metadata"));
    m_pageControl->addTab(m_messagesSheet, QStringLiteral("Messages"));
    m_pageControl->addTab(m_netInfoSheet, QStringLiteral("Netinfo"));
    m_pageControl->addTab(m_macroSheet, QStringLiteral("DC Macro"));
    m_pageControl->addTab(m_undefinedSheet, QStringLiteral("Undefined attributes"));
    m_pageControl->addTab(m_stackListSheet, QStringLiteral("Exception Stack List"));
    m_pageControl->addTab(m_extFuncSheet, QStringLiteral("DC External calls"));

    m_textfileExportButton = Button(QStringLiteral("TextfileExportButton"), QStringLiteral("&Save as text"));
    m_textfileExportButton->setEnabled(false);
    m_refreshButton = Button(QStringLiteral("RefreshButton"), QStringLiteral("&Refresh"));
    m_clearButton = Button(QStringLiteral("ClearButton"), QStringLiteral("&Clear"));
    m_hideButton = Button(QStringLiteral("HideButton"), QStringLiteral("&Hide"));
    connect(m_textfileExportButton, &QPushButton::clicked, this, &TDebugWindowForm::SaveAsText);
    connect(m_refreshButton, &QPushButton::clicked, this, [this] {
        // BuildOutline clears this memo just for the Values tab, while Refresh empties it
        // whichever inner tab is chosen.
        m_undefMemo->clear();
        BuildOutline();
    });
    connect(m_clearButton, &QPushButton::clicked, this, &TDebugWindowForm::ClearActiveMemo);
    connect(m_hideButton, &QPushButton::clicked, this, &QWidget::hide);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_textfileExportButton, m_refreshButton, m_clearButton})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_hideButton);
    // Installs itself on the window, which thereby becomes the parent of the tab widget and of the
    // buttons in the nested row.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pageControl);
    layout->addLayout(buttons);
}

QWidget* TDebugWindowForm::BuildMonitorSheet()
{
    m_outline = new QTreeWidget;
    m_outline->setObjectName(QStringLiteral("Outline"));
    m_outline->setHeaderHidden(true);
    m_monitorTabSet = new QTabBar;
    m_monitorTabSet->setObjectName(QStringLiteral("DcMonitorTabSet"));
    m_monitorTabSet->setShape(QTabBar::RoundedSouth);
    for (const char* tab : {"Values", "Types", "Address"})
        m_monitorTabSet->addTab(QLatin1String(tab));
    // Connected after the tabs are added: the first addTab emits currentChanged, and BuildOutline
    // would then use m_undefMemo, which BuildSheets creates later.
    connect(m_monitorTabSet, &QTabBar::currentChanged, this, &TDebugWindowForm::BuildOutline);
    return Sheet(QStringLiteral("DcMonitorTabSheet"), {m_outline, m_monitorTabSet});
}

QWidget* TDebugWindowForm::BuildStackListSheet()
{
    auto* label =
        new QLabel(QStringLiteral("This page can be used to fetch the stacklist from the most recent exception in the system."));
    label->setWordWrap(true);
    m_includeModuleName = new QCheckBox(QStringLiteral("IncludeModuleName"));
    m_includeAddressOffset = new QCheckBox(QStringLiteral("IncludeAddressOffset"));
    m_includeStartProcLineOffset = new QCheckBox(QStringLiteral("IncludeStartProcLineOffset"));
    // The three boxes are read when Fetch is pressed, so changing one does not alter a list
    // already shown.
    for (QCheckBox* box : {m_includeModuleName, m_includeAddressOffset, m_includeStartProcLineOffset})
        box->setChecked(true);
    auto* fetch = Button(QStringLiteral("FetchButton"), QStringLiteral("Fetch"));
    connect(fetch, &QPushButton::clicked, this, &TDebugWindowForm::FetchStackList);
    m_stackListMemo = NewMemo();
    return Sheet(QStringLiteral("StackListTabSheet"), {label, m_includeModuleName, m_includeAddressOffset,
                                                        m_includeStartProcLineOffset, fetch, m_stackListMemo});
}

QString TDebugWindowForm::FieldValueText(const TBinParamObj& value, int fieldType)
{
    try {
        switch (fieldType) {
        case ftShare:
        case ftCurrency:
            return FormatAmount(value.GetAsDouble(), 0, 4, false, true, true);
        case ftPercent:
            // The value is held as a fraction: 0.25 is formatted as 25.
            return FormatFloatTrim(2, 2, false, value.GetAsDouble() * 100);
        case ftDate: {
            QDate date;
            if (value.GetValueType() == vtDate)
                date = QDate(1899, 12, 30).addDays(qint64(value.GetAsDate()));
            else if (!TryParseDuzoDate(DecodeEncoded(value.Value.Text), date))
                date = QDate();
            // An invalid date gives a fixed word instead of an empty text, so that the failure is
            // visible in the tree.
            return date.isValid() ? date.toString(QStringLiteral("yyMMdd")) : QStringLiteral("EncodeError");
        }
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    // Reached by the field types without a format of their own and by conversions that threw, so a
    // value that does not fit its field type still shows its plain text.
    return value.AsText();
}

QString TDebugWindowForm::LogLineText(const QString& text)
{
    return QTime::currentTime().toString(vn::FormatSettings::Current().LongTimeFormat) + QStringLiteral(" >> ") + text;
}

QString TDebugWindowForm::ReturnedLineText(const QString& name, int root, int elapsedMs)
{
    return LogLineText(QStringLiteral("%1 returned to root %2 (%3 seconds)")
                           .arg(name)
                           .arg(root)
                           .arg(QString::number(elapsedMs / 1000.0, 'f', 3)));
}

QStringList TDebugWindowForm::ParameterLines(const QStringList& arguments)
{
    bool realPasswordGiven = false;
    // A first pass over the whole list is needed, because a "/PE" switch can only be judged once
    // it is known whether another "/P" switch stands anywhere, even after it.
    for (const QString& argument : arguments) {
        const QString upper = argument.toUpper();
        realPasswordGiven |= upper.startsWith(QLatin1String("/P")) && !upper.startsWith(QLatin1String("/PE"));
    }
    QStringList lines;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString upper = arguments[i].toUpper();
        // Argument 0 is normally the program path and stays as it is; a path like /usr/bin/app
        // would otherwise match "/USR". "/Pabc" becomes "/P*****", and the prefix is cut from the
        // original text, so "/pabc" keeps its small letter.
        const QString shown = i > 0 && IsSecretParameter(upper, realPasswordGiven)
                                  ? arguments[i].left(SwitchOf(upper).size()) + QStringLiteral("*****")
                                  : arguments[i];
        // The argument is filled in last, so a percent sign with a digit inside it is not taken
        // for a placeholder.
        lines << QStringLiteral("param(%1): %2").arg(i).arg(shown);
    }
    return lines;
}

void TDebugWindowForm::AddMessageLine(const QString& text)
{
    m_memo->appendPlainText(LogLineText(text));
}

void TDebugWindowForm::AddConversionLine(const QString& text)
{
    // The box is read for each line; lines that arrive while it is unchecked are dropped and do
    // not appear when it is checked later.
    if (m_conversionLogCheckBox->isChecked())
        AddMessageLine(text);
}

void TDebugWindowForm::AddNetInfoLine(const QString& text)
{
    // Without the flag the tab is hidden, so the line is dropped instead of growing a memo that is
    // not shown.
    if (m_flags & dwfNetInfo)
        m_netMemo->appendPlainText(LogLineText(text));
}

void TDebugWindowForm::RegisterExternalCallLog()
{
    TDuzoExternalFunctionManager& functions = GetDuzoExternalFunctionManager();
    // Assigning replaces a handler set before. The box is tested inside the callback, so the log
    // can be switched at any time; when it is switched on during a call, the return line appears
    // without its call line.
    functions.OnBeforeCall = [this](int root, const QString& name, bool, int) {
        if (m_externalCallLogCheckBox->isChecked())
            m_extFuncMemo->appendPlainText(LogLineText(QStringLiteral("%1 called from root %2").arg(name).arg(root)));
    };
    functions.OnAfterCall = [this](int root, const QString& name, bool, int elapsedMs) {
        if (m_externalCallLogCheckBox->isChecked())
            m_extFuncMemo->appendPlainText(ReturnedLineText(name, root, elapsedMs));
    };
}

void TDebugWindowForm::SheetChanged()
{
    QWidget* sheet = m_pageControl->currentWidget();
    const bool metadata = sheet == m_monitorSheet;
    const bool undefined = sheet == m_undefinedSheet;
    // The metadata sheet shows a tree and no memo, so there is nothing to clear.
    m_clearButton->setEnabled(!metadata);
    m_textfileExportButton->setEnabled(metadata || undefined);
    m_refreshButton->setEnabled(metadata || undefined);
    // Entering the metadata tab queries the engine afresh, so the tree shows the values of that
    // moment and does not follow later changes.
    if (metadata)
        BuildOutline();
}

void TDebugWindowForm::ClearActiveMemo()
{
    QWidget* sheet = m_pageControl->currentWidget();
    // Pairs each sheet with the memo that Clear empties; a sheet without a pair here is left
    // alone.
    const std::pair<QWidget*, QPlainTextEdit*> memos[] = {{m_messagesSheet, m_memo},
                                                          {m_undefinedSheet, m_undefMemo},
                                                          {m_stackListSheet, m_stackListMemo},
                                                          {m_netInfoSheet, m_netMemo},
                                                          {m_extFuncSheet, m_extFuncMemo}};
    for (const auto& [owner, memo] : memos)
        if (owner == sheet)
            memo->clear();
}

QString TDebugWindowForm::ExportText() const
{
    QWidget* sheet = m_pageControl->currentWidget();
    // The undefined and external call sheets give their memo text as it stands; a sheet that is
    // neither of these nor the metadata sheet gives an empty text.
    if (sheet == m_undefinedSheet)
        return m_undefMemo->toPlainText();
    if (sheet == m_extFuncSheet)
        return m_extFuncMemo->toPlainText();
    if (sheet != m_monitorSheet)
        return QString();
    // The outline as indented lines, one blank per level.
    QStringList lines;
    // The lambda calls itself through the reference it captures, so it needs a named std::function
    // and must not outlive this method. An item on the third level gets depth 2 and so two leading
    // blanks.
    std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* item, int depth) {
        lines << QString(depth, u' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), depth + 1);
    };
    for (int i = 0; i < m_outline->topLevelItemCount(); ++i)
        add(m_outline->topLevelItem(i), 0);
    return lines.join(u'\n');
}

void TDebugWindowForm::SaveAsText()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.txt"));
    // An empty name means that the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    // The Text flag turns each newline into the line ending of the platform, and the content is
    // written as UTF-8.
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(ExportText().toUtf8());
}

void TDebugWindowForm::FetchStackList()
{
    // Replaces the former content, so the memo holds one stack list at a time.
    m_stackListMemo->setPlainText(vn::LastExceptionStack(m_includeModuleName->isChecked(),
                                                         m_includeAddressOffset->isChecked(),
                                                         m_includeStartProcLineOffset->isChecked())
                                      .join(u'\n'));
}

void TDebugWindowForm::MacroRemoved()
{
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->ShowPlainMessage(QStringLiteral("Macro handling has been temporary removed."));
}

void TDebugWindowForm::BuildOutline()
{
    // Walking the engine can take a while. The push must be matched by the pop at the end, or the
    // wait cursor stays.
    PushScreenCursor(Qt::WaitCursor);
    m_outline->show();
    m_outline->clear();
    // Just the Values view reads values and so finds undefined ones; the other two views leave the
    // collected list standing.
    if (m_monitorTabSet->currentIndex() == kValuesTab)
        m_undefMemo->clear();
    TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
    // The engine interface is looked up again in each round, so the loop ends when it is gone.
    for (int i = 0; FindDuzoInterface() && i < units.GetCount(); ++i) {
        const auto manager = units.GetItem(i)->FindModelManager<TDuzoModelManager>();
        // Storage units without a model manager of this type get no root item.
        if (!manager)
            continue;
        TBinPathObj path;
        // The path names the root alone; -1 marks the four other parts as not set.
        path.SetPathRec({manager->Root(), -1, -1, -1, -1});
        auto* top = new QTreeWidgetItem(m_outline, {QStringLiteral("RootId %1").arg(manager->Root())});
        AddNodes(top, path, 0);
    }
    PopScreenCursor();
}

bool TDebugWindowForm::AddNodes(QTreeWidgetItem* parent, const TBinPathObj& path, int level)
{
    TDuzoInterface& session = *FindDuzoInterface();
    TBinMsgArgObj children;
    children.SetPath(&path);
    try {
        // A node whose children cannot be read counts as one without children: true lets the
        // caller go on with its siblings, and an exception is treated the same way.
        if (!session.GetChildren(children))
            return true;
    } catch (const std::exception&) {
        return true;
    }
    for (int i = 0; i < children.Params().Count(); ++i) {
        const TBinParamObj& child = children.Params().Item(i);
        const int kind = child.Meta.Kind;
        // False is passed up through all levels and ends the walk under this root. BuildOutline
        // ignores the answer and goes on with the next storage unit.
        if (kind > akType)
            return false;
        // Kinds from akAttribute to akType are leaves: they get an item, which the parent owns,
        // and no recursion.
        if (kind >= akAttribute) {
            new QTreeWidgetItem(parent, {ItemText(child, child.Meta.Path(), level)});
            continue;
        }
        // A node that is not endless runs through the row loop below once, with its path as
        // copied.
        int rows = 1;
        if (kind == akEndless) {
            TBinPathObj rowCount;
            TBinMsgArgObj read;
            // The comma operator sets the path before Execute reads it. If the path cannot be
            // formed, the read fails or nothing comes back, there are 0 rows and the endless node
            // adds no item.
            rows = rowCount.SetFromText(child.Meta.Path().GetAsText() + QStringLiteral(" 0 RowCount")) &&
                           (read.SetPath(&rowCount), session.Execute(cmdGetData, read)) && read.Params().Count() > 0
                       ? read.Params().Item(0).AsIntegerDefault(0)
                       : 0;
        }
        for (int row = 0; row < rows; ++row) {
            TBinPathObj childPath;
            childPath.CopyNumbers(&child.Meta.Path());
            if (kind == akEndless)
                childPath.Row = row;
            auto* item = new QTreeWidgetItem(parent, {ItemText(child, childPath, level)});
            // The deeper call takes the address of childPath for its query, so this local has to
            // live until the call returns, which it does.
            if (!AddNodes(item, childPath, level + 1))
                return false;
        }
    }
    return true;
}

QString TDebugWindowForm::ItemText(const TBinParamObj& child, const TBinPathObj& path, int level)
{
    const QString text = path.GetAsText();
    // The Types and Address views return here from the metadata at hand; the Values view alone
    // asks the engine for each attribute.
    switch (m_monitorTabSet->currentIndex()) {
    case kTypesTab:
        return text + u' ' + DuzoFieldTypeName(child.Meta.Type().FieldType);
    case kAddressTab:
        return text + u' ' + child.Meta.AsText();
    default:
        break;
    }
    // Drops as many leading words as the node is deep, since the parents already show them: "a b
    // c" at level 2 becomes "c:> ".
    QString result = text.split(u' ').mid(level).join(u' ') + QStringLiteral(":> ");
    if (child.Meta.Kind != akAttribute)
        return result;
    TBinMsgArgObj read;
    read.SetPath(&path);
    try {
        if (!FindDuzoInterface()->Execute(cmdGetData, read) || read.Params().Count() == 0)
            return result;
    } catch (const std::exception&) {
        return result;
    }
    const TBinParamObj& value = read.Params().Item(0);
    if (value.GetValueType() == vtUndefined) {
        result += QStringLiteral(" UNDEFINED");
        // Fills the tab of undefined attributes as a side effect, with the full path, because the
        // parents are not visible there.
        m_undefMemo->appendPlainText(text);
    } else if (value.GetValueType() == vtNothing) {
        result += QStringLiteral(" NOTHING");
    } else {
        result += FieldValueText(value, child.Meta.Type().FieldType);
    }
    return result + (value.IsLocked() ? QStringLiteral(" (^LOCK = TRUE)") : QStringLiteral(" (^LOCK = FALSE)"));
}

void CreateDebugWindow(int flags)
{
    // A second call changes nothing while a window exists, and its flags are ignored; other flags
    // take effect after FreeDebugWindow.
    if (!DebugWindowInstance())
        DebugWindowInstance() = std::make_unique<TDebugWindowForm>(flags);
}

void ShowDebugWindow()
{
    // Without a window this does nothing. One that is already open but covered is brought to the
    // front.
    if (TDebugWindowForm* window = DebugWindow()) {
        window->show();
        window->raise();
    }
}

void FreeDebugWindow()
{
    DebugWindowInstance().reset();
}

TDebugWindowForm* DebugWindow()
{
    // Null before CreateDebugWindow and after FreeDebugWindow, so callers have to test it as
    // ShowDebugWindow does. The pointer does not own the window.
    return DebugWindowInstance().get();
}

#include "moc_DebugWindowForm.cpp"
