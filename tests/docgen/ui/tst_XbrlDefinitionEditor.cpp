/*
 * Drives the dialog for editing xbrl value definitions through its own widgets and checks what it
 * shows, what OK saves and what Cancel leaves alone. Before each test a project with four small
 * taxonomies is registered globally, and the forms look their taxonomies up there. Tests of the
 * full path set up a modal handler first and then call EditXbrlValueDefinitions, which puts a new
 * list in the caller's pointer on OK. Others build the form through XbrlOpenForm and inspect it
 * without a modal loop, and one works a dimension frame alone. Exceptions that reach the
 * application handler are gathered in m_errors, where tests can compare them.
 */
#include "System/Base/ZolSettings.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "docgen/XbrlTestProject.h"
#include "docgen/ui/XbrlDefinitionEditForm.h"
#include "docgen/ui/XbrlDefinitionView.h"
#include "docgen/ui/XbrlDimensionFrame.h"
#include "docgen/ui/XbrlExportElementSettingsForm.h"
#include "docgen/ui/XbrlValueFrames.h"
#include "docgen/xbrl/XbrlProject.h"
#include "docgen/xbrl/XbrlValueDefinition.h"
#include "framework/ui/FrameworkApplication.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Taxonomy ids of the fixture project: two with the editor's export settings, one with the
// settings of the taxonomy tests (a typed dimension without member), one without settings.
constexpr int kXbrlEditorTaxonomy = 12;
constexpr int kXbrlOtherTaxonomy = 20;
constexpr int kXbrlTypedTaxonomy = 30;
constexpr int kXbrlNoSettingsTaxonomy = 40;

// Element-setting ids of the editor's export settings.
constexpr int kXbrlHeading = 0;
// The ids have to match those in editor.xml, since a definition stores the number and the form
// looks the concept up by it.
constexpr int kXbrlCompanyName = 1;
constexpr int kXbrlAddress = 2;
constexpr int kXbrlRevenue = 6;
constexpr int kXbrlAssets = 7;
constexpr int kXbrlUnknownRef = 8;

// Writes a project file into dir and registers a project that reads it, so dir has to outlive the
// registration. The order of the packages is also the order of the entries in the taxonomy combo
// box, which tests address by index: 0 for taxonomy 12 up to 3 for taxonomy 40.
void XbrlRegisterFixtureProject(const QTemporaryDir& dir)
{
    // These bytes serve both abc.zip and def.zip, so element setting 6 is the same concept in
    // taxonomies 12 and 20. The clipboard test depends on that when it changes just the taxonomy
    // id in the copied XML.
    const QByteArray editor = vntest::FileBytes(vntest::FixturesDir() + QStringLiteral("/xbrl/editor.xml"));
    const QByteArray typed = vntest::FileBytes(vntest::FixturesDir() + QStringLiteral("/xbrl/entry.xml"));
    const QString file = XbrlMakeTestProject(dir.path(), {{QStringLiteral("abc.zip"), editor, {}},
                                                          {QStringLiteral("def.zip"), editor, {}},
                                                          {QStringLiteral("ghi.zip"), typed, {}},
                                                          {QStringLiteral("jkl.zip"), QByteArray(), {}}});
    const QString entry = QStringLiteral("schemas/entry.xsd");
    // The package names must equal those given to XbrlMakeTestProject above, because the name is
    // what ties an id and its title to the packed content. The combo box shows title and entry
    // name joined by a slash, such as "Test taxonomy/Entry".
    RegisterXbrlProject(std::make_unique<TXbrlProject>(
        file, std::vector<TXbrlProjectPackageInfo>{
                  {QStringLiteral("abc.zip"), QStringLiteral("Test taxonomy"), {{kXbrlEditorTaxonomy, entry, QStringLiteral("Entry")}}},
                  {QStringLiteral("def.zip"), QStringLiteral("Other taxonomy"), {{kXbrlOtherTaxonomy, entry, QStringLiteral("Entry")}}},
                  {QStringLiteral("ghi.zip"), QStringLiteral("Typed"), {{kXbrlTypedTaxonomy, entry, QStringLiteral("Entry")}}},
                  {QStringLiteral("jkl.zip"), QStringLiteral("Bare"), {{kXbrlNoSettingsTaxonomy, entry, QStringLiteral("Entry")}}}}));
}

// Sets the id of the concept but leaves the ElementSetting pointer unset, as in a definition that
// no form has opened yet. Tests can therefore tell whether a form has linked the definition to its
// setting.
std::unique_ptr<TXbrlValueDefinition> XbrlDefinition(int taxonomyId, int elementSettingId)
{
    auto definition = std::make_unique<TXbrlValueDefinition>(taxonomyId);
    definition->ElementSettingId = elementSettingId;
    return definition;
}

