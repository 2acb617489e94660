#pragma once

#include <QDialog>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class TAltinnDefFieldXml;
class TAltinnDefGroupXml;
class TAltinnErrorListBox;

// What an entry of the error window points at in the program's forms.
struct TErrorItem
{
    int PageNo = 0;
    QString Form;
    int FieldNo = 0;
    int Row = 0;
    int Instance = 0;
    int Orid = 0;
    int Kind = 0;
};

// "Feil under innsending til Altinn": the one non-modal list of the faults found while a
// shipment's form data were built, from which the user jumps to the program's field.
class TAltinnErrorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAltinnErrorForm(QWidget* parent = nullptr);
    ~TAltinnErrorForm() override;

    // The window, made on first use and kept until the program ends.
    static TAltinnErrorForm* Instance();
    static void FreeInstance();
    // Empties and hides the window when it exists.
    static void Clear();
    // Shows the window (or brings it to the front) when it has entries; whether it has any.
    static bool ShowIfNotEmpty();

    virtual void AddFieldError(int kind, TAltinnDefFieldXml& field, const QString& message);
    virtual void AddGroupError(int kind, TAltinnDefGroupXml& group, const QString& message);
    // The entry of the same Orid, form (case ignored) and instance, and, when fieldNo is not 0,
    // the same page, field number and row; -1 when there is none.
    int FindEntry(int orid, const QString& form, int instance, int page, int fieldNo, int row) const;
    int EntryCount() const { return int(m_items.size()); }
    const TErrorItem& Entry(int index) const { return *m_items.at(size_t(index)); }

    QLabel* DescriptionLabel;
    TAltinnErrorListBox* ListBox;
    QAction* GotoAction;
    QAction* DeleteAction;

public slots:
    void GotoActionExecute();
    void DeleteActionExecute();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddEntry(std::unique_ptr<TErrorItem> item, const QStringList& lines);
    void UpdateActions();
    TErrorItem* SelectedItem() const;

    std::vector<std::unique_ptr<TErrorItem>> m_items;
};
