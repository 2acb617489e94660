/*
 * Takes the application through its life with and without the forms engine: start-up, roots,
 * forms, saving and loading, the document list, page history and shutdown. Each test starts its
 * own application over a new DcEnvironment. Forms are reached either by root id, form id and
 * instance through the Dc functions, or as TDuzoForm objects from the root, and both ways work on
 * the same engine data. The data API and the application pointer are global and live only as long
 * as the application, so tests that check shutdown reset it themselves.
 */
#include "DcTestSupport.h"
#include "LegacyTestFiles.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "dc/DcDocumentNavigator.h"
#include "dc/DuzoForm.h"
#include "dc/InfoDocument.h"
#include "System/Base/modelview/ZolNavigator.h"

#include <QFile>
#include <QTest>

using namespace dctest;

namespace {

// Returns null when start-up fails, for example on an unreadable package. With usesEngine false
// the application starts, but has no data API and its roots have no model manager.
std::unique_ptr<TestBaseApp> NewDcLayersApp(bool usesEngine = true)
{
    return TProtoPlatForm::Create<TestBaseApp>(usesEngine);
}

// A form instance of the root with a value in field 1 of page 1.
TValuePath NewForm(int rootId, const QString& formId, int instance)
{
    // The caller gets the path of the form, not of the field, so that attributes can be found
    // below it with DcChildPath. An empty path means that the form could not be located.
    TValuePath path;
    if (!DcLocateForm(rootId, formId, instance, path))
        return TValuePath();
    TValuePath field;
    DcLocateField(rootId, formId, instance, 1, 1, field);
    return path;
}

// QVERIFY returns only from the function it stands in. When a check fails here the test is marked
// as failed, but the calling test runs on.
void SetAttribute(const TValuePath& form, const QString& attribute, const QString& text)
{
    TValuePath value;
    QVERIFY(DcChildPath(form, attribute, value));
    QVERIFY(DcSetString(value, text));
}

} // namespace

