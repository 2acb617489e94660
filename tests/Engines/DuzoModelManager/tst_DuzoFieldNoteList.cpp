#include "FormsTestSupport.h"

#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/DuzoFieldNoteList.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "System/Base/modelview/ZolStorageUnit.h"

#include <QTest>

namespace {

const QString kNoteForm = QStringLiteral("WELCOME");

// The repaint requests a view of the form instance gets.
class NoteRepaintRecorder : public IZOLModelNotification
{
public:
    void Notify(TObject*, int32_t event, TObject* data) override
    {
        if (auto* repaint = dynamic_cast<TDuzoRepaintFieldParam*>(data); repaint && event == kDuzoModelRepaintField)
            fields << QStringLiteral("%1/%2").arg(repaint->Page).arg(repaint->Field);
    }
    QStringList fields;
};

// The dialog as the user leaves it: what edit does to the note, and whether it was saved; the
// options it was given are kept.
struct ScriptedNoteDialog
{
    ScriptedNoteDialog()
    {
        SetFieldNoteDialog([this](const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool) {
            shown << TShown{options.ShowValue, options.Value, options.TransferType};
            if (!save)
                return false;
            if (edit)
                edit(*note);
            double sum = 0;
            for (int i = 0; i < note->ItemCount(); ++i)
                sum += note->Item(i).Value;
            options.Transfer = options.ShowValue && options.TransferType != TTransferType::ttNeverTransfer;
            options.Value = sum;
            return true;
        });
    }
    ~ScriptedNoteDialog() { SetFieldNoteDialog({}); }

    struct TShown
    {
        bool ShowValue;
        double Value;
        TTransferType Type;
    };
    QList<TShown> shown;
    std::function<void(IFieldNote&)> edit;
    bool save = true;
};

void WriteRentNote(IFieldNote& note)
{
    note.SetTitle(QStringLiteral("Leie \"A\""));
    note.AddItem({QStringLiteral("Jan"), 1500});
    note.AddItem({QStringLiteral("Feb, mars"), 250.5});
    note.SetAttached(true);
}

} // namespace

// The notes of a form page as the engine keeps them: stored into the page's "FieldNotes"
// attribute, read back, shared between the lists of one page, and gathered for the whole document.
class TstDuzoFieldNoteList : public QObject
{
    Q_OBJECT

    IDuzoAddressPtr Value(int field, int page) const
    {
        return NewFieldValueAddress(QString(), m_manager->Root(), kNoteForm, true, field, page, 1);
    }
    IDuzoAddressPtr PageNotes(int page) const
    {
        return NewFieldAddress(QString(), m_manager->Root(), kNoteForm, true, QStringLiteral("FieldNotes"), 0, page, 1);
    }
    std::unique_ptr<TDuzoFieldNoteList> Loaded(int page) const
    {
        auto list = std::make_unique<TDuzoFieldNoteList>();
        return list->Load(QString(), m_manager->Root(), page, 1, kNoteForm) ? std::move(list) : nullptr;
    }

private slots:
    void init()
    {
        m_engine = std::make_unique<formstest::FormsEngine>(vntest::FixturesDir() + QStringLiteral("/noteforms"));
        m_unit = GetZOLStorageUnitManager().AddStorageUnit(nullptr);
        m_manager = GetDuzoModelManager(*m_unit, true);
        m_model = m_manager->GetModel(kNoteForm, 1);
    }
    void cleanup()
    {
        m_model.reset();
        m_manager.reset();
        GetZOLStorageUnitManager().RemoveStorageUnit(m_unit->Id());
        m_engine.reset();
    }

    // The worked example through the engine: Shift+F2 on field 12 holding 800, lines 1500 and
    // 250.5 transferred; the page keeps the text form, another list reads the note back equal, and
    // the views repaint the field.
    void storeAndReadBack()
    {
        SetDuzoFloat(*Value(12, 1), 800);
        NoteRepaintRecorder recorder;
        m_model->AddObserver(&recorder, QStringLiteral("view"));
        ScriptedNoteDialog dialog;
        dialog.edit = WriteRentNote;
        auto list = Loaded(1);
        QVERIFY(list);
        QCOMPARE(list->Count(), 0);
        list->EditNote(12, Value(12, 1), {}, {}, TTransferType::ttAlwaysAsk);
        QCOMPARE(dialog.shown.size(), 1);
        QVERIFY(dialog.shown[0].ShowValue);
        QCOMPARE(dialog.shown[0].Value, 800.0);
        QCOMPARE(dialog.shown[0].Type, TTransferType::ttAlwaysAsk);
        QCOMPARE(GetDuzoFloat(*Value(12, 1)), 1750.5);
        QCOMPARE(GetDuzoEncodedText(*PageNotes(1)),
                 QStringLiteral("[(12,\"Leie #'A#'\",\"Jan, 1.50000000000000E+0003,Feb##, mars, "
                                "2.50500000000000E+0002\",\"\",\"-1\")]"));
        QCOMPARE(recorder.fields, QStringList{QStringLiteral("1/12")});

        auto again = Loaded(1);
        QCOMPARE(again->Count(), 1);
        const auto note = again->FindByField(12);
        QVERIFY(note);
        QCOMPARE(note->Title(), QStringLiteral("Leie \"A\""));
        QCOMPARE(note->ItemCount(), 2);
        QCOMPARE(note->Item(1).Text, QStringLiteral("Feb, mars"));
        QVERIFY(note->Attached());
        QVERIFY(!again->Modified());
        QCOMPARE(note->GetFieldValue(), 1750.5);
        m_model->RemoveObserver(&recorder);
    }

