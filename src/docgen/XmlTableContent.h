#pragma once

#include "docgen/XmlTable.h"

#include <QStringList>
#include <functional>
#include <memory>

class TDGDStream;
class TTkXMLAddressManager;
class TTkXMLFieldFormatManager;
class TTkXMLStyleManager;
class TTreeNodeXMLTableData;
class TXMLParagraphStyle;

// A table node loaded into a table and stored back: the node's "guide-data", its own section
// and the five children of its content. The editing frame shows one; the node's own rewrites
// (upgrade, address mapping, year conversion, bookmark actions) and the notes' programmatic
// tables use one without any window.
class TXMLTableContent
{
public:
    // 0 interactive, 2 transient (no layout), 3 programmatic (data only, no layout).
    enum TAttachMode : int { amInteractive = 0, amTransient = 2, amProgrammatic = 3 };

    TXMLTableContent();
    ~TXMLTableContent();
    TXMLTableContent(const TXMLTableContent&) = delete;
    TXMLTableContent& operator=(const TXMLTableContent&) = delete;

    // Raises EXmlTableDamaged, naming the node, for a stored table that cannot be read; the
    // node's XML stays as it was.
    void Attach(TTreeNodeXMLTableData* node, const QStringList& documentKinds, int flag, int mode, TDGDStream* stream,
                TTkXMLFieldFormatManager* fieldFormats, TTkXMLStyleManager* styles);
    void Detach();
    void LoadContent();
    // Any failure puts the node's content back as it was and passes on.
    void SaveNode();
    // Style manager events: 0 store pending edits, 1 the styles were replaced.
    void StylesChanged(int event);

    bool GetModified() const { return m_modified || m_table.IsModified(); }
    void SetModified(bool on);

    // The programmatic building of the notes; row and column count from 0 in the body grid.
    void SetTableWidth(int mm) { m_table.SetTableWidth(mm); }
    void AppendColumn(int mm) { m_table.SplitLastColumn(mm); }
    void AddRow() { m_table.AddRow(); }
    void SetCellText(int row, int column, const TXMLParagraphStyle& style, const QString& text);
    // An unknown style name becomes the style manager's default paragraph style.
    void SetCellTextWithStyleName(int row, int column, const QString& styleName, const QString& text);
    // An unknown style name becomes the style manager's default cell style.
    void SetCellStyleName(int row, int column, const QString& name);
    bool GetStartPageBreak() const;
    void SetStartPageBreak(bool on);

    TXMLTable& Table() { return m_table; }
    TTreeNodeXMLTableData* Node() const { return m_node; }
    TDGDStream* Stream() const { return m_stream; }
    TTkXMLStyleManager* Styles() const { return m_styles; }
    TTkXMLFieldFormatManager* FieldFormats() const { return m_fieldFormats; }
    TTkXMLAddressManager* Addresses() const { return m_addresses.get(); }
    const QStringList& DocumentKinds() const { return m_documentKinds; }
    int Flag() const { return m_flag; }

    // Called by StylesChanged when the styles were replaced and the content was read again.
    std::function<void()> OnReloaded;
    // Called by StylesChanged before pending edits are stored: a shown editor closes its cell.
    std::function<void()> OnStoreEdits;

private:
    void SaveInto(vn::XmlNode content);

    TXMLTable m_table;
    TTreeNodeXMLTableData* m_node = nullptr;
    QStringList m_documentKinds;
    int m_flag = 0;
    TDGDStream* m_stream = nullptr;
    TTkXMLFieldFormatManager* m_fieldFormats = nullptr;
    TTkXMLStyleManager* m_styles = nullptr;
    std::unique_ptr<TTkXMLAddressManager> m_addresses;
    bool m_modified = false;
};

// The "Change columns width" dialog the user-interface library installs; the node's column
// action answers false without one.
using TXmlTableColumnsDialog = std::function<bool(TXMLTable& table, bool inHeader)>;
void SetXmlTableColumnsDialog(TXmlTableColumnsDialog dialog);
const TXmlTableColumnsDialog& GetXmlTableColumnsDialog();

// Installs the table node's side of the bookmark actions, and removes it.
void RegisterTableNodeOperations();
void UnregisterTableNodeOperations();