class TstDcLayers : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<DcEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void layersStartTheEngineAndOpenThePackage()
    {
        auto app = NewDcLayersApp();
        QVERIFY(app);
        QVERIFY(GetGloClass().UsesFormsEngine());
        QCOMPARE(TProtoDcApi::Instance(), app->DataApi());
        QVERIFY(app->DataApi());
        QCOMPARE(DcApplication(), static_cast<IDcApplication*>(app.get()));
        QVERIFY(GetDuzoPackageData().FindForm(QStringLiteral("B10")));
        // A root keeps its forms in the engine under its own id.
        auto* root = dynamic_cast<TFeRoot*>(app->OpenNewRoot());
        QVERIFY(root && root->ModelManager());
        QCOMPARE(root->ModelManager()->Root(), root->RootId());
        // Destroying the application must clear both global pointers, or the next start would find
        // those of a dead one.
        app.reset();
        QVERIFY(!TProtoDcApi::Instance());
        QVERIFY(!DcApplication());
    }

    void withoutTheEngineNoDataApiExists()
    {
        auto app = NewDcLayersApp(false);
        QVERIFY(app);
        QVERIFY(!GetGloClass().UsesFormsEngine());
        QVERIFY(!TProtoDcApi::Instance());
        auto* root = dynamic_cast<TDcRoot*>(app->OpenNewRoot());
        // A root can be opened without the engine; it merely has no model manager, so callers have
        // to test for null.
        QVERIFY(root && !root->ModelManager());
    }

    void anUnreadablePackageStopsStartUp()
    {
        // The package is read during start-up, so it has to be spoiled before the application is
        // created. Truncate makes sure nothing of the real package remains.
        QFile package(vn::ProgramDir() + QStringLiteral("/VNDuzoData.dat"));
        QVERIFY(package.open(QIODevice::WriteOnly | QIODevice::Truncate));
        package.write("not a form package");
        package.close();
        // A failed start gives null and leaves neither a data API nor an application registered,
        // so a later start is not hindered.
        QVERIFY(!NewDcLayersApp());
        QVERIFY(!TProtoDcApi::Instance());
        QVERIFY(!TProtoPlatForm::Application());
    }

    void formsAndInfoDocumentsComeBackFromTheFile()
    {
        auto app = NewDcLayersApp();
        auto* root = dynamic_cast<TDcRoot*>(app->OpenNewRoot());
        // Each instance gets its own value, 100 and 200, so that a mix-up of the two on loading
        // would be noticed.
        for (int instance : {1, 2}) {
            TValuePath field;
            QVERIFY(DcLocateForm(root->RootId(), QStringLiteral("B10"), instance, field));
            QVERIFY(DcLocateField(root->RootId(), QStringLiteral("B10"), instance, 1, 1, field));
            QVERIFY(DcSetInteger(field, 100 * instance));
        }
        static_cast<TInfoDocument*>(root->GetInfoDocument(7))->SetText(QStringLiteral("Merknad"));
        const QString file = vn::EnsureTempRootDir() + QStringLiteral("/Group.vtr");
        QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
        // The root is closed before the file is loaded, so the values checked below can only come
        // from the file.
        app->CloseRoot(root->RootId());

        // The loaded document is a new root, so fields are looked up under its own id and not
        // under that of the closed one.
        TSeRoot* reopened = LoadDocumentFile(file, false);
        QVERIFY(reopened);
        for (int instance : {1, 2}) {
            TValuePath field;
            QVERIFY(DcLocateField(reopened->RootId(), QStringLiteral("B10"), instance, 1, 1, field));
            QCOMPARE(DcGetInteger(field), 100 * instance);
        }
        // The reopened root had no info document 7: reading the entry made it.
        int infoDocuments = 0;
        // Counts the info documents as well as checking them: a second one made while reading
        // would pass the checks on id and text, but not the final count of 1.
        for (int i = 0; i < reopened->Count(); ++i)
            if (auto* info = dynamic_cast<TInfoDocument*>(reopened->At(i))) {
                ++infoDocuments;
                QCOMPARE(info->Id(), 7);
                QCOMPARE(info->Text(), QStringLiteral("Merknad"));
            }
        QCOMPARE(infoDocuments, 1);
    }

    void anOlderSingleFileDocumentIsRefused()
    {
        auto app = NewDcLayersApp();
        const QString file = legacytest::WriteFile(
            QStringLiteral("Old.dat"), legacytest::Header("2021.1", legacytest::kSecondLine, 1104));
        TStorageMetaData metaData;
        // Its header is accepted, but its form data is in the older core's format.
        QCOMPARE(CheckDocumentFile(file, metaData, false), 0);
        QCOMPARE(metaData.GetMetaData(QStringLiteral("SeVer")), QStringLiteral("1104"));
        // The load is refused by raising, and RaisedText returns the text raised. Afterwards no
        // half-read root may be left in the application and the reading state must be over.
        QVERIFY(!vntest::RaisedText([&] { LoadDocumentFile(file, false); }).isEmpty());
        QCOMPARE(app->Count(), 0);
        QVERIFY(!app->ReadingDocument());
        const QString old = legacytest::WriteFile(
            QStringLiteral("Older.dat"), legacytest::Header("97.1", legacytest::kSecondLine, 300));
        // A header this old is turned down with code 3 and not by raising. The hook belongs to the
        // running application and is empty once that is gone, as the last check shows.
        QCOMPARE(DocumentStorageHooks().OpenDocumentInto(old, nullptr), 3);
        app.reset();
        QVERIFY(!DocumentStorageHooks().OpenDocumentInto);
    }

    void caseChildrenAreListedUnderTheirParent()
    {
        auto app = NewDcLayersApp();
        auto* root = dynamic_cast<TDcRoot*>(app->OpenNewRoot());
        const int id = root->RootId();
        NewForm(id, QStringLiteral("CASE"), 1);
        NewForm(id, QStringLiteral("B10"), 1);
        // Children 1 and 2 belong to case 1; child 3 names instance 2 of the case, which differs.
        for (int instance : {1, 2, 3}) {
            const TValuePath child = NewForm(id, QStringLiteral("CHILD"), instance);
            SetAttribute(child, QStringLiteral("QCaseParent"), QStringLiteral("CASE"));
            TValuePath parentInstance;
            QVERIFY(DcChildPath(child, QStringLiteral("QCaseParentInstance"), parentInstance));
            // Instances 1 and 2 point to case 1. Instance 3 points to case 2, which is never
            // created.
            QVERIFY(DcSetInteger(parentInstance, instance == 3 ? 2 : 1));
        }
        TInfoDocList list;
        root->AddInformationDocuments(list, true, 0);
        QStringList rows;
        for (const auto& entry : list) {
            auto* form = dynamic_cast<TDcDocumentInfoDoc*>(entry.get());
            // A row is the level, the form with its instance, and the role, such as "2 CHILD(1)
            // child". An entry that is not a form is shown as "file".
            rows << (form ? QStringLiteral("%1 %2(%3)%4").arg(entry->Level()).arg(form->FormId()).arg(form->Instance())
                                .arg(form->IsCaseParent() ? " parent" : form->IsCaseChild() ? " child" : "")
                          : QStringLiteral("%1 file").arg(entry->Level()));
        }
        // In the engine's order of the forms.
        QCOMPARE(rows, QStringList({"0 file", "1 B10(1)", "1 CASE(1) parent", "2 CHILD(1) child",
                                    "2 CHILD(2) child"}));
        // Positions 2 and 3 rely on the rows compared above: CASE(1) and its first child. CHILD(3)
        // has no row at all, not even at level 1. Action 15 is offered for the parent but not for
        // the child.
        auto* parent = static_cast<TDcDocumentInfoDoc*>(list.at(2).get());
        QCOMPARE(parent->State(), 6);
        QVERIFY(parent->ActionEnabled(15));
        QVERIFY(!list.at(3)->ActionEnabled(15));
    }

    void shownPagesBecomePlacesOfTheHistory()
    {
        auto app = NewDcLayersApp();
        auto* root = dynamic_cast<TDcRoot*>(app->OpenNewRoot());
        NewForm(root->RootId(), QStringLiteral("B10"), 1);
        TDuzoForm* form = root->FormDocument(GetDuzoPackageData().FindForm(QStringLiteral("B10")), 1);
        // Asking again for the same record and instance gives the same object, so what is kept on
        // a form document is not split between copies.
        QCOMPARE(root->FormDocument(GetDuzoPackageData().FindForm(QStringLiteral("B10")), 1), form);
        QCOMPARE(form->InstanceNo(), 1);
        QCOMPARE(form->FormName(), QStringLiteral("B10"));
        TZOLNavigatorList& history = *app->NavigatorList();
        form->PageShown(1, false, false);
        // Showing a page also makes the root of the form the current one.
        QCOMPARE(app->CurrentRoot(), root);
        form->PageShown(2, false, false); // hidden
        // Page 2 is hidden, so showing it adds no place and the count is still 1. Page 3 then
        // becomes the second place.
        QCOMPARE(history.Count(), 1);
        form->PageShown(3, false, false);
        QCOMPARE(history.Count(), 2);
        auto* first = dynamic_cast<TDcDocumentNavigator*>(history.Item(0));
        auto* second = dynamic_cast<TDcDocumentNavigator*>(history.Item(1));
        QVERIFY(first && second);
        QCOMPARE(first->Page(), 1);
        QCOMPARE(second->Page(), 3);
        QVERIFY(!first->IsSamePlace(second));
        // Built apart from the history with the same root, page 3, instance 1 and form id. It
        // shows that places are compared by what they name and not by object.
        TDcDocumentNavigator samePlace(root->RootId(), 3, 1, QStringLiteral("B10"));
        QVERIFY(second->IsSamePlace(&samePlace));
        QVERIFY(second->IsValid());
        QVERIFY(DcDeleteForm(root->RootId(), QStringLiteral("B10"), 1));
        // The navigator outlives the form it names. Whoever goes back to a place has to ask
        // IsValid first, since the form may have been deleted.
        QVERIFY(!second->IsValid());
    }

    void formDocumentsNeedARecord()
    {
        auto app = NewDcLayersApp();
        auto* root = dynamic_cast<TDcRoot*>(app->OpenNewRoot());
        QCOMPARE(vntest::RaisedText([&] { root->FormDocument(nullptr, 1); }), QStringLiteral("072052"));
        // An instance the engine does not know leaves the value path at 0.
        TDuzoForm unknown(root->RootId(), 5, GetDuzoPackageData().FindForm(QStringLiteral("CASE")));
        QCOMPARE(unknown.ValuePath().Words, (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
    }

    // The field holds 7 before each row, so the value column tells three outcomes apart: 12 is
    // stored, "Nothing" is cleared and 7 is untouched. Blanks are dropped even between digits, and
    // a text of blanks alone counts as stored.
    void integerTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("value");
        QTest::newRow("digits with blanks") << "1 2" << true << "12";
        QTest::newRow("empty stores Nothing") << "  " << true << "Nothing";
        QTest::newRow("no integer") << "1x" << false << "7";
    }
    void integerTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        QFETCH(QString, value);
        auto app = NewDcLayersApp();
        auto* root = dynamic_cast<TDcRoot*>(app->OpenNewRoot());
        NewForm(root->RootId(), QStringLiteral("CASE"), 1);
        TDuzoForm* form = root->FormDocument(GetDuzoPackageData().FindForm(QStringLiteral("CASE")), 1);
        TValuePath field;
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("CASE"), 1, 1, 1, field));
        QVERIFY(DcSetInteger(field, 7));
        QCOMPARE(form->SetIntegerText(field, text), stored);
        // The unset state is asked for first, so that a cleared field is not taken for a number.
        QCOMPARE(DcIsUnset(field) ? QStringLiteral("Nothing") : QString::number(DcGetInteger(field)), value);
    }

private:
    // Made in init() and dropped in cleanup(). The applications are locals of the tests and are
    // therefore gone before it.
    std::unique_ptr<DcEnvironment> m_env;
};

VN_TEST_CLASS(TstDcLayers);
#include "tst_DcLayers.moc"
