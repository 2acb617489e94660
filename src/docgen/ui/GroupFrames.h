#pragma once

#include "docgen/ui/IdBaseFrame.h"
#include "docgen/ui/NodeSettingsFrame.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TDGDPageSettingsFrame;
class TTkXMLAddressManager;
class TTreeNodeData;
class TTreeNodeFooterGroupData;
class TTreeNodeHeadFootGroupData;
class TTreeNodeHeaderGroupData;
struct TFrameParameters;

// Whether the node's document is edited as a template, and the node-settings frame's options for
// a group frame in it (no page-break panel).
bool GroupFrameTemplateMode(const TTreeNodeData& node);
unsigned GroupFrameOptions(const TTreeNodeData& node, int optionByte);

// Makes the frame and loads it; a failing load frees it and passes the failure on.
template <class Frame, class Load>
TIdBaseFrame* MakeGroupFrame(QWidget* owner, Load load)
{
    auto* frame = new Frame(owner);
    try {
        load(*frame);
    } catch (...) {
        delete frame;
        throw;
    }
    return frame;
}

// The node settings of a group read through the frame's own address manager, and written back.
TNodeSettingsFrame::TData ReadGroupNodeSettings(TTreeNodeData& node, TTkXMLAddressManager& addresses);
void WriteGroupConditions(TTreeNodeData& node, const TNodeSettingsFrame::TData& data, TTkXMLAddressManager& addresses);

// A plain group: node settings and comment.
class TGroupFrame : public TIdBaseFrame
{
    Q_OBJECT
public:
    explicit TGroupFrame(QWidget* owner = nullptr);
    ~TGroupFrame() override;
    void Load(TTreeNodeData* node, const QStringList& documentKinds, int optionByte);
    void SaveNode() override;
    TNodeSettingsFrame* Settings() const { return m_settings; }
    QPlainTextEdit* CommentMemo() const { return m_comment; }
    QWidget* CommentPanel() const { return m_commentPanel; }

private:
    TTreeNodeData* m_node = nullptr;
    std::unique_ptr<TTkXMLAddressManager> m_addresses;
    TNodeSettingsFrame* m_settings;
    QWidget* m_commentPanel;
    QPlainTextEdit* m_comment;
};

// A section: its page, whether it has a header and a footer, and its node settings.
class THeadFootGroupFrame : public TIdBaseFrame
{
    Q_OBJECT
public:
    explicit THeadFootGroupFrame(QWidget* owner = nullptr);
    ~THeadFootGroupFrame() override;
    void Load(TTreeNodeHeadFootGroupData* node, const QStringList& documentKinds);
    bool GetModified() const override;
    void SetModified(bool value) override;
    void SaveNode() override;
    TDGDPageSettingsFrame* PageSettings() const { return m_pageSettings; }
    QCheckBox* UseHeaderBox() const { return m_useHeader; }
    QCheckBox* UseFooterBox() const { return m_useFooter; }
    TNodeSettingsFrame* Settings() const { return m_settings; }

private:
    TTreeNodeHeadFootGroupData* m_node = nullptr;
    std::unique_ptr<TTkXMLAddressManager> m_addresses;
    TDGDPageSettingsFrame* m_pageSettings;
    QCheckBox* m_useHeader;
    QCheckBox* m_useFooter;
    TNodeSettingsFrame* m_settings;
};

// The header or footer of a section: its minimum height and its distance to the body.
class TPagePartGroupFrame : public TIdBaseFrame
{
    Q_OBJECT
public:
    TPagePartGroupFrame(bool header, QWidget* owner = nullptr);
    QLineEdit* MinHeightEdit() const { return m_minHeight; }
    QLineEdit* MarginEdit() const { return m_margin; }

protected:
    void LoadLengths(double minHeight, double margin);
    // Both lengths parsed, or EAbortSaveData naming the one that is no number.
    std::pair<double, double> ReadLengths() const;
    void Finish(TTreeNodeData& node);

private:
    bool m_header;
    QLineEdit* m_minHeight;
    QLineEdit* m_margin;
};

class THeaderGroupFrame : public TPagePartGroupFrame
{
    Q_OBJECT
public:
    explicit THeaderGroupFrame(QWidget* owner = nullptr) : TPagePartGroupFrame(true, owner) {}
    void Load(TTreeNodeHeaderGroupData* node);
    void SaveNode() override;

private:
    TTreeNodeHeaderGroupData* m_node = nullptr;
};

class TFooterGroupFrame : public TPagePartGroupFrame
{
    Q_OBJECT
public:
    explicit TFooterGroupFrame(QWidget* owner = nullptr) : TPagePartGroupFrame(false, owner) {}
    void Load(TTreeNodeFooterGroupData* node);
    void SaveNode() override;

private:
    TTreeNodeFooterGroupData* m_node = nullptr;
};

TIdBaseFrame* CreateGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
TIdBaseFrame* CreateHeadFootGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
TIdBaseFrame* CreateHeaderGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
TIdBaseFrame* CreateFooterGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
