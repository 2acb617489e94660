#include "DocgenDialogTesting.h"
#include "NodeFrameTesting.h"
#include "System/Base/modelview/DGDTableSettingsMvModelManager.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageEntry.h"
#include "common/TestSupport.h"
#include "docgen/XmlStyle.h"
#include "docgen/ui/XmlTableDialogs.h"
#include "docgen/ui/XmlTableEditor.h"
#include "docgen/ui/XmlTableFrame.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

using dgdframes::FrameDocument;

namespace {

// A document with one table node and its frame as the structure view makes it.
struct TableFrameDocument
{
    FrameDocument document;
    TTreeNodeXMLTableData* node;
    std::unique_ptr<TXMLTableFrame> frame;

    explicit TableFrameDocument(bool templateMode = true) : document(templateMode)
    {
        node = dynamic_cast<TTreeNodeXMLTableData*>(document.Root()->AddNewNode(1, QStringLiteral("Tabell")));
        frame = document.MakeFrame<TXMLTableFrame>(node);
        frame->resize(900, 400);
    }
    TXMLTable& Table() const { return frame->Table(); }
};

QList<double> TableFrameWidths(const TXMLGridData& grid)
{
    QList<double> widths;
    for (const auto& column : grid.Columns)
        widths << column->Width;
    return widths;
}

// Presses at the ruler x, moves to the point and lets go.
void TableFrameDrag(TXMLRuler* ruler, int fromX, QPoint to)
{
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(fromX, 4));
    QMouseEvent move(QEvent::MouseMove, to, ruler->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ruler, &move);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class TstXmlTableFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
    }

    void frameLooksLikeATableEditor()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        table.frame->UseTableHeaderAction()->trigger();
        table.frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.frame.get()));
        const QImage picture = table.frame->grab().toImage();
        QVERIFY(!picture.isNull());
        picture.save(QDir::temp().filePath(QStringLiteral("dg4-table-frame.png")));
        QCOMPARE(table.frame->Editor()->findChildren<TXMLGrid*>().size(), 2);
    }

    void deletingTheOnlyRowLeavesOne()
    {
        TableFrameDocument table;
        QCOMPARE(table.Table().BodyGrid().RowCount(), 1);
        table.Table().BodyGrid().Cell(0, 0).StyleName = QStringLiteral("Other");
        table.frame->DeleteRowAction()->trigger();
        QCOMPARE(table.Table().BodyGrid().RowCount(), 1);
        QCOMPARE(table.Table().BodyGrid().Cell(0, 0).StyleName, QStringLiteral("NormalCell"));
        QVERIFY(table.frame->GetModified());
    }

    void innerTabDraggedOffTheRulerKeepsTheChosenColumn_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QList<double>>("widths");
        QTest::newRow("right") << "Keep right column" << QList<double>({100});
        QTest::newRow("cancel") << QString() << QList<double>({40, 60});
    }
    void innerTabDraggedOffTheRulerKeepsTheChosenColumn()
    {
        QFETCH(QString, choice);
        QFETCH(QList<double>, widths);
        dgdui::DialogWorld world;
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        table.Table().BodyGrid().Columns[1]->Kind = QStringLiteral("Closing");
        TXMLRuler* ruler = table.frame->Editor()->Ruler();
        const int tab = ruler->PixelOf(40);
        dgdui::WhenModalSoon<QDialog>([choice](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("TableKeepColumnDialog"));
            if (choice.isEmpty())
                return;
            for (QRadioButton* button : dialog.findChildren<QRadioButton*>()) {
                if (button->text() == choice)
                    button->setChecked(true);
            }
            dgdui::ClickOk(dialog);
        });
        TableFrameDrag(ruler, tab, QPoint(tab, ruler->height() + 30));
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), widths);
        if (widths.size() == 1)
            QCOMPARE(table.Table().BodyGrid().Columns[0]->Kind, QStringLiteral("Closing"));
    }

    void rulerClickSplitsInsideAColumnOnly()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        TXMLRuler* ruler = table.frame->Editor()->Ruler();
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->PixelOf(40), 4));
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({40, 60}));
        table.Table().SplitColumnAt(table.Table().BodyGrid(), 40);
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({40, 60}));
        QTest::mouseClick(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler->PixelOf(70), 4));
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({40, 30, 30}));
    }

    void widthLeavingLessThanHalfAMillimetreChangesNothing()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        table.frame->AppendColumn(30);
        table.frame->SetTableWidth(1);
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({40, 30, 30}));
        QCOMPARE(table.Table().TableWidth(), 100.0);
        table.frame->SetTableWidth(2);
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({1, 0.5, 0.5}));
    }

    void nodeSettingsButtonFollowsTheStream_data()
    {
        QTest::addColumn<bool>("templateMode");
        QTest::newRow("template") << true;
        QTest::newRow("document") << false;
    }
    void nodeSettingsButtonFollowsTheStream()
    {
        QFETCH(bool, templateMode);
        TableFrameDocument table(templateMode);
        QCOMPARE(table.frame->ShowNodeSettingAction()->isVisible(), templateMode);
    }

    void frameSaveKeepsTheEditedCell()
    {
        TableFrameDocument table;
        table.frame->show();
        TXMLGrid* grid = table.frame->Editor()->GridWidget(table.Table().BodyGrid());
        auto* formatBar = table.frame->findChild<QToolBar*>(QStringLiteral("WPToolBar"));
        QVERIFY(!formatBar->isEnabled());
        QVERIFY(!table.frame->CanInsertField());
        grid->StartEdit(0, 0);
        QVERIFY(formatBar->isEnabled());
        QVERIFY(table.frame->CanInsertField());
        table.frame->Editor()->ActiveEditor()->insertPlainText(QStringLiteral("Revenue"));
        QVERIFY(table.frame->GetModified());
        table.frame->SaveNode();
        QVERIFY(!table.frame->GetModified());
        TXMLTableContent again;
        again.Attach(table.node, {}, 0, TXMLTableContent::amTransient, table.document.stream.get(), nullptr,
                     &table.document.styles);
        QCOMPARE(again.Table().CellPlainText(again.Table().BodyGrid().Cell(0, 0)), QStringLiteral("Revenue"));
    }

    void guideWithHeaderAppliedTwiceKeepsTheBody()
    {
        TableFrameDocument table;
        TDGDTableSettingsMvModelManager model(table.document.styles.DefaultStyleName(),
                                              table.document.styles.DefaultCellStyleName());
        model.CreateDefaultModel();
        model.SetColumnCount(3);
        model.SetRowCount(5);
        model.SetUseHeader(true);
        for (int i = 0; i < 3; ++i)
            model.SetColumnHeader(i, QStringLiteral("H%1").arg(i));
        model.SetColumnType(2, QStringLiteral("Prognosis"));
        table.frame->ApplyGuideModel(model);
        TXMLTable& t = table.Table();
        for (int r = 1; r < 5; ++r)
            t.SetCellTextWithStyleName(r, 1, -1, table.document.styles.DefaultStyleName(), QStringLiteral("v%1").arg(r));
        table.frame->ApplyGuideModel(model);
        QCOMPARE(t.BodyGrid().RowCount(), 5);
        QCOMPARE(t.CellPlainText(t.BodyGrid().Cell(0, 2)), QStringLiteral("H2"));
        for (int r = 1; r < 5; ++r)
            QCOMPARE(t.CellPlainText(t.BodyGrid().Cell(r, 1)), QStringLiteral("v%1").arg(r));
        QCOMPARE(t.BodyGrid().Columns[2]->Kind, QStringLiteral("Prognosis"));
        QCOMPARE(TableColumnKindText(QStringLiteral("Prognosis")), QStringLiteral("Prognosis"));
        QCOMPARE(TableColumnKindFromText(QStringLiteral("Prognosis")), QStringLiteral("Prognosis"));
        TDGDTableSettingsMvModelManager filled(table.document.styles.DefaultStyleName(),
                                               table.document.styles.DefaultCellStyleName());
        filled.CreateDefaultModel();
        t.FillGuideModel(filled);
        QCOMPARE(filled.GetColumnHeader(1), QStringLiteral("H1"));
        QCOMPARE(filled.GetColumnType(2), QStringLiteral("Prognosis"));
    }

    void guideHeaderSwitchesExcludeEachOther()
    {
        TableFrameDocument table;
        TDGDTableSettingsMvModelManager model(table.document.styles.DefaultStyleName(),
                                              table.document.styles.DefaultCellStyleName());
        model.CreateDefaultModel();
        model.SetUseHeader(true);
        bool checked = false;
        dgdui::WhenModalSoon<QDialog>([&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Table guide"));
            QCheckBox* header = nullptr;
            QCheckBox* advanced = nullptr;
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
                if (box->text() == QLatin1String("Use header"))
                    header = box;
                else if (box->text() == QLatin1String("Use advanced header"))
                    advanced = box;
            }
            QVERIFY(header && advanced);
            QVERIFY(header->isChecked());
            QTest::mouseClick(advanced, Qt::LeftButton);
            checked = advanced->isChecked() && !header->isChecked();
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ColumnCaption"))->text(), QStringLiteral("Column 1"));
            dgdui::ClickOk(dialog);
        });
        QVERIFY(ExecuteTableGuide(model, &table.document.styles));
        QVERIFY(checked);
        QVERIFY(model.GetUseAdvancedHeader());
        QVERIFY(!model.GetUseHeader());
    }

    void guideCancelRestoresTheModel()
    {
        TableFrameDocument table;
        TDGDTableSettingsMvModelManager model(table.document.styles.DefaultStyleName(),
                                              table.document.styles.DefaultCellStyleName());
        model.CreateDefaultModel();
        dgdui::WhenModalSoon<QDialog>([&](QDialog& dialog) {
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Add"))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("ColumnCaption"))->text(), QStringLiteral("Column 2"));
            dialog.reject();
        });
        QVERIFY(!ExecuteTableGuide(model, &table.document.styles));
        QCOMPARE(model.GetColumnCount(), 1);
    }

    void changeColumnsWidthTakesAtLeastOneMillimetre()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        dgdui::WhenModalSoon<QDialog>([](QDialog& dialog) {
            auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("ColumnsGrid"));
            QVERIFY(grid);
            QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Column1"));
            grid->item(0, 1)->setText(QStringLiteral("0,5"));
            grid->item(1, 1)->setText(QStringLiteral("20"));
            dgdui::ClickOk(dialog);
        });
        QVERIFY(table.frame->ModifyColumns(false));
        QCOMPARE(TableFrameWidths(table.Table().BodyGrid()), QList<double>({1, 20}));
        QCOMPARE(table.Table().TableWidth(), 21.0);
    }

    void columnSettingsNumberColumnsFromZero()
    {
        TableFrameDocument table;
        table.frame->SetTableWidth(100);
        table.frame->AppendColumn(40);
        dgdui::WhenModalSoon<QDialog>([](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("ColumnList"));
            QCOMPARE(list->item(0)->text(), QStringLiteral("Column:0"));
            list->setCurrentRow(1);
            dialog.findChild<QLineEdit*>(QStringLiteral("ConditionEdit"))->setText(QStringLiteral("1=1"));
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                box->setChecked(true);
            dgdui::ClickOk(dialog);
        });
        table.frame->EditColumnSettings();
        QCOMPARE(table.Table().BodyGrid().Columns[1]->Condition, QStringLiteral("1=1"));
        QCOMPARE(table.Table().BodyGrid().Columns[1]->AdjustWidth, aws_AddTo);
        QCOMPARE(table.Table().BodyGrid().Columns[0]->Condition, QString());
    }

    void emptyBorderEditKeepsTheBorder()
    {
        TXMLCellStyle style(QStringLiteral("c"), TXMLCellStyle::MakeBorder(1, 2, 0.5, 0, 0, 0));
        dgdui::WhenModalSoon<QDialog>([](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Cell style"));
            dialog.findChild<QLineEdit*>(QStringLiteral("BorderLeft"))->clear();
            dialog.findChild<QLineEdit*>(QStringLiteral("BorderTop"))->setText(QStringLiteral("0"));
            dgdui::ClickOk(dialog);
        });
        QVERIFY(ExecuteCellStyleDialog(style, nullptr));
        QCOMPARE(style.GetLeftBorder().LineWidth, 0.5);
        QCOMPARE(int(style.GetLeftBorder().LineKind), 1);
        QCOMPARE(style.GetTopBorder().LineWidth, 0.0);
        QCOMPARE(int(style.GetTopBorder().LineKind), 0);
    }
};

VN_TEST_CLASS(TstXmlTableFrame);
#include "tst_XmlTableFrame.moc"
