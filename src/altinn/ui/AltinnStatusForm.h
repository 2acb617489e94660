#pragma once

#include "altinn/AltinnShipmentXml.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QTreeWidgetItem>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QWidget;
class TAltinnErrorListBox;
class TAltinnRssFrame;
class TAltinnShipmentElementXml;
class TAltinnShipmentErrorEntryXml;
class TListView;
class TProgressDialog;

// A row of the shipment list: a shipment, or an earlier version of one.
class TShipmentBaseListItem : public QTreeWidgetItem
{
public:
    explicit TShipmentBaseListItem(TAltinnShipmentXml* shipment) : m_shipment(shipment) {}
    TAltinnShipmentXml* Shipment() const { return m_shipment; }
    void SetShipment(TAltinnShipmentXml* shipment) { m_shipment = shipment; }
    virtual bool IsShipmentItem() const = 0;

private:
    TAltinnShipmentXml* m_shipment;
};

// The latest version of a stored shipment (owned by the form's store).
class TShipmentListItem : public TShipmentBaseListItem
{
public:
    using TShipmentBaseListItem::TShipmentBaseListItem;
    bool IsShipmentItem() const override { return true; }
    bool VersionsShown() const { return m_versionsShown; }
    void SetVersionsShown(bool value) { m_versionsShown = value; }

private:
    bool m_versionsShown = false;
};

// An earlier version shown below its shipment; it owns the version's shipment.
class TShipmentVersionListItem : public TShipmentBaseListItem
{
public:
    TShipmentVersionListItem(TShipmentListItem* owner, std::unique_ptr<TAltinnShipmentXml> version);
    bool IsShipmentItem() const override { return false; }
    TShipmentListItem* ShipmentItem() const { return m_owner; }

private:
    TShipmentListItem* m_owner;
    std::unique_ptr<TAltinnShipmentXml> m_version;
};

// A schema or attachment of the chosen shipment.
class TElementListItem : public QTreeWidgetItem
{
public:
    explicit TElementListItem(TAltinnShipmentElementXml* element) : m_element(element) {}
    TAltinnShipmentElementXml* Element() const { return m_element; }

private:
    TAltinnShipmentElementXml* m_element;
};

// "Oversikt over forsendelser til Altinn": every shipment kept in the local archives of the
// fiscal year with its schemas, attachments and Altinn's error entries; from here the user fetches
// new statuses, deletes, exports, copies, hands a shipment to support and prints the list. Two
// pages show Altinn's operational messages and news, one links to Altinn's own overview.
class TAltinnStatusForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAltinnStatusForm(QWidget* parent = nullptr);
    ~TAltinnStatusForm() override;
    // "Lukk" is also the cancel button, and it closes with OK.
    void reject() override { accept(); }

    // The shipment with this receipt id is selected when the list is filled.
    int ReceiptIdToSelect = 0;
    // Fetches the status of a shipment as it is selected by a hint.
    bool RefreshOnSelect = false;

    // Fills the shipment list, reading the archives again when asked or when nothing is loaded.
    void Reload(bool reRead);
    // The text of one error entry, every line beginning with the prefix; lines joined by CR LF.
    virtual QString ErrorEntryText(const TAltinnShipmentErrorEntryXml& entry, const QString& prefix);
    virtual QString ElementCaption(const TAltinnShipmentElementXml& element) const;
    // The description of the focused shipment, with its (masked) XML when asked; empty without one.
    QString BuildClipboardText(bool withXml);
    // The shipment's XML with the data-system id, password and client file name masked.
    static QString MaskedShipmentXml(const TAltinnShipmentXml& shipment);

    TShipmentListItem* FocusedShipmentItem() const;
    TShipmentBaseListItem* FocusedItem() const;
    const std::vector<std::unique_ptr<TAltinnShipmentXml>>& StoredShipments() const { return m_shipments; }
    // Whether the Shift key counts as held for Copy (tests set it; else the keyboard says).
    void SetShiftOverride(int state) { m_shiftOverride = state; }
    TProgressDialog* ProgressDialog() const { return m_progress.get(); }

    // ---- widgets ----
    QTabWidget* PageControl = nullptr;
    TListView* ShipmentListView = nullptr;
    QWidget* PanelLowerPart = nullptr;
    TListView* ElementListView = nullptr;
    QWidget* MsgPanel = nullptr;
    TAltinnErrorListBox* MsgListBox = nullptr;
    QCheckBox* ShowWarningsCheckBox = nullptr;
    TAltinnRssFrame* FrameDriftsmeldinger = nullptr;
    TAltinnRssFrame* FrameNyheter = nullptr;
    QLabel* OverviewLabel = nullptr;
    QMenu* ShipmentPopupMenu = nullptr;
    QMenu* ElementPopupMenu = nullptr;
    QAction* ActionRetrieveStatus = nullptr;
    QAction* ActionDelete = nullptr;
    QAction* ActionDeleteAll = nullptr;
    QAction* ActionShowVersions = nullptr;
    QAction* ActionHideVersions = nullptr;
    QAction* ActionRetrieveAllStatuses = nullptr;
    QAction* ActionPrint = nullptr;
    QAction* ActionPreview = nullptr;
    QAction* ActionExport = nullptr;
    QAction* ActionCopy = nullptr;
    QAction* ActionSendToSupport = nullptr;
    QAction* ActionResetSizes = nullptr;

    // ---- operations ----
    void ActionRetrieveStatusExecute();
    void ActionRetrieveAllStatusesExecute();
    void DeleteShipments(bool all);
    void ActionShowVersionsExecute();
    void ActionHideVersionsExecute();
    void ActionPrintExecute(bool preview);
    void ActionExportExecute();
    void ActionCopyExecute();
    void ActionSendToSupportExecute();
    void ResetSizes();
    void UpdateActions();
    void ShipmentListViewSelectItem();
    void ElementListViewSelectItem();

