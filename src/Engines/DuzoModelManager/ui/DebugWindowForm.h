#pragma once

#include "framework/DebugWindowLog.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBinParamObj;
class TBinPathObj;

// Bits of the flags the window is created with: which optional tabs it shows.
enum TDebugWindowFlag : int { dwfMetadata = 1, dwfNetInfo = 2, dwfMacro = 4, dwfAllTabs = 7 };

// A support tool for looking into the forms engine at run time: the tree of every open document's
// engine data with values, types or addresses, the attributes still undefined, time-stamped
// message logs, the engine's calls of external functions with their durations and the stack of
// the last exception. At most one exists (CreateDebugWindow).
class TDebugWindowForm : public QDialog, private IDebugWindowLogSink
{
    Q_OBJECT

public:
    explicit TDebugWindowForm(int flags, QWidget* parent = nullptr);
    ~TDebugWindowForm() override;

    int Flags() const { return m_flags; }

    QTabWidget* PageControl() const { return m_pageControl; }
    QTreeWidget* Outline() const { return m_outline; }
    QTabBar* DcMonitorTabSet() const { return m_monitorTabSet; }
    QPlainTextEdit* Memo() const { return m_memo; }
    QPlainTextEdit* NetMemo() const { return m_netMemo; }
    QPlainTextEdit* UndefMemo() const { return m_undefMemo; }
    QPlainTextEdit* StackListMemo() const { return m_stackListMemo; }
    QPlainTextEdit* ExtFuncMemo() const { return m_extFuncMemo; }
    QCheckBox* ConversionLogCheckBox() const { return m_conversionLogCheckBox; }
    QCheckBox* ExternalCallLogCheckBox() const { return m_externalCallLogCheckBox; }
    QPushButton* TextfileExportButton() const { return m_textfileExportButton; }
    QPushButton* RefreshButton() const { return m_refreshButton; }
    QPushButton* ClearButton() const { return m_clearButton; }

    // The metadata tree of every open storage unit with a forms-engine model manager.
    void BuildOutline();
    // The text the Save button writes for the active sheet (empty for sheets it does not save).
    QString ExportText() const;

    // One log line: the time in the long time format, " >> " and the text.
    static QString LogLineText(const QString& text);
    // The external-call log's line after a call: "<time> >> <name> returned to root <n> (<s> seconds)".
    static QString ReturnedLineText(const QString& name, int root, int elapsedMs);
    // A value as the tree shows it by its field type: share and currency as amounts with up to 4
    // decimals, percent times 100 with 2, dates "yymmdd" ("EncodeError" for no date), others their
    // own text.
    static QString FieldValueText(const TBinParamObj& value, int fieldType);
    // The lines logged for the program's parameters, from 0 (the program) up; values of the
    // password and user switches show as "*****".
    static QStringList ParameterLines(const QStringList& arguments);

private:
    void BuildSheets();
    QWidget* BuildMonitorSheet();
    QWidget* BuildStackListSheet();
    void AddMessageLine(const QString& text) override;
    void AddConversionLine(const QString& text) override;
    void AddNetInfoLine(const QString& text) override;
    void RegisterExternalCallLog();
    void SheetChanged();
    void ClearActiveMemo();
    void SaveAsText();
    void FetchStackList();
    void MacroRemoved();
    // Fills parent with the children of path; false when a child of an unknown kind ends the walk.
    bool AddNodes(QTreeWidgetItem* parent, const TBinPathObj& path, int level);
    QString ItemText(const TBinParamObj& child, const TBinPathObj& path, int level);

    int m_flags = 0;
    QTabWidget* m_pageControl = nullptr;
    QWidget* m_monitorSheet = nullptr;
    QWidget* m_messagesSheet = nullptr;
    QWidget* m_netInfoSheet = nullptr;
    QWidget* m_macroSheet = nullptr;
    QWidget* m_undefinedSheet = nullptr;
    QWidget* m_stackListSheet = nullptr;
    QWidget* m_extFuncSheet = nullptr;
    QTreeWidget* m_outline = nullptr;
    QTabBar* m_monitorTabSet = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPlainTextEdit* m_netMemo = nullptr;
    QPlainTextEdit* m_macroMemo = nullptr;
    QPlainTextEdit* m_undefMemo = nullptr;
    QPlainTextEdit* m_stackListMemo = nullptr;
    QPlainTextEdit* m_extFuncMemo = nullptr;
    QCheckBox* m_conversionLogCheckBox = nullptr;
    QCheckBox* m_externalCallLogCheckBox = nullptr;
    QCheckBox* m_includeModuleName = nullptr;
    QCheckBox* m_includeAddressOffset = nullptr;
    QCheckBox* m_includeStartProcLineOffset = nullptr;
    QPushButton* m_textfileExportButton = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_hideButton = nullptr;
};

// Creates the window when none exists.
void CreateDebugWindow(int flags);
// Shows the window when it exists.
void ShowDebugWindow();
void FreeDebugWindow();
TDebugWindowForm* DebugWindow();
