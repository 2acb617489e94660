#pragma once

#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/IdBaseFrame.h"

#include <QStringList>
#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QToolBar;
class TDGDRichText;
class TRichTextRuler;
class TDGDStream;
class TTkXMLAddressManager;
class TTkXMLFieldFormatManager;
class TTkXMLStyleManager;
class TTreeNodeData;
class TTreeNodeWpToolData;
struct TFrameParameters;

// A text node in the rich-text editor. Also made without being shown, to store a node's text
// again (a bookmark action, a page break, an address mapping, an older document).
class TWpToolFrame : public TIdBaseFrame
{
    Q_OBJECT

public:
    explicit TWpToolFrame(QWidget* owner = nullptr);
    ~TWpToolFrame() override;

    void Attach(TTreeNodeWpToolData* node, const QStringList& documentKinds, int optionByte, std::uint8_t action,
                const QString& bookmarkName, TDGDStream* stream, TTkXMLFieldFormatManager* fieldFormats,
                TTkXMLStyleManager* styles);
    void LoadContent(const QString& bookmarkName, std::uint8_t action);
    // Style manager events: 0 store pending edits, 1 the styles were replaced.
    void StylesChanged(int event);

    bool GetModified() const override;
    void SetModified(bool value) override;
    void SetShowAddFieldButton(bool show) override;
    // A text whose sections do not pair up raises EAbortSaveData and the node keeps what it held.
    void SaveNode() override;

    void InsertField() override;
    bool CanInsertField() const override { return true; }
    void InsertUserField() override;
    bool CanInsertUserField() const override;
    void InsertEnumField() override;
    bool CanInsertEnumField() const override { return true; }
    void ModifyEnumField() override;
    bool CanModifyEnumField() const override;
    void ModifyField() override;
    bool CanModifyField() const override;
    void ModifyUserField() override;
    bool CanModifyUserField() const override;
    void DeleteField() override;
    bool CanDeleteField() const override;
    void InsertTOCField() override;
    bool CanInsertTOCField() const override { return true; }
    void ModifyTOCField() override;
    bool CanModifyTOCField() const override;
    void InsertSection() override;
    bool CanInsertSection() const override;
    void ModifySection() override;
    bool CanModifySection() const override;
    void DeleteSection() override;
    bool CanDeleteSection() const override;
    void ShowNodeSettings() override;
    bool CanShowNodeSettings() const override { return true; }
    void InsertPicture() override;
    bool CanInsertPicture() const override { return true; }
    void ShowFontDialog() override;
    bool CanShowFontDialog() const override { return true; }
    void ShowParagraphDialog() override;
    bool CanShowParagraphDialog() const override { return true; }
    void ShowTabDialog() override;
    bool CanShowTabDialog() const override { return true; }
    void InsertPageNumberField() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void PastePlainText() override;

    void AddFieldActionExecute();
    void EditFieldActionExecute();
    void ShowParagraphSymbolActionExecute();
    // The add and edit buttons follow ShowAddFieldButton and what the cursor stands on.
    void UpdateActions();

    TDGDRichText* Editor() const { return m_editor; }
    TTkXMLAddressManager* Addresses() const { return m_addresses.get(); }
    QAction* ShowNodeSettingAction() const { return m_showNodeSettingAction; }
    QAction* AddFieldAction() const { return m_addFieldAction; }
    QAction* EditFieldAction() const { return m_editFieldAction; }
    QAction* ShowParagraphSymbolAction() const { return m_showParagraphSymbolAction; }
    const TRichTextFontBoxes& FontBoxes() const { return m_fontBoxes; }
    TRichTextRuler* Ruler() const { return m_ruler; }
    // The page of the nearest page-settings node, in twips: width, height, left, top, right, bottom.
    const int* PageTwips() const { return m_pageTwips; }

private:
    void TypeDeleteKey();
    void ApplyParagraphStyle(const QString& name);
    QWidget* BuildStylePanel();
    QToolBar* BuildToolBar();
    void FindText(bool replace);
    void PrintText();
    void ApplyPage();

    TTreeNodeWpToolData* m_node = nullptr;
    QStringList m_documentKinds;
    int m_optionByte = 0;
    TDGDStream* m_stream = nullptr;
    TTkXMLFieldFormatManager* m_fieldFormats = nullptr;
    TTkXMLStyleManager* m_styles = nullptr;
    std::unique_ptr<TTkXMLAddressManager> m_addresses;
    TDGDRichText* m_editor;
    QToolBar* m_smallToolBar;
    QComboBox* m_styleBox;
    TRichTextFontBoxes m_fontBoxes;
    TRichTextRuler* m_ruler;
    QAction* m_showNodeSettingAction;
    QAction* m_separator;
    QAction* m_showParagraphSymbolAction;
    QAction* m_addFieldAction;
    QAction* m_editFieldAction;
    int m_pageTwips[6] = {11906, 16838, 1417, 850, 1134, 850};
};

TIdBaseFrame* CreateWpToolFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
// Installs the host through which text nodes store their text again.
void RegisterWpToolFrameHost();
