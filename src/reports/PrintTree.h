#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Ids of the print groups. Two are written in lower case and are compared as exact texts.
inline const QString kStandardPrintGroupId = QStringLiteral("{57E13053-4925-4B06-98C3-31CB8A3A7E6B}");
inline const QString kOldStandardPrintGroupId = QStringLiteral("{8209250a-0055-4919-a3ef-af7c7639077d}");
inline const QString kReportGeneratorPrintGroupId = QStringLiteral("{DCE73FFE-A4F8-4626-8F97-668F2AEF0DF3}");
inline const QString kExternalDocPrintGroupId = QStringLiteral("{c0526852-6325-489b-a60c-cbece49ca0d5}");

// The mode of a print run.
constexpr int kPrintRunPrint = 0;
constexpr int kPrintRunPreview = 1;
constexpr int kPrintRunPdf = 2;

// One printable item (or heading) of a print tree: what the user ticks in the print dialogs. The
// node owns its children. Copies -1 marks a plain heading that cannot be chosen, 0 an item not
// chosen and n an item printed n times. The tree knows nothing of what a node prints: the classes
// that derive from it print their item in Print.
class TPrintNode
{
public:
    TPrintNode();
    explicit TPrintNode(const QString& caption);
    TPrintNode(const QString& caption, bool isFolder);
    TPrintNode(const QString& caption, int copies, bool isFolder);
    TPrintNode(const QString& caption, const QString& groupId, int copies, bool isFolder);
    virtual ~TPrintNode();
    TPrintNode(const TPrintNode&) = delete;
    TPrintNode& operator=(const TPrintNode&) = delete;

    bool IsFolder = true;
    int Copies = -1;
    QString Caption;
    bool Expanded = true;
    bool PreviewAllowed = true;
    TPrintNode* Parent = nullptr;
    QString GroupId;
    int ImageIndex = -1;
    QString SettingsText;

    int Count() const { return int(m_children.size()); }
    TPrintNode* Child(int index) const { return m_children.at(std::size_t(index)).get(); }
    void Append(std::unique_ptr<TPrintNode> child);
    // Removes and frees the child at index.
    void Delete(int index);

    virtual QString GetGroupId() const { return GroupId; }
    virtual bool HasSelectionInGroup(const QString& groupId) const;
    virtual bool HasPreviewSelectionInGroup(const QString& groupId) const;
    // Whether the node offers settings the user can edit ("Edit" in the dialogs).
    virtual bool HasSettings() const { return false; }
    // Shows the node's settings; true when the user confirmed (SettingsText is then current).
    virtual bool EditSettings() { return false; }
    // Prints (or previews) the node's item.
    virtual void Print(bool preview) { (void)preview; }

private:
    bool HasSelection(const QString& groupId, bool forPreview) const;

    std::vector<std::unique_ptr<TPrintNode>> m_children;
};

// The manager of one print group: it opens and closes the job the group's nodes print into.
class TPrintTreeGroupManager
{
public:
    virtual ~TPrintTreeGroupManager() = default;
    virtual QString GetGroupId() const { return {}; }
    // Whether the group's pages go to the printer driver; in a PDF run those are written into the
    // driver's PDF document, the others through the PDF export method.
    virtual bool PrintsThroughPrinterDriver() const { return true; }
    // Prepares the group for a run in the mode; false when the group takes no part.
    virtual bool BeginRun(int mode) { (void)mode; return true; }
    virtual void EndRun(int mode) { (void)mode; }
};

class TPrintTreeGroupList
{
public:
    int Add(std::unique_ptr<TPrintTreeGroupManager> manager);
    int Count() const { return int(m_items.size()); }
    TPrintTreeGroupManager* GetItem(int index) const { return m_items.at(std::size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TPrintTreeGroupManager>> m_items;
};

class TStandardPrintTreeGroupManager : public TPrintTreeGroupManager
{
public:
    QString GetGroupId() const override { return kStandardPrintGroupId; }
};

// Pages of the older printer-driver interface: one driver print job around the whole group.
class TOldStandardPrintTreeGroupManager : public TPrintTreeGroupManager
{
public:
    QString GetGroupId() const override { return kOldStandardPrintGroupId; }
    bool BeginRun(int mode) override;
    void EndRun(int mode) override;
};

// Report-generator pages: one render job around the group when printing; previews and PDF runs
// open their own.
class TReportGeneratorPrintTreeGroupManager : public TPrintTreeGroupManager
{
public:
    QString GetGroupId() const override { return kReportGeneratorPrintGroupId; }
    bool PrintsThroughPrinterDriver() const override { return false; }
    bool BeginRun(int mode) override;
    void EndRun(int mode) override;

private:
    // Whether this run began the job (and so says what failed in it).
    bool m_jobBegun = false;
};

// External documents are printed only: never previewed nor put into a PDF file.
class TExternalDocPrintTreeGroupManager : public TPrintTreeGroupManager
{
public:
    QString GetGroupId() const override { return kExternalDocPrintGroupId; }
    bool BeginRun(int mode) override { return mode == kPrintRunPrint; }
};

// The print job of the printer driver, which the older page classes draw into. Installed by the
// driver's library; without it the older group cannot start a job and does not run.
struct TPrinterDriverJob
{
    std::function<bool()> BeginDoc;
    std::function<void()> EndDoc;
};
TPrinterDriverJob SetPrinterDriverJob(TPrinterDriverJob job);

// The root of a print tree: a heading without caption that owns the group managers.
class TPrintTreeRoot : public TPrintNode
{
public:
    TPrintTreeRoot();
    ~TPrintTreeRoot() override;

    TPrintTreeGroupList& GroupManagers() { return m_groupManagers; }
    bool PdfMode = false;

    int AddGroupManager(std::unique_ptr<TPrintTreeGroupManager> manager);
    void AddDefaultGroupManagers();
    // The dialog that shows the tree redraws it through the handler when a node changes the tree.
    void SetOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }
    void DoChange();
    bool HasPrinterDriverSelection() const;
    bool HasExportSelection() const;
    // Walks the tree once per print group with a selection, in the managers' order; an exception
    // of a node still ends its group's run before it passes on.
    void Run(bool preview, bool printerDriverPass);

private:
    bool HasSelectionThrough(bool printerDriver) const;
    void RunGroup(TPrintTreeGroupManager& manager, const QString& groupId, int mode, bool preview);

    TPrintTreeGroupList m_groupManagers;
    std::function<void()> m_onChange;
};

// Tree routines; each walks the node and its descendants in pre-order.
void AddChild(TPrintNode* node, std::unique_ptr<TPrintNode> child);
TPrintNode* GetTreeRoot(TPrintNode* node);
bool IsPrintable(const TPrintNode* node);
void SetAllCopies(TPrintNode* node, int copies);
void ClearAllCopies(TPrintNode* node);
bool AnySelected(const TPrintNode* node);
bool AnyPreviewable(const TPrintNode* node);
// Removes folders without children, also those left empty by removing their own children.
void PruneEmptyFolders(TPrintNode* node);
void PrintGroupInSubtree(TPrintNode* node, const QString& groupId, bool preview);
