/*
 * Shows forms in a view and checks what the view does with pages, focus, engine messages,
 * printing, typed values and dialogs. A test that needs a form first creates a FormsEngine, then a
 * ShownForm, which fetches the model, shows it in a view manager and keeps the resulting view. The
 * test then acts through the view's own calls, through engine notifications or through simulated
 * keys and mouse, and reads the result from the page controls, from recorded callbacks or from the
 * stored values. Printed output goes to PDF files that external tools turn back into text.
 */
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/Navigator.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "Engines/DuzoModelManager/ui/EndlessCtrl.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/PageControlClasses.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "PageFormSupport.h"
#include "System/Base/DateRules.h"
#include "System/Base/MessageService.h"
#include "System/Base/ui/ZolViewManager.h"
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"

#include <QDialogButtonBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QtTest>

namespace {

// Records what the view asks of its query overview.
class RecordingOverview : public TDuzoQueryOverview
{
public:
    void Load(const QString& name) override { loaded = name; }
    void Select(int page, int field) override { selected = {page, field}; }
    // The view hands over a filled function when it shows a form and an empty one when it lets go
    // of the model, so testing the member as a bool tells whether the overview is connected.
    void SetNavigationCallback(std::function<void(int, int)> callback) override { navigate = std::move(callback); }
    QString loaded;
    QPoint selected;
    std::function<void(int, int)> navigate;
};

// Form K1 shown in a view manager, as the data-entry window shows a form.
struct ShownForm
{
    // The options are filled in by setUp before the model is shown, so callbacks such as
    // OnIsPageHidden already count for the first page. Queued events are run at the end, so a test
    // starts from a settled page.
    explicit ShownForm(std::function<void(TDuzoViewOptions&)> setUp = {}, const QString& formId = QStringLiteral("K1"))
        : form(formId)
    {
        manager = GetDuzoModelManager(unit, true);
        model = manager->GetModel(form, 1);
        if (setUp)
            setUp(options);
        host.resize(500, 400);
        host.show();
        host.ShowModelView(model, &options);
        // The cast gives null when the active view is missing or of another class, which makes
        // this the place where a view factory that was not installed would show.
        view = qobject_cast<TDuzoView*>(host.GetActiveView());
        QCoreApplication::processEvents();
    }
    // Matches the end of the object name and returns the first hit, so a name that is the tail of
    // another can find either. Only the page shown now is searched: after a page change the
    // control has to be looked up again. Without a match the result is null, and Control passes
    // that null on through its cast.
    QWidget* Field(const char* name) const
    {
        for (QWidget* w : view->Proxy()->Page()->findChildren<QWidget*>())
            if (w->objectName().endsWith(QLatin1String(name)))
                return w;
        return nullptr;
    }
    IDuzoControl* Control(const char* name) const { return dynamic_cast<IDuzoControl*>(Field(name)); }
    // The engine's notification that the value a field shows changed in an instance.
    void NotifyValue(const TFieldCtrl& field, int instance, double value) const
    {
        // The path must name the root, form, instance and value node together, since the view
        // picks the field from these. Passing another instance than the one shown makes a message
        // that the page should ignore.
        TBinMsgArgObj message;
        message.Path().Root = model->RootId();
        message.Path().Form = view->FormNo();
        message.Path().Inst = instance;
        message.Path().Attr = field.ValueAddress();
        message.Params().Add().SetAsDouble(value);
        GetDuzoInterface().Notify(1, message);
    }
    IDuzoAddressPtr At(int node) const
    {
        // For form K1 the text is the root followed by "BK1 1". The attribute is set afterwards,
        // so one path text serves for any node of the form.
        auto binPath = TBinPathObj::CreateFromText(QStringLiteral("%1 B%2 1").arg(manager->Root()).arg(form));
        binPath->Attr = node;
        return NewDuzoAddressFromBinPath(*binPath, false);
    }

