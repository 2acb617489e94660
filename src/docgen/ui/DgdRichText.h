#pragma once

#include "docgen/TextReader.h"
#include "docgen/TextWriter.h"

#include <QObject>
#include <QTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QTextObjectInterface>

// Draws the field objects of a generator text: the display text, black on silver. The layout
// finds the interface through qt_metacast, answered here by hand, as the project's moc does not
// read Qt's own headers where the interface is declared.
class TRichTextObjectHandler : public QObject, public QTextObjectInterface
{
public:
    using QObject::QObject;
    void* qt_metacast(const char* name) override;
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;
};

// The editor of a generator text node or table cell: field objects stay whole characters,
// sections must be complete to be copied, and the text is loaded from and saved to the node's
// text XML. Copies carry the objects in their stored form under a clipboard type of our own.
class TDGDRichText : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr const char* kMimeType = "application/x-vantrel-dgd-richtext";

    explicit TDGDRichText(QWidget* parent = nullptr);

    // Replaces the text by the node's; the text is then unchanged.
    void LoadFromDGD(const TTextReader::TLoadParam& params);
    // Checks the sections and writes the text into the node. A section error (EAbortSaveData)
    // puts the cursor on the marker and nothing is written; the text stays changed.
    void SaveToDGD(const TTextWriter::TSaveParam& params);
    bool HasSelection() const { return textCursor().hasSelection(); }
    bool SelectionSectionsComplete() const;
    // Copy and cut, refused with message 3002 when the selection holds an incomplete section.
    bool CheckBeforeCopy();
    void CopyToClipboard();
    void CutToClipboard();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
