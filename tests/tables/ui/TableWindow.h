#pragma once

// The worked example's worksheet window, opened as the application opens it, with a shell that
// records the actions queued.

#include "TablesUiTesting.h"
#include "tables/TableExample.h"

#include "tables/VnTableDoc.h"
#include "tables/ui/NoTableMonitorForm.h"

#include <QApplication>
#include <QTest>
#include <memory>

using namespace tableexample;

namespace tablemonitortest {

const QString kNbsp(QChar(0x00A0));

using Shell = QueuedShellHooks;

// The example group with a worksheet window opened as the application opens it: through the
// monitor class registered for the document's type, Width pixels wide.
struct Window
{
    explicit Window(quint8 kind = kTableBalance, int width = 1000) : Width(width)
    {
        Build(Root);
        Open(kind);
    }
    void Open(quint8 kind)
    {
        Document = dynamic_cast<TVnTableDoc*>(kind == kTableIncome ? Root.GetResultTableDoc() : Root.GetBalanceTableDoc());
        const TMonitorClass* monitorClass = FindMonitorClass(Document->DocType());
        Monitor.reset(dynamic_cast<TNoTableMonitorForm*>(monitorClass->Create(Document, 0, nullptr, nullptr)));
        Monitor->setAttribute(Qt::WA_DeleteOnClose, false);
        Monitor->resize(Width, 500);
        Monitor->show();
        QApplication::processEvents();
        Layout = Document->RowManager();
        Grid = Document->GridManager();
    }
    int Row(const char* caption) const { return TableRow(*Layout, QString::fromUtf8(caption)); }
    // The group-part column with that caption.
    int GroupColumn(const QString& caption) const
    {
        for (int c = 0; c < Grid->GroupColumnCount(); ++c) {
            if (Grid->GetColumn(2, c)->Caption() == caption)
                return c;
        }
        return -1;
    }
    QString Shown(TTkOvcTable* table, int row, int column) const
    {
        return table->PartModel()->index(row, column).data().toString();
    }
    // Keys as the user types them: each goes to the widget that has the focus.
    static void Type(const QString& keys)
    {
        for (QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    void Focus(TTkOvcTable* table, int row, int column)
    {
        table->setFocus();
        table->SetActiveCell(row, column);
    }
    bool Editing() const { return Monitor->EliminateTable()->IsEditing() || Monitor->TotSumTable()->IsEditing(); }

    int Width;
    tabletest::MessageTexts Texts;
    TVnRoot Root;
    TVnTableDoc* Document = nullptr;
    TVnRowManager* Layout = nullptr;
    TGridManager* Grid = nullptr;
    std::unique_ptr<TNoTableMonitorForm> Monitor;
};

} // namespace tablemonitortest