// A list with a single definition, the usual starting point here. The list takes ownership of the
// definition, so callers that want to change it reach it through Definition(0).
std::unique_ptr<TXbrlValueDefinitionList> XbrlListOf(int taxonomyId, int elementSettingId)
{
    auto list = std::make_unique<TXbrlValueDefinitionList>();
    list->Add(XbrlDefinition(taxonomyId, elementSettingId));
    return list;
}

// Renders the list as XML so that its state before and after an action can be compared as two
// strings. A missing list gives "null", which no written list can equal because that has a root
// element.
QString XbrlWrittenList(const TXbrlValueDefinitionList* list)
{
    if (!list)
        return QStringLiteral("null");
    vn::XmlDocument doc;
    vn::XmlNode root = doc.CreateDocumentElement(QStringLiteral("xbrl-valuedefs"));
    list->WriteXML(root);
    return root.ToString();
}

// Reads back what the forms have remembered, from the same settings instance that they use.
QString XbrlSetting(const QString& section, const QString& name)
{
    QString value;
    TZOLSettings::GetInstance().ReadString(section, name, value, false);
    return value;
}

QStringList XbrlItems(const QComboBox* choice)
{
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items << choice->itemText(i);
    return items;
}

// The dialog on its own, opened on a parameter, as the entry function opens it.
struct XbrlOpenForm
{
    // Builds the form without showing it. Code that asks about visibility must therefore use
    // isVisibleTo, as isVisible is false for all children of a window that is not shown, or call
    // show first. The list is moved into the parameter, so a test finds the definitions through
    // form->Definitions() afterwards.
    explicit XbrlOpenForm(std::unique_ptr<TXbrlValueDefinitionList> list, bool periodHidden = false,
                          bool advanced = false)
    {
        parameter.Project = GetXbrlProject();
        parameter.Definitions = std::move(list);
        parameter.PeriodHidden = periodHidden;
        parameter.Advanced = advanced;
        form = std::make_unique<TXbrlDefinitionEditForm>(parameter);
    }
    TXbrlDefinitionViewFrame* View() const { return form->View()->Frame(); }
    // Gives null both when no value frame is shown and when the shown one is of another class. A
    // derived frame passes as its base: asking for TXbrlDefaultValueFrame also accepts a
    // TXbrlDimensionValueFrame, so tests that must tell the two apart compare the class name from
    // the meta object.
    template <class Frame>
    Frame* ValueFrame() const
    {
        return View()->ValueFrame() ? dynamic_cast<Frame*>(View()->ValueFrame()) : nullptr;
    }

    // Declared before the form that is built from it, so it is destroyed after the form.
    TXbrlDefinitionEditFormParameter parameter;
    std::unique_ptr<TXbrlDefinitionEditForm> form;
};

} // namespace

