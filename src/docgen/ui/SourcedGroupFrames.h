/*
 * Declares the editing frames for tree nodes with external or imported content, plus a factory
 * function for each. A subclass's Load hands the common part to LoadCommon, and its SaveNode is
 * put together from the protected read and write steps. The node pointers are not owned and stay
 * null until Load, which therefore has to run before SaveNode or "Go to".
 */
#pragma once

#include "docgen/ui/IdBaseFrame.h"
#include "docgen/ui/NodeSettingsFrame.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TTkXMLAddressManager;
class TTreeNodeData;
class TTreeNodeExternalGroupData;
class TTreeNodeImportGroupData;
struct TFrameParameters;

// What the external and import group frames share: the comment with its "Go to" button, the
// edit of where the content comes from, and the node settings. Only a template's author changes
// the source and the comment; elsewhere the source is hidden and the comment only shown.
class TSourcedGroupFrame : public TIdBaseFrame
{
    Q_OBJECT
public:
    ~TSourcedGroupFrame() override;
    bool GetModified() const override;
    void SetModified(bool value) override;
    TNodeSettingsFrame* Settings() const { return m_settings; }
    QPlainTextEdit* CommentMemo() const { return m_comment; }
    QPushButton* GoToButton() const { return m_goTo; }
    QWidget* SourcePanel() const { return m_sourcePanel; }
    QLineEdit* SourceEdit() const { return m_source; }

protected:
    TSourcedGroupFrame(const QString& sourceCaption, bool sourceFirst, QWidget* owner);
    void LoadCommon(TTreeNodeData* node, const QString& source, const QStringList& documentKinds,
                    unsigned settingsOptions);
    // Returns a copy of what the settings widgets show and leaves the node untouched.
    TNodeSettingsFrame::TData ReadSettings() const;
    void WriteConditions(const TNodeSettingsFrame::TData& data);
    void WriteComment();
    // The last step of a save: clears the modified state and tells the node it changed.
    void Finish();
    virtual void GoTo() = 0;

private:
    // Private, so the subclasses cannot reach it; each keeps a pointer of its exact node type
    // beside it.
    TTreeNodeData* m_node = nullptr;
    // Used to read the conditions on load and again to write them on save, so it lives as long as
    // the frame.
    std::unique_ptr<TTkXMLAddressManager> m_addresses;
    QWidget* m_sourcePanel;
    QLineEdit* m_source;
    QPlainTextEdit* m_comment;
    QPushButton* m_goTo;
    TNodeSettingsFrame* m_settings;
};

class TExternalGroupFrame : public TSourcedGroupFrame
{
    Q_OBJECT
public:
    explicit TExternalGroupFrame(QWidget* owner = nullptr);
    void Load(TTreeNodeExternalGroupData* node, const QStringList& documentKinds, int optionByte);
    void SaveNode() override;

protected:
    void GoTo() override;

private:
    // The same node as the base's pointer, typed so that the address calls need no cast.
    TTreeNodeExternalGroupData* m_node = nullptr;
};

class TImportGroupFrame : public TSourcedGroupFrame
{
    Q_OBJECT
public:
    explicit TImportGroupFrame(QWidget* owner = nullptr);
    // Takes no option byte, unlike the external frame, because the import frame always uses a
    // fixed one.
    void Load(TTreeNodeImportGroupData* node, const QStringList& documentKinds);
    void SaveNode() override;

protected:
    void GoTo() override;

private:
    TTreeNodeImportGroupData* m_node = nullptr;
};

// The node must really be an external group node: the reference cast inside throws std::bad_cast
// for any other kind. The import factory has the same rule for its own type.
TIdBaseFrame* CreateExternalGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
TIdBaseFrame* CreateImportGroupFrame(TTreeNodeData& node, QWidget* owner, const TFrameParameters& parameters);