    // What the dialog is given for each kind of field: whole and decimal numbers show their lines
    // with the value; a text field shows none.
    void showOptionsByValueClass_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("showValue");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal") << 12 << true << 12.3456;
        QTest::newRow("whole") << 13 << true << 7.0;
        QTest::newRow("text") << 14 << false << 0.0;
    }
    void showOptionsByValueClass()
    {
        QFETCH(int, field);
        SetDuzoFloat(*Value(12, 1), 12.3456);
        SetDuzoInteger(*Value(13, 1), 7);
        SetDuzoString(*Value(14, 1), QStringLiteral("x"));
        auto list = Loaded(1);
        auto note = std::make_shared<TDuzoFieldNote>(field, Value(field, 1));
        list->Add(note);
        list->SetTransferType(TTransferType::ttNeverTransfer);
        const auto options = list->CreateShowOptions(note, {}, {});
        QTEST(options->ShowValue, "showValue");
        QTEST(options->Value, "value");
        QCOMPARE(options->TransferType, TTransferType::ttNeverTransfer);
    }

    // Cancelling on a field without a note leaves nothing stored; a read-only kind never writes
    // the sum; an emptied note goes, and its field is repainted.
    void editOutcomes()
    {
        SetDuzoInteger(*Value(13, 1), 5);
        NoteRepaintRecorder recorder;
        m_model->AddObserver(&recorder, QStringLiteral("view"));
        ScriptedNoteDialog dialog;
        auto list = Loaded(1);
        dialog.save = false;
        list->EditNote(13, Value(13, 1), {}, {}, TTransferType::ttTransfer);
        QCOMPARE(list->Count(), 0);
        QVERIFY(IsDuzoValueUnset(*PageNotes(1)));

        dialog.save = true;
        dialog.edit = [](IFieldNote& note) { note.AddItem({QStringLiteral("Stk"), 9}); };
        list->EditNote(13, Value(13, 1), {}, {}, TTransferType::ttNeverTransfer);
        QCOMPARE(GetDuzoInteger(*Value(13, 1)), 5);
        QCOMPARE(list->Count(), 1);

        // Without an address a field without note gets none.
        list->EditNote(14, nullptr, {}, {}, TTransferType::ttTransfer);
        QCOMPARE(list->Count(), 1);

        recorder.fields.clear();
        dialog.edit = [](IFieldNote& note) { note.Clear(); };
        list->EditNote(13, nullptr, {}, {}, TTransferType::ttTransfer);
        QCOMPARE(list->Count(), 0);
        QCOMPARE(GetDuzoEncodedText(*PageNotes(1)), QStringLiteral("[]"));
        QCOMPARE(recorder.fields, QStringList{QStringLiteral("1/13")});
        QVERIFY(list->Removed().empty());
        m_model->RemoveObserver(&recorder);
    }

    // A store reaches the other list of the same page; a note naming a field the page no longer
    // has is dropped; a title ending in a backslash does not spoil the note after it; a page
    // number the form does not have gives no list.
    void sharedPageAndOddTexts()
    {
        ScriptedNoteDialog dialog;
        dialog.edit = [](IFieldNote& note) { note.SetTitle(QStringLiteral("C:\\")); };
        auto first = Loaded(1);
        auto second = Loaded(1);
        first->EditNote(12, Value(12, 1), {}, {}, TTransferType::ttTransfer);
        dialog.edit = [](IFieldNote& note) { note.SetComment(QStringLiteral("(se vedlegg), \"B\"")); };
        first->EditNote(13, Value(13, 1), {}, {}, TTransferType::ttTransfer);
        QCOMPARE(second->Count(), 2);
        QCOMPARE(second->FindByField(12)->Title(), QStringLiteral("C:\\"));
        QCOMPARE(second->FindByField(13)->Comment(), QStringLiteral("(se vedlegg), \"B\""));

        SetDuzoValueText(*PageNotes(1), GetDuzoEncodedText(*PageNotes(1)).replace(QStringLiteral("(13,"),
                                                                                   QStringLiteral("(99,")));
        auto third = Loaded(1);
        QCOMPARE(third->Count(), 1);
        QVERIFY(third->FindByField(12));
        QVERIFY(!Loaded(2));
    }

    // The document's notes: one list per page with notes, page 3 found although the form has no
    // page 2; captions from the form and page, or from the settings' hook.
    void everyPageOfEveryInstance()
    {
        ScriptedNoteDialog dialog;
        dialog.edit = [](IFieldNote& note) { note.SetTitle(QStringLiteral("Avdrag")); };
        Loaded(3)->EditNote(30, Value(30, 3), {}, {}, TTransferType::ttTransfer);
        {
            TFieldNoteListList lists;
            m_manager->AddFieldNoteLists(lists);
            QCOMPARE(lists.Count(), 1);
            QCOMPARE(lists.GetList(0)->GetNote(0)->Caption(), QStringLiteral("WELCOME-3"));
        }
        dialog.edit = [](IFieldNote& note) { note.SetTitle(QStringLiteral("Leie")); };
        Loaded(1)->EditNote(12, Value(12, 1), {}, {}, TTransferType::ttTransfer);
        m_manager->Settings().OnGetFieldNoteGeographicTitle = [](const QString& id, int formNo, QString& title,
                                                                int page) {
            title = QStringLiteral("%1 nr %2 side %3").arg(id).arg(formNo).arg(page);
        };
        TFieldNoteListList lists;
        m_manager->AddFieldNoteLists(lists);
        QCOMPARE(lists.Count(), 2);
        QCOMPARE(lists.GetList(0)->GetNote(0)->Title(), QStringLiteral("Leie"));
        QCOMPARE(lists.GetList(1)->GetNote(0)->Caption(), QStringLiteral("WELCOME nr 1 side 3"));
    }

    // The notes a newer form moves with their values: each readable note on a moved field goes to
    // its new field whole (title, lines, comment, flag), every other note stays as stored, and the
    // attribute is written only when a note moved.
    void notesFollowTheirValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("moved");
        const QString rent = u"(12,\"Leie\",\"Jan, 1.50000000000000E+0003\",\"Fast\",\"-1\")"_qs;
        const QString rentMoved = u"(13,\"Leie\",\"Jan, 1.50000000000000E+0003\",\"Fast\",\"-1\")"_qs;
        const QString text = u"(14,\"Navn\",\"\",\"\",\"0\")"_qs;
        QTest::newRow("moved whole") << u'[' + rent + u']' << u'[' + rentMoved + u']' << 1;
        QTest::newRow("another field stays") << u'[' + text + u',' + rent + u']' << u'[' + text + u',' + rentMoved + u']' << 1;
        // The new field has a note of its own: neither is lost, so both stay.
        const QString counted = u"(13,\"Antall\",\"\",\"\",\"0\")"_qs;
        QTest::newRow("new field noted") << u'[' + rent + u',' + counted + u']' << QString() << 0;
        // Damaged: no field number, or no closing parenthesis; stays byte for byte, while the
        // readable note beside it moves.
        const QString noNumber = u"(x12,\"Leie\",\"\",\"\",\"-1\")"_qs;
        QTest::newRow("no number") << u'[' + noNumber + u']' << QString() << 0;
        QTest::newRow("damaged beside") << u'[' + noNumber + u',' + rent + u']' << u'[' + noNumber + u',' + rentMoved + u']' << 1;
        QTest::newRow("unclosed") << u"[(12,\"Leie\",\"\",\"\",\"-1\"]"_qs << QString() << 0;
        QTest::newRow("no notes") << QString() << QString() << 0;
    }
    void notesFollowTheirValues()
    {
        QFETCH(QString, stored);
        QFETCH(QString, after);
        QFETCH(int, moved);
        if (!stored.isEmpty())
            QVERIFY(SetDuzoValueText(*PageNotes(1), stored));
        QCOMPARE(MoveStoredFieldNotes(QString(), m_manager->Root(), kNoteForm, 1, 1, {{12, 13}}), moved);
        QCOMPARE(GetDuzoEncodedText(*PageNotes(1)), after.isEmpty() ? stored : after);
        // Page 3 holds no field 12: its notes are another page's and stay.
        QCOMPARE(MoveStoredFieldNotes(QString(), m_manager->Root(), kNoteForm, 1, 3, {{12, 13}}), 0);
        if (moved > 0) {
            const auto list = Loaded(1);
            QVERIFY(list && list->FindByField(13) && !list->FindByField(12));
            QCOMPARE(list->FindByField(13)->Title(), u"Leie"_qs);
            QCOMPARE(list->FindByField(13)->Comment(), u"Fast"_qs);
            QCOMPARE(list->FindByField(13)->ItemCount(), 1);
        }
    }

private:
    std::unique_ptr<formstest::FormsEngine> m_engine;
    TZOLStorageUnit* m_unit = nullptr;
    std::shared_ptr<TDuzoModelManager> m_manager;
    std::shared_ptr<TDuzoModel> m_model;
};

VN_TEST_CLASS(TstDuzoFieldNoteList);
#include "tst_DuzoFieldNoteList.moc"
