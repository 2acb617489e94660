#pragma once

#include "System/Base/FieldNote.h"

#include <QWidget>

// The hint a table view shows while the mouse rests on a value with a note: the title, the
// calculation lines and their sum. The comment is not shown.
class TFieldNoteHintWindow : public QWidget
{
public:
    explicit TFieldNoteHintWindow(QWidget* parent = nullptr);

    // Keeps the note and, unless it is empty, sizes and shows the hint with its top left corner at
    // the screen point (x, y).
    void ShowNoteHint(int x, int y, const IFieldNotePtr& note);
    // The size of the hint of a note with this window's font; empty for an empty note.
    QSize HintSize(const IFieldNote& note) const;
    const IFieldNotePtr& Note() const { return m_note; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IFieldNotePtr m_note;
};