// Qt Test calls init before and cleanup after each test function, and again for each row where a
// function has a matching _data slot. Every test thus starts with a new project, no remembered
// choices and an empty error list.
class TstXbrlDefinitionEditor : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        // The forms read these two sections to choose a taxonomy or a dimension member and write
        // them when values are saved. Left over entries would let one test decide what the next
        // one sees.
        TZOLSettings::GetInstance().EraseSection(QStringLiteral("Xbrl-taxonomy"), false);
        TZOLSettings::GetInstance().EraseSection(QStringLiteral("Xbrl-defaultdimension"), false);
        m_dir = std::make_unique<QTemporaryDir>();
        // Has to come before any form is made, since the tests pass GetXbrlProject() to the forms.
        // Expanded headings and the last selected concept live in the project's export settings,
        // so a new project resets those too.
        XbrlRegisterFixtureProject(*m_dir);
        m_errors.clear();
        // Errors raised while a form handles an event arrive here instead of at the test that
        // caused them. Exception carries its text in Message(), other standard exceptions in
        // what(), which is read as UTF-8.
        SetApplicationExceptionHandler([this](const TExceptionSender&, const std::exception& error) {
            const auto* own = dynamic_cast<const Exception*>(&error);
            m_errors << (own ? own->Message() : QString::fromUtf8(error.what()));
        });
    }
    void cleanup()
    {
        // The handler captures this and appends to m_errors, so it is removed first, before the
        // project and the settings go away.
        SetApplicationExceptionHandler(nullptr);
        // Drops the project while its directory still exists; m_dir is replaced no earlier than
        // the next init.
        RegisterXbrlProject(nullptr);
        TZOLSettings::FreeInstance();
    }

    // Without a list the form makes one definition for the remembered taxonomy. The remembered
    // name is matched without regard to case: "other TAXONOMY/entry" picks "Other taxonomy/Entry",
    // which is taxonomy 20. On OK that definition still has no concept and is dropped, so the
    // caller's pointer stays null although the call reports success. The name is written back in
    // the spelling of the combo box.
    void emptyListOpensOnTheRememberedTaxonomy()
    {
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Xbrl-taxonomy"), QStringLiteral("default"), false,
                                                QStringLiteral("other TAXONOMY/entry"));
        std::unique_ptr<TXbrlValueDefinitionList> list;
        // The handler must be set up before the dialog opens, because EditXbrlValueDefinitions
        // does not return until the dialog is closed. The checks inside run while it is open, and
        // the click on OK at the end lets the call return.
        vntest::WhenModal<TXbrlDefinitionEditForm>([](TXbrlDefinitionEditForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Edit xbrl"));
            QCOMPARE(XbrlItems(form.TaxonomyComboBox()),
                     QStringList({"Test taxonomy/Entry", "Other taxonomy/Entry", "Typed/Entry", "Bare/Entry"}));
            QCOMPARE(form.TaxonomyComboBox()->currentText(), QStringLiteral("Other taxonomy/Entry"));
            QCOMPARE(form.Definitions().Count(), 1);
            const TXbrlValueDefinition* shown = form.View()->GetDefinition();
            QCOMPARE(shown, form.Definitions().Definition(0));
            QCOMPARE(shown->TaxonomyId, kXbrlOtherTaxonomy);
            // -1 stands for no concept chosen. 0 could not serve, as it is the id of a heading in
            // the fixture.
            QCOMPARE(shown->ElementSettingId, -1);
            QCOMPARE(shown->Decimals, std::uint8_t(1));
            QVERIFY(!form.View()->Frame()->ValueFrame());
            QCOMPARE(form.View()->Frame()->TaxonomyEdit()->text(), QStringLiteral("20"));
            QVERIFY(form.StandardPanel()->isVisible());
            QVERIFY(!form.AdvancedPanel()->isVisible());
            QVERIFY(!form.ExtendedButton()->isVisible());
            QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        });
        QVERIFY(EditXbrlValueDefinitions(*GetXbrlProject(), list, false, false));
        QVERIFY(!list);
        QCOMPARE(XbrlSetting(QStringLiteral("Xbrl-taxonomy"), QStringLiteral("default")),
                 QStringLiteral("Other taxonomy/Entry"));
    }

    // Taxonomy 99 is not in the project, so nothing is selected in the combo box. Taxonomy 40 is,
    // at index 3, but has no export settings to resolve a concept with.
    void unknownOrBareTaxonomyShowsNothing_data()
    {
        QTest::addColumn<int>("taxonomyId");
        QTest::addColumn<int>("selected");
        QTest::newRow("unknown taxonomy") << 99 << -1;
        QTest::newRow("taxonomy without export settings") << kXbrlNoSettingsTaxonomy << 3;
    }
    // In both cases the definition in the list cannot be shown: the view holds none, the buttons
    // that would change its concept are disabled, and no error is reported.
    void unknownOrBareTaxonomyShowsNothing()
    {
        QFETCH(int, taxonomyId);
        XbrlOpenForm open(XbrlListOf(taxonomyId, kXbrlRevenue));
        QTEST(open.form->TaxonomyComboBox()->currentIndex(), "selected");
        QVERIFY(!open.form->View()->GetDefinition());
        QVERIFY(!open.View()->TaxonomyPanel()->isVisibleTo(open.form.get()));
        QVERIFY(!open.form->SelectElementButton()->isEnabled());
        QVERIFY(!open.form->ClearButton()->isEnabled());
        QVERIFY(m_errors.isEmpty());
    }

    // The rows show that the type alone does not decide the frame: revenue and assets are both
    // monetary, yet assets has dimensions and gets the derived frame. Assets is also the one row
    // where the start of period box is enabled.
    void framesFollowTheConcept_data()
    {
        QTest::addColumn<int>("elementSettingId");
        QTest::addColumn<QString>("frameClass");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<bool>("startOfPeriod");
        QTest::newRow("string item") << kXbrlCompanyName << "TXbrlDefaultValueFrame" << "vt:CompanyName"
                                     << "xbrli:stringItemType" << false << QStringList() << false;
        QTest::newRow("numeric item") << kXbrlRevenue << "TXbrlDefaultValueFrame" << "vt:Revenue"
                                      << "xbrli:monetaryItemType" << true << QStringList({"NOK", "USD"}) << false;
        QTest::newRow("item with dimensions") << kXbrlAssets << "TXbrlDimensionValueFrame" << "Eiendeler"
                                              << "xbrli:monetaryItemType" << true << QStringList({"NOK", "USD"}) << true;
        // A setting whose ref is not found in the taxonomy is still shown. Its ref stands in for
        // the element, the type is empty, and the numeric panel appears with no units to choose
        // from.
        QTest::newRow("ref naming no element") << kXbrlUnknownRef << "TXbrlDefaultValueFrame" << "vt:NotInTaxonomy"
                                               << "" << true << QStringList() << false;
    }
    // QTEST fetches the expected value by its column name, so just the columns needed as variables
    // are fetched here. For rows without units, value(0) yields an empty string rather than
    // failing on the empty list, which equals the current text of an empty combo box.
    void framesFollowTheConcept()
    {
        QFETCH(int, elementSettingId);
        QFETCH(QString, frameClass);
        XbrlOpenForm open(XbrlListOf(kXbrlEditorTaxonomy, elementSettingId));
        auto* frame = open.ValueFrame<TXbrlDefaultValueFrame>();
        QVERIFY(frame);
        QCOMPARE(QString::fromLatin1(frame->metaObject()->className()), frameClass);
        QTEST(frame->ElementEdit()->text(), "element");
        QTEST(frame->TypeEdit()->text(), "type");
        QTEST(frame->NumericPanel()->isVisibleTo(frame), "numeric");
        QTEST(XbrlItems(frame->UnitComboBox()), "units");
        QTEST(frame->StartPeriodCheckBox()->isEnabled(), "startOfPeriod");
        // A value without a unit takes the first that serves the type.
        QCOMPARE(frame->UnitComboBox()->currentText(), XbrlItems(frame->UnitComboBox()).value(0));
        // A new definition has Period 0, shown as "This year", and Decimals 1, shown as "0". The
        // stored number of decimals is the index in the combo box, one above the digit displayed.
        QCOMPARE(frame->PeriodComboBox()->currentText(), QStringLiteral("This year"));
        QCOMPARE(frame->DecimalsComboBox()->currentText(), QStringLiteral("0"));
        QVERIFY(frame->PeriodPanel()->isVisibleTo(frame));
        QVERIFY(open.form->SelectElementButton()->isEnabled());
    }

    // The test adds no children itself, so the two counted at the end come from the address
    // concept and not from the list passed in.
    void tupleShowsItsRef()
    {
        XbrlOpenForm open(XbrlListOf(kXbrlEditorTaxonomy, kXbrlAddress));
        auto* frame = open.ValueFrame<TXbrlTupleValueFrame>();
        QVERIFY(frame);
        QCOMPARE(frame->ElementEdit()->text(), QStringLiteral("vt:Address"));
        QCOMPARE(open.form->Definitions().Definition(0)->GetChildList().Count(), 2);
    }

    // With the period hidden, the numeric panel takes the place the period panel would have had.
    // The pass with the period visible must run first, as it records the position that the second
    // pass compares with.
    void hiddenPeriodMovesUnitAndDecimals()
    {
        int periodLeft = -1;
        for (bool periodHidden : {false, true}) {
            XbrlOpenForm open(XbrlListOf(kXbrlEditorTaxonomy, kXbrlRevenue), periodHidden);
            open.form->show();
            // Positions mean something once the layout has run, so the form is really shown and
            // the test waits for it.
            QVERIFY(QTest::qWaitForWindowExposed(open.form.get()));
            auto* frame = open.ValueFrame<TXbrlDefaultValueFrame>();
            QCOMPARE(frame->PeriodPanel()->isVisible(), !periodHidden);
            if (!periodHidden) {
                periodLeft = frame->PeriodPanel()->x();
                QVERIFY(frame->NumericPanel()->x() > periodLeft);
            } else {
                QCOMPARE(frame->NumericPanel()->x(), periodLeft);
            }
        }
    }

    // Follows stored values into the widgets, changes some of them and checks what OK writes back.
    // Period 2 appears as "Two years ago", Decimals 3 as "2", and the unit "usd" selects "USD"
    // despite its case.
    void shownValuesAreSavedOnOk()
    {
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Xbrl-defaultdimension"), QStringLiteral("vt:RegionAxis"),
                                                false, QStringLiteral("vt:RegionSouth"));
        std::unique_ptr<TXbrlValueDefinitionList> list = XbrlListOf(kXbrlEditorTaxonomy, kXbrlAssets);
        TXbrlValueDefinition* stored = list->Definition(0);
        // One value per dimension, by position: the member of an explicit dimension, or the text
        // of a typed one. The frames in DimensionFrames() follow the same order.
        stored->DimensionValues = {QStringLiteral("vt:SegmentB"), QString(), QStringLiteral("4711")};
        stored->Period = 2;
        stored->Decimals = 3;
        stored->Unit = QStringLiteral("usd");
        stored->StartOfPeriod = true;
        vntest::WhenModal<TXbrlDefinitionEditForm>([](TXbrlDefinitionEditForm& form) {
            auto* frame = dynamic_cast<TXbrlDimensionValueFrame*>(form.View()->Frame()->ValueFrame());
            QVERIFY(frame);
            QCOMPARE(frame->PeriodComboBox()->currentText(), QStringLiteral("Two years ago"));
            QCOMPARE(frame->DecimalsComboBox()->currentText(), QStringLiteral("2"));
            QCOMPARE(frame->UnitComboBox()->currentText(), QStringLiteral("USD"));
            QVERIFY(frame->StartPeriodCheckBox()->isChecked());
            QCOMPARE(int(frame->DimensionFrames().size()), 3);
            TXbrlDimensionFrame* segment = frame->DimensionFrames()[0];
            QCOMPARE(segment->objectName(), QStringLiteral("XbrlDimensionFrame1"));
            QCOMPARE(segment->CaptionLabel()->text(), QStringLiteral("Dimension \"Segment\" (Explicit dimension):"));
            QCOMPARE(segment->MemberComboBox()->currentText(), QStringLiteral("Segment B"));
            // A value without a member shows the one remembered for its dimension.
            QCOMPARE(frame->DimensionFrames()[1]->MemberComboBox()->currentText(), QStringLiteral("Sør"));
            TXbrlDimensionFrame* typed = frame->DimensionFrames()[2];
            QCOMPARE(typed->CaptionLabel()->text(), QStringLiteral("Dimension \"Ansatt\" (Typed dimension):"));
            QVERIFY(typed->TypedEdit()->isVisibleTo(typed));
            QVERIFY(!typed->MemberComboBox()->isVisibleTo(typed));
            QCOMPARE(typed->TypedEdit()->text(), QStringLiteral("4711"));

            frame->PeriodComboBox()->setCurrentIndex(1);
            frame->DecimalsComboBox()->setCurrentIndex(0);
            frame->DimensionFrames()[1]->MemberComboBox()->setCurrentIndex(0);
            typed->TypedEdit()->setText(QStringLiteral("42"));
            QTest::mouseClick(form.View()->Frame()->JoinDuplicatesCheckBox(), Qt::LeftButton);
            QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        });
        const TXbrlValueDefinitionList* given = list.get();
        QVERIFY(EditXbrlValueDefinitions(*GetXbrlProject(), list, false, false));
        // OK puts a new list in place of the one passed in, so stored must not be used from here
        // on and the definition is fetched again.
        QVERIFY(list.get() != given);
        const TXbrlValueDefinition* result = list->Definition(0);
        QCOMPARE(result->Period, std::uint8_t(1));
        QCOMPARE(result->Decimals, std::uint8_t(0));
        // The unit was not touched in the dialog, yet saving writes the spelling of the combo box
        // in place of the stored "usd".
        QCOMPARE(result->Unit, QStringLiteral("USD"));
        QVERIFY(result->StartOfPeriod);
        QVERIFY(result->JoinDuplicates);
        // The first member was left as it was, the second went from the remembered south to the
        // north at index 0, and the typed text 4711 was overwritten with 42.
        QCOMPARE(result->DimensionValues, QStringList({"vt:SegmentB", "vt:RegionNorth", "42"}));
        // Each explicit dimension remembers its own member.
        QCOMPARE(XbrlSetting(QStringLiteral("Xbrl-defaultdimension"), QStringLiteral("vt:RegionAxis")),
                 QStringLiteral("vt:RegionNorth"));
        QCOMPARE(XbrlSetting(QStringLiteral("Xbrl-defaultdimension"), QStringLiteral("vt:SegmentAxis")),
                 QStringLiteral("vt:SegmentB"));
        QCOMPARE(XbrlSetting(QStringLiteral("Xbrl-taxonomy"), QStringLiteral("default")),
                 QStringLiteral("Test taxonomy/Entry"));
    }

    // Changes the concept from assets, which has dimensions, to revenue, which has none. The
    // definition object stays the same and is changed in place, but its value frame is replaced by
    // one of another class, so before is not used after the choice.
    void choosingAConcept()
    {
        XbrlOpenForm open(XbrlListOf(kXbrlEditorTaxonomy, kXbrlAssets));
        TXbrlValueDefinition* definition = open.form->Definitions().Definition(0);
        auto* before = open.ValueFrame<TXbrlDimensionValueFrame>();
        before->DecimalsComboBox()->setCurrentIndex(4);
        before->DimensionFrames()[0]->MemberComboBox()->setCurrentIndex(1);
        // The same settings object serves the form and the tree, so the test can watch it for what
        // the tree remembers: which headings are expanded and which concept was chosen last.
        TXbrlExportSettings* settings = GetXbrlProject()->FindTaxonomy(kXbrlEditorTaxonomy)->GetExportSettings();
        vntest::WhenModal<TXbrlExportElementSettingsForm>([settings](TXbrlExportElementSettingsForm& select) {
            QCOMPARE(select.windowTitle(), QStringLiteral("Select export element"));
            QTreeWidget* tree = select.Frame()->Tree();
            QCOMPARE(tree->topLevelItemCount(), 2);
            // Nothing is selected on the first opening even though the definition already has a
            // concept.
            QVERIFY(tree->selectedItems().isEmpty());
            // A heading cannot be chosen, by button or double click.
            QTreeWidgetItem* heading = tree->topLevelItem(1);
            QCOMPARE(heading->text(0), QStringLiteral("Balanse"));
            tree->setCurrentItem(heading);
            QTest::mouseClick(select.OkButton(), Qt::LeftButton);
            QVERIFY(select.isVisible());
            // Emitting the signal tests the double click handling without depending on where the
            // item is drawn.
            emit tree->itemDoubleClicked(heading, 0);
            QVERIFY(select.isVisible());
            tree->expandItem(heading);
            // Expanding is recorded in the export settings at once, under id 5 for this heading.
            // The second opening below relies on it.
            QVERIFY(settings->ElementSettings.FindById(5)->Expanded);
            // The first child of the heading is revenue, id 6, the concept expected after the
            // click.
            tree->setCurrentItem(heading->child(0));
            QTest::mouseClick(select.OkButton(), Qt::LeftButton);
            QVERIFY(!select.isVisible());
        });
        // The click returns after the selection form has closed, so the checks below see the
        // finished change.
        QTest::mouseClick(open.form->SelectElementButton(), Qt::LeftButton);
        QVERIFY(m_errors.isEmpty());
        // The values of the frame shown before are saved before the concept and its dimensions change.
        QCOMPARE(definition->ElementSettingId, kXbrlRevenue);
        QCOMPARE(settings->LastSelected, definition->ElementSetting);
        // Revenue has no dimensions, so the member chosen above is gone from the definition. It
        // survives as the remembered default of its axis, which the settings check further down
        // confirms.
        QVERIFY(definition->DimensionValues.isEmpty());
        auto* after = open.ValueFrame<TXbrlDefaultValueFrame>();
        QCOMPARE(QString::fromLatin1(after->metaObject()->className()), QStringLiteral("TXbrlDefaultValueFrame"));
        // Index 4 was set in the old frame, saved as Decimals 4 and shown by the new frame as "3".
        // Had the old frame not been saved first, the default "0" would appear.
        QCOMPARE(after->DecimalsComboBox()->currentText(), QStringLiteral("3"));
        QCOMPARE(XbrlSetting(QStringLiteral("Xbrl-defaultdimension"), QStringLiteral("vt:SegmentAxis")),
                 QStringLiteral("vt:SegmentB"));

        // The tree opens on the last choice, as it was left.
        vntest::WhenModal<TXbrlExportElementSettingsForm>([](TXbrlExportElementSettingsForm& select) {
            QTreeWidget* tree = select.Frame()->Tree();
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Driftsinntekter"));
            QVERIFY(tree->topLevelItem(1)->isExpanded());
            QVERIFY(!tree->topLevelItem(0)->isExpanded());
            // Cancelling leaves the concept as it was chosen the first time.
            QTest::mouseClick(select.CancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(open.form->SelectElementButton(), Qt::LeftButton);
        QCOMPARE(definition->ElementSettingId, kXbrlRevenue);
    }

    // SaveValue writes into the very value given to ShowValue, so that value has to live as long
    // as the frame is used. The three dimension frames then meet a list cut to one entry: the
    // first writes vt:SegmentA, while the typed 7 at the third position is left out and the list
    // does not grow.
    void dimensionFrameWritesWithinTheValue()
    {
        TXbrlProject::TProjectTaxonomy* projectTaxonomy = GetXbrlProject()->FindTaxonomy(kXbrlEditorTaxonomy);
        TXbrlExportSettings* settings = projectTaxonomy->GetExportSettings();
        TXbrlValueDefinition value(kXbrlEditorTaxonomy);
        value.SetElementSetting(settings->ElementSettings.FindById(kXbrlAssets));
        TXbrlDimensionValueFrame frame;
        frame.ShowValue(*settings, value, false, *projectTaxonomy->GetTaxonomy());
        frame.DimensionFrames()[0]->MemberComboBox()->setCurrentIndex(0);
        frame.DimensionFrames()[2]->TypedEdit()->setText(QStringLiteral("7"));
        // The value lost dimensions while the frame showed them.
        value.DimensionValues.resize(1);
        frame.SaveValue();
        QCOMPARE(value.DimensionValues, QStringList({"vt:SegmentA"}));
    }

    // The form edits a copy of the list, so whatever happens before Cancel must not reach the
    // caller: same pointer, same XML.
    void cancelLeavesTheListAsGiven()
    {
        std::unique_ptr<TXbrlValueDefinitionList> list = XbrlListOf(kXbrlEditorTaxonomy, kXbrlRevenue);
        list->Definition(0)->Unit = QStringLiteral("NOK");
        const TXbrlValueDefinitionList* given = list.get();
        const QString before = XbrlWrittenList(list.get());
        vntest::WhenModal<TXbrlDefinitionEditForm>([](TXbrlDefinitionEditForm& form) {
            auto* frame = dynamic_cast<TXbrlDefaultValueFrame*>(form.View()->Frame()->ValueFrame());
            frame->UnitComboBox()->setCurrentIndex(1);
            form.TaxonomyComboBox()->setFocus();
            // One step down goes from taxonomy 12 to 20. The switch saves the frame that was
            // shown, which puts USD in the first definition, and adds a definition for the new
            // taxonomy, which makes two.
            QTest::keyClick(form.TaxonomyComboBox(), Qt::Key_Down);
            QCOMPARE(form.View()->GetDefinition()->TaxonomyId, kXbrlOtherTaxonomy);
            QCOMPARE(form.Definitions().Count(), 2);
            QCOMPARE(form.Definitions().Definition(0)->Unit, QStringLiteral("USD"));
            QTest::mouseClick(form.ClearButton(), Qt::LeftButton);
            QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
        });
        QVERIFY(!EditXbrlValueDefinitions(*GetXbrlProject(), list, false, false));
        QCOMPARE(list.get(), given);
        QCOMPARE(XbrlWrittenList(list.get()), before);
        // The form links the concept in its copy. The pointer in the caller's definition is
        // checked separately, because the comparison of the XML need not reveal a change to it.
        QVERIFY(!list->Definition(0)->ElementSetting);
    }

    // The form opens on the first definition, so Clear empties the one for taxonomy 12. OK drops
    // it for lack of a concept and keeps the one for taxonomy 20, although that was never shown.
    void clearedConceptIsDroppedOnOk()
    {
        std::unique_ptr<TXbrlValueDefinitionList> list = XbrlListOf(kXbrlEditorTaxonomy, kXbrlRevenue);
        list->Add(XbrlDefinition(kXbrlOtherTaxonomy, kXbrlAssets));
        vntest::WhenModal<TXbrlDefinitionEditForm>([](TXbrlDefinitionEditForm& form) {
            QTest::mouseClick(form.ClearButton(), Qt::LeftButton);
            QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        });
        QVERIFY(EditXbrlValueDefinitions(*GetXbrlProject(), list, false, false));
        QCOMPARE(list->Count(), 1);
        QCOMPARE(list->Definition(0)->TaxonomyId, kXbrlOtherTaxonomy);
    }

    // In advanced mode the advanced panel with the clipboard buttons replaces the standard one.
    // The unit is changed right before copying, so finding USD in the text also proves that the
    // shown values are saved before they are written out.
    void clipboardRoundTrip()
    {
        XbrlOpenForm open(XbrlListOf(kXbrlEditorTaxonomy, kXbrlRevenue), false, true);
        QVERIFY(open.form->AdvancedPanel()->isVisibleTo(open.form.get()));
        QVERIFY(!open.form->StandardPanel()->isVisibleTo(open.form.get()));
        open.ValueFrame<TXbrlDefaultValueFrame>()->UnitComboBox()->setCurrentIndex(1);
        QTest::mouseClick(open.form->PutXmlInClipboardButton(), Qt::LeftButton);
        const QString text = QGuiApplication::clipboard()->text();
        // The whole text is compared, including the order of the elements. Here tui holds 12, the
        // taxonomy, eesui holds 6, the revenue setting, and d holds the stored decimals 1 and not
        // the displayed "0".
        QCOMPARE(text, QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><root><p>0</p><sp>0</sp><d>1</d>"
                                      "<u>USD</u><j>0</j><tui>12</tui><eesui>6</eesui></root>"));

        // Read back for the other taxonomy, it replaces nothing and is shown at once.
        QString other = text;
        other.replace(QStringLiteral("<tui>12</tui>"), QStringLiteral("<tui>20</tui>"));
        QGuiApplication::clipboard()->setText(other);
        QTest::mouseClick(open.form->ParseXmlFromclipboardButton(), Qt::LeftButton);
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(open.form->Definitions().Count(), 2);
        QCOMPARE(open.form->TaxonomyComboBox()->currentText(), QStringLiteral("Other taxonomy/Entry"));
        // The definition read is appended after the existing one, hence position 1.
        QCOMPARE(open.form->View()->GetDefinition(), open.form->Definitions().Definition(1));
        QCOMPARE(open.ValueFrame<TXbrlDefaultValueFrame>()->UnitComboBox()->currentText(), QStringLiteral("USD"));

        // Read for a taxonomy already in the list, it takes the old definition's place.
        other.replace(QStringLiteral("<u>USD</u>"), QStringLiteral("<u>NOK</u>"));
        QGuiApplication::clipboard()->setText(other);
        QTest::mouseClick(open.form->ParseXmlFromclipboardButton(), Qt::LeftButton);
        QCOMPARE(open.form->Definitions().Count(), 2);
        QCOMPARE(open.form->Definitions().Definition(1)->Unit, QStringLiteral("NOK"));
    }

    // An empty error column means that the wording is not compared, just that one error was
    // reported. The second row is well formed but lacks p, whose empty text fails as a number.
    void badClipboardChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("no xml") << "not xml" << "";
        QTest::newRow("root without p") << "<root><d>1</d><tui>20</tui><eesui>6</eesui></root>"
                                        << "'' is not a valid integer value";
    }
    void badClipboardChangesNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        XbrlOpenForm open(XbrlListOf(kXbrlEditorTaxonomy, kXbrlRevenue), false, true);
        // Since the second text names taxonomy 20, a definition added before the failure would
        // show up as a difference from this string.
        const QString before = XbrlWrittenList(&open.form->Definitions());
        QGuiApplication::clipboard()->setText(text);
        QTest::mouseClick(open.form->ParseXmlFromclipboardButton(), Qt::LeftButton);
        QCOMPARE(m_errors.size(), 1);
        if (!error.isEmpty())
            QCOMPARE(m_errors.first(), error);
        QCOMPARE(XbrlWrittenList(&open.form->Definitions()), before);
        QVERIFY(open.ValueFrame<TXbrlDefaultValueFrame>());
    }

    // Setting 0 of the editor taxonomy is a heading, which has no value to edit. Setting 1 of the
    // typed taxonomy fails later, while its dimension frame is being set up.
    void conceptsThatCannotBeShown_data()
    {
        QTest::addColumn<int>("taxonomyId");
        QTest::addColumn<int>("elementSettingId");
        QTest::addColumn<QString>("error");
        QTest::newRow("heading") << kXbrlEditorTaxonomy << kXbrlHeading
                                 << "TXbrlDefinitionViewFrame.ShowValue: Not a valid kind.";
        QTest::newRow("typed dimension without member")
            << kXbrlTypedTaxonomy << 1 << "TXbrlDimensionFrame.InitTypedMember: More than one typed member in dimension.";
    }
    // The form still gets built: the failure goes to the application handler as exactly one
    // message and does not leave the constructor.
    void conceptsThatCannotBeShown()
    {
        QFETCH(int, taxonomyId);
        QFETCH(int, elementSettingId);
        XbrlOpenForm open(XbrlListOf(taxonomyId, elementSettingId));
        QFETCH(QString, error);
        QCOMPARE(m_errors, QStringList({error}));
        // The definition shows without a value frame, and another concept can still be chosen.
        QCOMPARE(open.form->View()->GetDefinition(), open.form->Definitions().Definition(0));
        QVERIFY(!open.View()->ValueFrame());
        QVERIFY(open.form->SelectElementButton()->isEnabled());
    }

private:
    // Holds the project file written by init, and deletes the directory when it is replaced or the
    // test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Messages in the order they were reported, so tests can check their number as well as their
    // text.
    QStringList m_errors;
};

VN_TEST_CLASS(TstXbrlDefinitionEditor);

#include "tst_XbrlDefinitionEditor.moc"