    QString form;
    pagetest::Platform platform;
    // Takes the address of the platform, which must therefore be declared above it: members are
    // built from top to bottom and destroyed from bottom to top.
    TZOLStorageUnit unit{&platform};
    std::shared_ptr<TDuzoModelManager> manager;
    std::shared_ptr<TDuzoModel> model;
    TDuzoViewOptions options;
    // Stands below the model and the options so that it is destroyed before them; the options were
    // passed to it by address.
    TZOLViewManager host;
    TDuzoView* view = nullptr;
};

// The number of pages pdfinfo reports and the text of each sheet as pdftotext lays it out.
int PdfPageCount(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // False both when pdfinfo cannot be started and when it runs past the default time limit. The
    // -1 then fails the comparison in the test instead of passing for a page count.
    if (!info.waitForFinished())
        return -1;
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList PdfSheets(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished())
        return {};
    // A form feed ends each sheet in the output, so the text after the last one is empty and is
    // skipped. A sheet without any text would be skipped as well, and the indexes of the sheets
    // after it would move down by one.
    return QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

} // namespace

// The engine is a local variable declared before the form in these tests, so the form, its view
// and its model are gone before the engine is. The display, the control classes and the view
// factory are set up once for the whole class and are shared by its tests.
class TstDuzoView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallQtVifDisplay();
        RegisterPageControlClasses();
        InstallDuzoViewFactory();
    }
    void cleanupTestCase()
    {
        // Takes down in the opposite order of initTestCase: first the factory that makes views,
        // then the control classes, last the display.
        SetDuzoViewFactory({});
        UnregisterPageControlClasses();
        SetVifDisplay(nullptr);
    }
    // Runs before each test and each data row, so that the expected decimal commas, digit groups
    // and dates do not depend on what ran earlier.
    void init() { vn::FormatSettings::SetCurrentLcid(1044); }

    void twoVisiblePagesShowTabs()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        QVERIFY(form.view);
        QCOMPARE(form.view->PageNo(), 1);
        QCOMPARE(form.view->Proxy()->Caption(), QStringLiteral("Values"));
        QVERIFY(form.view->TabPageSelector()->isVisible());
        QCOMPARE(form.view->TabPageSelector()->count(), 2);
    }

    void oneVisiblePageShowsNoTabsAndNextStays()
    {
        formstest::FormsEngine engine;
        // With page 2 hidden, one visible page is left. PageHasTab still has an entry for the
        // hidden page, in page order, hence {true, false} and not just {true}.
        ShownForm form([](TDuzoViewOptions& o) { o.OnIsPageHidden = [](TDuzoModel&, int page) { return page == 2; }; });
        QVERIFY(!form.view->TabPageSelector()->isVisible());
        QCOMPARE(form.view->PageHasTab(), std::vector<bool>({true, false}));
        TFormProxy* before = form.view->Proxy();
        // There is no other visible page to step to, so the page number stays 1, but the page is
        // built anew in another proxy. Pointers to controls taken before a step must not be used
        // after it.
        form.view->StepPage(true);
        QCOMPARE(form.view->PageNo(), 1);
        QVERIFY(form.view->Proxy() != before); // the same page shown again
    }

    void enterInTheLastFieldStays()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        IDuzoControl* total = form.Control("Total");
        QVERIFY(total);
        QVERIFY(form.view->ActivateField(total, total->GetFieldNo()));
        QCOMPARE(form.view->CurrentControl(), total);
        // Asks for the field one step after the total. Nothing follows it on the page, and the
        // view must neither drop the current control nor turn to page 2.
        form.view->Navigate(total->GetFieldNo(), 1);
        QCOMPARE(form.view->CurrentControl(), total);
        QCOMPARE(form.view->PageNo(), 1);
    }

    // The engine's notification of a changed value reaches the field that shows it, and only
    // for this instance.
    void engineChangeRedrawsItsField()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        auto* amount = static_cast<TFieldCtrl*>(form.Field("Amount"));
        QVERIFY(amount);
        // Instance 2 comes first, while the field is still empty: a view that ignored the instance
        // would show 55 here. The 77 sent next for instance 1, the one shown, has to appear.
        form.NotifyValue(*amount, 2, 55);
        QCOMPARE(amount->Text(), QString());
        form.NotifyValue(*amount, 1, 77);
        QCOMPARE(amount->Text(), QStringLiteral("77"));
    }

    // A page taller than a sheet goes on two sheets, each with the caption and the footer.
    void tallPagePrintsOnTwoSheets()
    {
        formstest::FormsEngine engine;
        SetApplicationTitleSource([] { return QStringLiteral("Vantrel"); });
        ShownForm form([](TDuzoViewOptions& o) {
            o.OnGetFooterText = [](TDuzoModel&, int, QString& text) { text = QStringLiteral("Footnote"); };
        });
        // A4 is 1403 units of 1/120 inch high: the total moves below the first sheet. The footer
        // text ends where the control that moved on ends, over the title on a narrow control.
        form.Field("Total")->move(8, 1600);
        const QString pdf = vn::EnsureTempRootDir() + QStringLiteral("/page.pdf");
        QVERIFY(form.view->BeginPrint(QString(), false, 100, pdf));
        QVERIFY(form.view->PrintPage(true));
        form.view->EndPrint();
        // Printing works only between BeginPrint and EndPrint; once the job is closed, PrintPage
        // answers false.
        QVERIFY(!form.view->PrintPage(true));
        // Taken back before the PDF is examined, because a failing check returns from the test at
        // once and would leave the title source set for the tests that follow.
        SetApplicationTitleSource({});

        QCOMPARE(PdfPageCount(pdf), 2);
        const QStringList sheets = PdfSheets(pdf);
        // Guards the indexing below; the exact number of sheets is already settled by pdfinfo.
        QVERIFY(sheets.size() >= 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(sheets[i].contains(QStringLiteral("Values")), qPrintable(sheets[i]));
            QVERIFY2(sheets[i].contains(QStringLiteral("Vantrel")), qPrintable(sheets[i]));
            QVERIFY2(sheets[i].contains(QStringLiteral("Footnote")), qPrintable(sheets[i]));
        }
    }

    // Each sheet break puts the control that moved on right under the header: a control two
    // sheets down is printed on the third sheet, below the caption, not above the sheet's top.
    void controlTwoSheetsDownPrintsOnTheThirdSheet()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        auto* amount = static_cast<TFieldCtrl*>(form.Field("Amount"));
        auto* total = static_cast<TFieldCtrl*>(form.Field("Total"));
        QVERIFY(amount && total);
        // Two different three-digit values let the text of a sheet tell which of the two controls
        // was printed on it.
        form.NotifyValue(*amount, 1, 737);
        form.NotifyValue(*total, 1, 919);
        QCOMPARE(total->Text(), QStringLiteral("919"));
        // A4 holds 1403 units of 1/120 inch: the amount opens the second sheet, the total the third.
        amount->move(8, 1600);
        // The total stands 3200 - 1600 = 1600 units below the amount, again more than the 1403 of
        // a sheet. So when the amount has moved to the top of the second sheet, the total still
        // does not fit below it and needs a break of its own.
        total->move(8, 3200);
        const QString pdf = vn::EnsureTempRootDir() + QStringLiteral("/three-sheets.pdf");
        QVERIFY(form.view->BeginPrint(QString(), false, 100, pdf));
        QVERIFY(form.view->PrintPage(true));
        form.view->EndPrint();

        QCOMPARE(PdfPageCount(pdf), 3);
        const QStringList sheets = PdfSheets(pdf);
        QVERIFY(sheets.size() >= 3);
        QVERIFY2(sheets[1].contains(QStringLiteral("737")), qPrintable(sheets[1]));
        const QString& third = sheets[2];
        QVERIFY2(third.contains(QStringLiteral("919")), qPrintable(third));
        QVERIFY2(!third.contains(QStringLiteral("737")), qPrintable(third));
        // The extracted text runs from top to bottom, so a smaller index for the caption means
        // that it stands above the value.
        QVERIFY2(third.indexOf(QStringLiteral("Values")) < third.indexOf(QStringLiteral("919")), qPrintable(third));
    }

    // A double click on a field and a right click anywhere on the page go to the host's events;
    // the right-clicked field takes the focus first.
    void fieldClicksReachTheBridge()
    {
        // The total numbered as the page designer numbers fields.
        const QString forms = formstest::CopyOfFixtureForms(QStringLiteral("numbered"));
        // Changes a copy of the forms, so the fixtures the other tests read stay as they are. The
        // edit has to come before the engine is created from that folder. The name F14 gives the
        // control field number 14, which is checked below.
        formstest::ReplaceInFile(forms + QStringLiteral("/K1/K1-1.txt"), QStringLiteral("object Total: TFieldCtrl\n"),
                                 QStringLiteral("object Total: TFieldCtrl\n    FieldName = 'F14'\n"));
        formstest::FormsEngine engine(forms);
        std::vector<int> doubleClicked;
        std::vector<std::pair<int, bool>> menus; // field, whether it was current by then
        // The callback needs the view of a form that is still being constructed when the callback
        // is handed over. The pointer is filled in right after construction, before the first
        // click, and is null until then.
        ShownForm* shown = nullptr;
        ShownForm form([&](TDuzoViewOptions& o) {
            o.OnFieldDoubleClick = [&](TDuzoModel&, int, int fieldNo, bool& handled) {
                doubleClicked.push_back(fieldNo);
                handled = true;
            };
            o.OnFieldContextMenu = [&](TDuzoModel&, int, int fieldNo) {
                // Looked up while the event runs, because the order is what matters: a check after
                // the click could not tell whether the field became current before or after the
                // host was called.
                IDuzoControl* current = shown->view->CurrentControl();
                menus.push_back({fieldNo, current && current->GetFieldNo() == fieldNo});
            };
        });
        shown = &form;
        IDuzoControl* total = form.Control("Total");
        QVERIFY(total);
        QCOMPARE(total->GetFieldNo(), 14);
        QTest::mouseDClick(form.Field("Total"), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(doubleClicked, std::vector<int>({total->GetFieldNo()}));

        // A press without a release is enough, so the host hears of the right button when it goes
        // down.
        QTest::mousePress(form.Field("Total"), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(menus.size(), size_t(1));
        QCOMPARE(menus[0], std::make_pair(total->GetFieldNo(), true));
        QCOMPARE(form.view->CurrentControl(), total);

        // Beside the page: no field.
        QWidget* viewport = form.view->Proxy()->viewport();
        // Two pixels in from the lower right corner of the viewport. The next check makes sure
        // that the page does not reach this far, or the click would land on the page instead of
        // beside it. The host then gets field number 0, and the current field keeps its place.
        const QPoint empty(viewport->width() - 2, viewport->height() - 2);
        QVERIFY(!form.view->Proxy()->Page()->geometry().contains(empty));
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, empty);
        QCOMPARE(menus.size(), size_t(2));
        QCOMPARE(menus[1].first, 0);
        QCOMPARE(form.view->CurrentControl(), total);
    }

    void queryOverviewFollowsTheCurrentField()
    {
        formstest::FormsEngine engine;
        // Declared before the form so that it outlives the view, which holds a pointer to it
        // through the options.
        RecordingOverview overview;
        ShownForm form([&overview](TDuzoViewOptions& o) { o.QueryOverview = &overview; });
        QCOMPARE(overview.loaded, QStringLiteral("K1"));
        QVERIFY(overview.navigate);
        IDuzoControl* total = form.Control("Total");
        QVERIFY(form.view->ActivateField(total, total->GetFieldNo()));
        QCOMPARE(overview.selected, QPoint(1, total->GetFieldNo()));
        // Going to a field of the page shown keeps the page.
        TFormProxy* proxy = form.view->Proxy();
        // Field 0 on page 1 names the page already shown, so the proxy must be the very same
        // object. This differs from StepPage, which builds the page again even when the number
        // does not change.
        overview.navigate(1, 0);
        QCOMPARE(form.view->Proxy(), proxy);
        // Letting go of the model must also take the callback back, since a click in the overview
        // would otherwise call into a view that has no model.
        form.view->SetModel(nullptr, nullptr);
        QVERIFY(!overview.navigate);
    }

    void focusInAnOutsideWindowLeavesNoCurrentField()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        IDuzoControl* amount = form.Control("Amount");
        QVERIFY(form.view->ActivateField(amount, amount->GetFieldNo()));
        QVERIFY(form.view->CurrentControl());
        // A child of the page, so focus here still counts as focus on the form. It is declared
        // after the form and is therefore destroyed first, which removes it from the page's
        // children before the page deletes them.
        QWidget inside(form.view->Proxy()->Page());
        TFocusWindowObject insideWindow(&inside);
        form.view->Notify(ocFocusMovedTo, &insideWindow);
        QVERIFY(form.view->CurrentControl());
        QWidget outside;
        TFocusWindowObject outsideWindow(&outside);
        form.view->Notify(ocFocusMovedTo, &outsideWindow);
        QVERIFY(!form.view->CurrentControl());
    }

    void commandsWithoutTarget()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        // An unknown field gives 0.0 and not the date passed in, an unknown command counts as
        // disabled, and the rectangle of an unknown field is empty. A caller can thus ask without
        // first checking that the target exists.
        QCOMPARE(form.view->Commands().PickDate(9999, 45000), 0.0);
        QVERIFY(!form.view->Commands().IsCommandEnabled(4711));
        QCOMPARE(form.view->Commands().GetFieldScreenRect(9999), QRect(0, 0, 0, 0));
    }

    void navigatorOfADeletedInstanceIsInvalid()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        auto second = form.manager->GetModel(QStringLiteral("K1"), 2);
        // Two navigators for the same instance and page are the same place although they are
        // separate objects; a different page number alone is enough to make another place.
        TDuzoViewNavigator navigator(*second, form.options, 1);
        TDuzoViewNavigator same(*second, form.options, 1);
        TDuzoViewNavigator otherPage(*second, form.options, 2);
        QVERIFY(navigator.IsValid());
        QVERIFY(navigator.IsSamePlace(&same));
        QVERIFY(!navigator.IsSamePlace(&otherPage));
        // The instance is deleted in the engine while the test still holds its model. Validity
        // must therefore follow the stored data and not the life of the model object.
        QVERIFY(TDuzoForms::DeleteFormInstance(form.manager->Package(), form.manager->Root(), QStringLiteral("K1"), 2));
        QVERIFY(!navigator.IsValid());
    }

    void modalCancelRestoresAndOkKeeps_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored");
        QTest::newRow("OK keeps") << true << "55";
        QTest::newRow("Cancel restores") << false << "12";
    }
    void modalCancelRestoresAndOkKeeps()
    {
        QFETCH(bool, ok);
        formstest::FormsEngine engine;
        pagetest::FormPage k1(QStringLiteral("K1"), 1);
        const int node = 18; // F4's value
        // Must be stored before the dialog shows the model, since Cancel goes back to the values
        // of that moment. The 55 below is written while the dialog is open: OK leaves it, Cancel
        // turns it back into 12.
        QVERIFY(SetDuzoValueText(*k1.At(node), "12"));
        TDuzoViewOptions options;
        options.IsModal = true;
        TDuzoViewModalForm dialog;
        dialog.ZOLViewManager->ShowModelView(k1.model, &options);
        dialog.show();
        QCoreApplication::processEvents();
        auto* view = qobject_cast<TDuzoView*>(dialog.ZOLViewManager->GetActiveView());
        QVERIFY(view);
        QVERIFY(SetDuzoValueText(*k1.At(node), "55"));
        if (ok)
            dialog.ZOLViewManager->CloseActiveView(1);
        else
            dialog.Buttons->button(QDialogButtonBox::Cancel)->click();
        QFETCH(QString, stored);
        QCOMPARE(k1.Stored(node), stored);
    }

    // The rows page: the engine's new row count reaches the table through its cells, and a cell
    // the table asks for becomes the current control of the view.
    void rowsPageFollowsTheEngine()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        // Changing the page replaces its controls, so the table is looked up only after this call.
        form.view->ShowPage(2);
        auto* table = form.view->Proxy()->Page()->findChild<TEndlessCtrl*>();
        QVERIFY(table);
        QVERIFY(SetDuzoInteger(*form.At(table->RowCountAddress()), 7));
        QCoreApplication::processEvents();
        // Seven rows in a table of five lines leave 7 - 5 = 2 steps to scroll.
        QCOMPARE(table->ScrollBar().Maximum(), 2);
        // One number holds both the field and the row. Field 57 is the second column, which the
        // table counts as column 1, while rows are counted from 1.
        TDuzoCellPos cell = 0;
        SetCellPosField(cell, 57);
        SetCellPosRow(cell, 3);
        QVERIFY(form.view->ActivateField(table, cell));
        QCOMPARE(form.view->CurrentControl(), static_cast<IDuzoControl*>(table));
        QCOMPARE(table->CurrentRow(), 3);
        QCOMPARE(table->CurrentColumn(), 1);
        QCOMPARE(CellPosRow(table->GetFieldNo()), 3);
    }

    // Enter moves cell by cell and on to the next row; Down below a filled last row adds one.
    void keysInTheViewMoveThroughTheRows()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        form.view->ShowPage(2);
        auto* table = form.view->Proxy()->Page()->findChild<TEndlessCtrl*>();
        QVERIFY(SetDuzoInteger(*form.At(table->RowCountAddress()), 2));
        QCoreApplication::processEvents();
        // Packs a field number and a row counted from 1 into one position. Field 55 is the first
        // column and 57 the last, so Enter goes from (55, 1) to (57, 1) and then on to (55, 2).
        const auto cell = [](int field, int row) {
            TDuzoCellPos position = 0;
            SetCellPosField(position, field);
            SetCellPosRow(position, row);
            return position;
        };
        QVERIFY(form.view->ActivateField(table, cell(55, 1)));
        TNavigateEndlessParam enter(55, nkEnter);
        table->Execute(dcNavigateEndless, &enter);
        QCOMPARE(table->GetFieldNo(), cell(57, 1));
        table->Execute(dcNavigateEndless, &enter);
        QCOMPARE(table->GetFieldNo(), cell(55, 2));
        TNavigateEndlessParam down(55, nkDown);
        table->Execute(dcNavigateEndless, &down);
        QCOMPARE(table->CurrentRow(), 2); // the last row is empty
        IDuzoAddressPtr last = form.At(55);
        // Rows in an engine path count from 0, so 1 here is the table's row 2, the last one. With
        // text in it, the next Down adds row 3 and goes there, where the Down before it had to
        // stay.
        last->GetBinPath().Row = 1;
        QVERIFY(SetDuzoValueText(*last, QStringLiteral("filled")));
        table->Execute(dcNavigateEndless, &down);
        QCOMPARE(GetDuzoInteger(*form.At(table->RowCountAddress())), 3);
        QCOMPARE(form.view->CurrentControl(), static_cast<IDuzoControl*>(table));
        QCOMPARE(table->GetFieldNo(), cell(55, 3));
    }

    // What the user types shows in the field once it is left, in the field's own look: whole
    // numbers, amounts, rates and texts as numbers and texts, dates in the program's date format;
    // a whole number in a table column too.
    void typedValueShowsOnceTheFieldIsLeft_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // The digits of a shown amount are grouped with a no-break space, so an ordinary space in
        // the expected text would not match.
        const QString nbsp(QChar(0xA0));
        QTest::newRow("whole number") << "Whole" << "12" << "12" << "12";
        QTest::newRow("amount") << "Amount" << "1500" << "1" + nbsp + "500" << "1500";
        QTest::newRow("currency") << "Currency" << "1234,5" << "1" + nbsp + "234,50" << "1234.5";
        // A percentage is stored as a fraction: 12,5 is shown as typed but kept as 0.125. The
        // share below is stored as the number typed. The last column always has a decimal point,
        // whatever the display format is.
        QTest::newRow("percent") << "Percent" << "12,5" << "12,5" << "0.125";
        QTest::newRow("share") << "Share" << "0,75" << "0,75" << "0.75";
        QTest::newRow("date") << "Date" << "01012010" << "01.01.2010" << "2010-1-1";
        QTest::newRow("text") << "Text" << "Tomt" << "Tomt" << "Tomt";
        QTest::newRow("whole number in a column") << "Row" << "7" << "7" << "7";
    }
    void typedValueShowsOnceTheFieldIsLeft()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        formstest::FormsEngine engine;
        // Loaded before the form is shown, so the rules for reading and writing dates are there
        // when the date row is typed.
        GetDateRules().Load(1044, vntest::BuildProgramDir());
        ShownForm form({}, QStringLiteral("K4"));
        auto* control = static_cast<TFieldCtrl*>(form.Field(qPrintable(field)));
        QVERIFY(control);
        // A field in a column never becomes current itself: the table does, with a cell position
        // that names the column. A field standing alone is activated under its own number.
        IDuzoControl* current = control->GetInColumn() ? form.Control("Rows") : control;
        // Two rows give Return a row to go to below the first, and the Up key a way back.
        if (auto* table = dynamic_cast<TEndlessCtrl*>(current))
            QVERIFY(SetDuzoInteger(*form.At(table->RowCountAddress()), 2));
        TDuzoCellPos position = 0;
        SetCellPosField(position, control->GetFieldNo());
        // Row 0 leaves just the field number in the position, so the comparison after Return works
        // for a lone field as well as for a cell.
        SetCellPosRow(position, control->GetInColumn() ? 1 : 0);
        QVERIFY(form.view->ActivateField(current, control->GetInColumn() ? position : control->GetFieldNo()));
        auto* editor = qobject_cast<QWidget*>(form.view->FlyWeight(0));
        QVERIFY(editor);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return may be handled after the key event has gone through, so this waits. Leaving a
        // cell can keep the same table as current control; only its field number then shows the
        // move.
        QTRY_VERIFY(form.view->CurrentControl() != current || current->GetFieldNo() != position);
        if (control->GetInColumn()) {
            // Back on the row: the cell shows what the row holds.
            QTest::keyClick(editor, Qt::Key_Up);
            QTRY_COMPARE(current->GetFieldNo(), position);
        }
        // A rate over 1 000 kroner a unit with no table to judge it by is asked about once the
        // entry has ended, and taken when the question is answered: wait for what the field shows.
        QTRY_COMPARE(control->GetInColumn() ? control->GetValueText() : control->Text(), shown);
        IDuzoAddressPtr value = form.At(control->ValueAddress());
        // The value node of a column needs a row in its path: 0 is the first row, where the text
        // was typed.
        if (control->GetInColumn())
            value->GetBinPath().Row = 0;
        QCOMPARE(GetDuzoValueText(*value, false), stored);
    }

    void comboEditorIsTheFourthSharedEditor()
    {
        formstest::FormsEngine engine;
        ShownForm form;
        // The wanted kind goes in with the parameter and the editor comes back in its FlyWeight
        // member.
        TGetFlyWeightParam get(fwCombo);
        form.view->Notify(ocGetFlyWeight, &get);
        auto* combo = dynamic_cast<TComboFlyWeightBox*>(get.FlyWeight);
        QVERIFY(combo);
        QCOMPARE(combo->parentWidget(), form.view->Proxy()->Page());
        form.view->ShowPage(2);
        // The page has been replaced, yet the same editor object must live on as a child of the
        // new one. Left behind on the old page, it would have been deleted with it.
        QCOMPARE(combo->parentWidget(), form.view->Proxy()->Page());
    }

    void themeChangeRecoloursThePage()
    {
        formstest::FormsEngine engine;
        TVifStyleManager::GetInstance().SetStyle(2);
        ShownForm form;
        const QColor shownBefore = form.view->Proxy()->Page()->palette().color(QPalette::Window);
        const QPalette before = QApplication::palette();
        QPalette changed = before;
        changed.setColor(QPalette::Button, QColor(10, 120, 30));
        changed.setColor(QPalette::Window, QColor(10, 120, 30));
        QApplication::setPalette(changed);
        // The new colours may reach the page only after further events, so the change is waited
        // for and not expected at once.
        QTRY_VERIFY(form.view->Proxy()->Page()->palette().color(QPalette::Window) != shownBefore);
        const QColor shown = form.view->Proxy()->Page()->palette().color(QPalette::Window);
        // Read while the changed palette is still in force, since the colour map of the style
        // follows the palette.
        const QColor expected = ToQColor(TVifStyleManager::GetInstance().GetColorMap().PageColor);
        // Put back before the last two checks, because a failing check ends the test at once.
        QApplication::setPalette(before);
        // The styles of the tests that follow are those of the usual palette.
        TVifStyleManager::GetInstance().ReapplyStyle();
        QCOMPARE(shown, expected);
        QVERIFY(shown != shownBefore);
    }

    void fitFormSize_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scrolls");
        // Work area 1000 x 760, so 700 high with the margin; frame 8 x 30; scroll bar 16.
        QTest::newRow("fits: the exact size") << QSize(500, 400) << QSize(508, 430) << false;
        QTest::newRow("too high: cut, a bar wider") << QSize(500, 900) << QSize(524, 700) << true;
        QTest::newRow("too wide: cut") << QSize(1200, 400) << QSize(1000, 430) << true;
        QTest::newRow("both: the work area") << QSize(1200, 900) << QSize(1000, 700) << true;
    }
    void fitFormSize()
    {
        QFETCH(QSize, client);
        QFETCH(QSize, size);
        QFETCH(bool, scrolls);
        // Starts as the opposite of the expected answer, so the function has to set it in both
        // cases.
        bool scrolled = !scrolls;
        QCOMPARE(FitFormSize(client, QSize(8, 30), QRect(0, 0, 1000, 760), 16, scrolled), size);
        QCOMPARE(scrolled, scrolls);
    }

    void modalHostLetsTabAndArrowsReachThePage()
    {
        TDuzoViewModalForm dialog;
        QLineEdit* a = new QLineEdit(&dialog);
        // Gives Tab somewhere to go: with a single edit, the focus would stay where it is whether
        // or not the dialog held the key back.
        new QLineEdit(&dialog);
        dialog.layout()->addWidget(a);
        dialog.show();
        // The application has a focus widget only while one of its windows is active, so the
        // checks below need this window to be active first.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), a);
        // A new key event counts as accepted, so finding it not accepted afterwards means that the
        // dialog turned it down and left it for others.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &down);
        QVERIFY(!down.isAccepted());
    }
};

VN_TEST_CLASS(TstDuzoView);
#include "tst_DuzoView.moc"