protected:
    // The delete question of a shipment with its "Slett også tidligere versjoner" box; true for Yes.
    virtual bool AskDeleteShipment(bool& withVersions);
    void showEvent(QShowEvent* event) override;

private:
    void BuildWidgets();
    QWidget* BuildShipmentPage();
    void BuildShipmentList();
    void BuildLowerPart();
    QWidget* BuildOverviewPage();
    void BuildActions();
    void BuildProgressDialog();
    void LoadSettings();
    void SaveSettings();
    bool PassesFilters(const TAltinnShipmentXml& shipment) const;
    void FillShipmentItem(TShipmentListItem* item, TAltinnShipmentXml* shipment);
    void FillVersionItem(TShipmentVersionListItem* item);
    void FillFilterChoices(int column);
    void FillElementList(const TAltinnShipmentXml& shipment);
    void FillMessageList(const TAltinnShipmentXml& shipment);
    void AddMessage(const QString& text, int image);
    void AddSchemaEntries(const TAltinnShipmentSchemaXml& schema, const QString& prefix, bool asMessages,
                          QStringList* lines);
    bool EntryShown(const TAltinnShipmentErrorEntryXml& entry) const;
    bool SchemaHasShownEntries(const TAltinnShipmentSchemaXml& schema) const;
    void ClearLowerLists();
    void RemoveVersionItems(TShipmentListItem* item);
    int CompareShipmentItems(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column) const;
    bool FetchStatus(TAltinnShipmentXml& shipment);
    void FetchStatusStep(int step);
    bool ShiftHeld() const;

    std::vector<std::unique_ptr<TAltinnShipmentXml>> m_shipments;
    std::unique_ptr<TProgressDialog> m_progress;
    std::vector<int> m_messageImages;
    QWidget* m_lastSelectedList = nullptr;
    QSplitter* m_pageSplitter = nullptr;
    QSplitter* m_lowerSplitter = nullptr;
    QString m_fileNameToSelect;
    QString m_orgNoToSelect;
    int m_shiftOverride = -1;
    bool m_reloading = false;
    bool m_loadedOnShow = false;
    bool m_fitColumnsOnShow = false;
};

// The status images of a shipment and of an element (-1 none), the image itself, and an export
// time in the user's date and time formats.
int AltinnStatusShipmentImage(TAltinnShipmentStatus status);
int AltinnStatusElementImage(TAltinnShipmentStatus status);
QIcon AltinnStatusIcon(int index);
QString AltinnStatusTimeText(TDateTime value);

// Shows the overview of the class (the manager's StatusFormClass) modally with the shipment of
// that receipt id selected; true when it was closed with OK.
bool ShowStatusForm(const QString& formClass, int receiptId);
