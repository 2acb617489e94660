#pragma once

#include <QDialog>
#include <QList>
#include <QTreeWidgetItem>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class TAltinnDataGroupXml;
class TAltinnDataFieldXml;
class TAltinnDataXmlObject;
class TAltinnDefFieldXml;
class TAltinnDefXmlObject;
class TAltinnShipmentXml;

// A row of the data tree: the definition element and the form-data object it shows.
class TDataPreviewTreeListNode : public QTreeWidgetItem
{
public:
    TDataPreviewTreeListNode(TAltinnDefXmlObject* definition, TAltinnDataXmlObject* data)
        : Definition(definition), Data(data)
    {
    }
    TAltinnDefXmlObject* Definition;
    TAltinnDataXmlObject* Data;
    int ImageIndex = 0;
};

// "Forhåndsvisning av data": the shipments of a send run with their schemas on the left and the
// chosen schema's form data on the right, as built or against the whole definition.
class TAltinnPreviewDataForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAltinnPreviewDataForm(QWidget* parent = nullptr);
    ~TAltinnPreviewDataForm() override;

    void FillShipments(const QList<TAltinnShipmentXml*>& shipments);
    // Builds the data tree for the current shipment node at once.
    void RebuildDataTree();
    // The edit of a double click on the current data row (only with Ctrl held).
    void DataTreeListDblClick(Qt::KeyboardModifiers modifiers);
    // The field lines of the all-fields view as the copy action puts them on the clipboard.
    QString CopyText() const;

    QTreeWidget* ShipmentsTreeList = nullptr;
    QTreeWidget* DataTreeList = nullptr;
    QAction* ShowAllFieldsMenuItem = nullptr;
    QAction* CopyAction = nullptr;
    QTimer* ChangeDelayTimer = nullptr;
    QPushButton* ButtonSend = nullptr;
    QPushButton* ButtonCancel = nullptr;

protected:
    virtual bool AddCompactGroupNode(TAltinnDefXmlObject* definition, TAltinnDataGroupXml* group,
                                     QTreeWidgetItem* parent);
    virtual void AddDataNode(TAltinnDataXmlObject* data, QTreeWidgetItem* parent);
    virtual void AddDefinitionNode(TAltinnDefXmlObject* definition, TAltinnDataXmlObject* root,
                                   QTreeWidgetItem* parent, const QString& path);

private:
    TDataPreviewTreeListNode* NewNode(TAltinnDefXmlObject* definition, TAltinnDataXmlObject* data,
                                      QTreeWidgetItem* parent, int image);
    void SetTexts(TDataPreviewTreeListNode* node, bool withValue);
    void LoadSettings();
    void SaveSettings();
};

// "Endre innhold i innsending": changes or deletes one value of the form data.
class TAltinnPreviewDataEditForm : public QDialog
{
    Q_OBJECT
public:
    TAltinnPreviewDataEditForm(TAltinnDefFieldXml* field, TAltinnDataGroupXml* group, TAltinnDataFieldXml* data,
                               QWidget* parent = nullptr);

    void SaveButtonClick();
    void ClearButtonClick();
    TAltinnDataFieldXml* DataField() const { return m_data; }

    QLabel* FieldLabel = nullptr;
    QComboBox* ContentComboBox = nullptr;
    QLineEdit* ContentEdit = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ClearButton = nullptr;

private:
    void AddMissingField(const QString& value);

    TAltinnDefFieldXml* m_field;
    TAltinnDataGroupXml* m_group;
    TAltinnDataFieldXml* m_data;
};

bool ShowPreviewDataForm(const QString& formClass, const QList<TAltinnShipmentXml*>& shipments);
bool ShowEditDataDialog(const QString& formClass, TAltinnDefFieldXml* field, TAltinnDataGroupXml* group,
                        TAltinnDataFieldXml* data);
// The editor a double click opens; tests replace it (empty: the dialog above).
void SetAltinnEditDataDialog(std::function<bool(TAltinnDefFieldXml*, TAltinnDataGroupXml*, TAltinnDataFieldXml*)> dialog);
