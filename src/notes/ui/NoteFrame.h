#pragma once

#include <QFrame>
#include <QPixmap>

class QToolButton;
class TBaseGroup;
class TMvEndless;
class TSumListGroup;

// What one build of a note dialog's body shares between the frames of its groups.
class TGroupVisualData
{
public:
    bool ReadOnly = false;
    // In and out: the widest frame so far.
    int MaxWidth = 200;
    QWidget* Form = nullptr;
    // The widget the frames are placed in.
    QWidget* Parent = nullptr;
    // An adjustment note: in fixed-row tables only amount cells are editable.
    bool AmountsOnly = false;
    QPixmap AddGlyph;
    QPixmap RemoveGlyph;
};

// The editing frame of one group of a note, its controls bound by address to the group's nodes.
class TNoteFrame : public QFrame
{
    Q_OBJECT
public:
    TNoteFrame(TBaseGroup& group, QWidget* parent);
    TBaseGroup& Group() const { return m_group; }
    // The table's grid, when the group is a table.
    TMvEndless* Grid() const { return m_grid; }
    void SetGrid(TMvEndless* grid) { m_grid = grid; }
    void SetExtraRowButtons(QToolButton* add, QToolButton* remove);
    // A sum table fetching its members' rows is not edited by hand.
    void SetFetchMode(bool fetch);

private:
    TBaseGroup& m_group;
    TMvEndless* m_grid = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_removeButton = nullptr;
};

// Makes the frame of any kind of group (installed as the groups' editor maker).
TNoteFrame* CreateNoteGroupEditor(TBaseGroup& group, TGroupVisualData& visualData);
// Frees every frame in the parent and builds one per group of the note, one below the other;
// answers the frames made.
class TNote;
QList<TNoteFrame*> BuildNoteBody(TNote& note, TGroupVisualData& visualData);
