/*
 * Tests the preview of a shipment's data, the editor for a single value and the attachment
 * preview. Before each test a definition set and a shipment with schemas 890, 758 and 760 are
 * built anew. The preview form pairs the shipment's data with the globally installed definitions
 * by schema and Orid, and the tests read its tree back as plain strings. Questions go to a
 * recording dialog object shared by all tests, and the value editor can be replaced by a callback;
 * both hooks are global and are taken out again. The tests either use the schema the form selects
 * itself or select one and rebuild the data tree.
 */
#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnStandIn.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/AltinnShipmentXml.h"
#include "altinn/ui/AltinnAttachmentPreviewForm.h"
#include "altinn/ui/AltinnPreviewDataForm.h"
#include "altinn/ui/AltinnSchemaTree.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "wordproc/ui/WpRichText.h"
#include "wordproc/ui/WpToolView.h"
#include "System/Base/ZolSettings.h"
#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// Schema 758 with a note group of four fields and a repeating group, schema 760 with an enum
// field, and schema 890 of the fixture kind with one plain field.
const char* const kPreviewDefinitions = R"(<?xml version="1.0" encoding="iso-8859-1"?>
<AltinnDef Version="1">
  <Authority AuthorityId="BRG" Name="Brønnøysundregistrene">
    <Schema Form="RR0002" SchemaId="RR-0002" SchemaNo="758" SchemaVersion="1" Name="Aarsregnskap">
      <Group Name="Note-grp-1" Text="Note 1">
        <Field Name="NoteFritekst" Orid="10" />
        <Field Name="NoteNummer" Orid="11" />
        <Field Name="Belop" Orid="12" />
        <Field Name="BelopFjoraret" Orid="13" />
      </Group>
      <Group Name="Ansatt-grp-2" Text="Ansatt" MinCount="0" MaxCount="9">
        <Field Name="Navn" Orid="20" FieldNo="4" />
      </Group>
      <Group Name="Tom-grp-3" Text="Tom">
        <Field Name="Felt" Orid="30" />
      </Group>
    </Schema>
    <Schema Form="RR0003" SchemaId="RR-0003" SchemaNo="760" SchemaVersion="1">
      <Group Name="Valg-grp-4" Text="Valg">
        <Field Name="Aktiv" Orid="41" />
      </Group>
    </Schema>
    <Schema Form="RF1028" SchemaId="RF-1028" SchemaNo="890" SchemaVersion="2">
      <Group Name="Selskap-grp-100" Text="Selskap">
        <Group Name="Adresse-grp-101" Text="Adresse">
          <Field Name="Gate" Orid="101" />
        </Group>
        <Field Name="Revisjon" Text="Revisjonsplikt" Orid="40" EnumName="JaNei" />
        <Field Name="Form" Text="Selskapsform" Orid="42" EnumName="JaNei" />
      </Group>
    </Schema>
  </Authority>
  <Enum Name="JaNei">
    <EnumItem Value="1"><EnumItemText Language="NOB" Text="Ja" /></EnumItem>
    <EnumItem Value="2"><EnumItemText Language="NOB" Text="Nei" /></EnumItem>
  </Enum>
</AltinnDef>
)";

// The new group belongs to its owner in the tree; the returned pointer is valid as long as the
// group stays there.
TAltinnDataGroupXml* PreviewGroup(TAltinnDataXmlObject& owner, const QString& name)
{
    auto* group = owner.NewChild<TAltinnDataGroupXml>();
    group->SetName(name);
    return group;
}

TAltinnDataFieldXml* PreviewField(TAltinnDataGroupXml& group, int orid, const QString& name, const QString& value)
{
    // Added at the end, so the order of the calls is the order of the fields, which the tests that
    // use child indexes rely on.
    TAltinnDataFieldXml* field = group.AddField();
    field->SetOrid(orid);
    field->SetName(name);
    field->SetValue(value);
    return field;
}

TAltinnShipmentSchemaXml* PreviewSchema(TAltinnShipmentXml& shipment, int schemaNo, const QString& id)
{
    TAltinnShipmentSchemaXml* schema = shipment.AddSchema();
    schema->SetSchemaNo(schemaNo);
    schema->SetSchemaId(id);
    // The number is kept both on the shipment's schema and on its form data, so both are set.
    schema->FormData().SetSchemaNo(schemaNo);
    return schema;
}

class PreviewYesDialogs : public vntest::RecordingDialogs
{
public:
    int QuestionDialog(const QString&, const QString& text, const QString&, bool&, bool, int, TZOLQuestionButtons,
                       const QString&) override
    {
        shown << QStringLiteral("question: ") + text;
        // Answers the question so that the caller goes ahead, which the deletion test needs; the
        // text is recorded first.
        return 6;
    }
};

// A ready document with markup in its text, so the preview has to render it: the bold tag must not
// appear in the view's plain text.
class PreviewDocument : public TAltinnAttachmentDocument
{
public:
    QString Title() const override { return QStringLiteral("Noter"); }
    QString RichText() const override { return QStringLiteral("<p><b>Note 1</b> Regnskapsprinsipper</p>"); }
};

} // namespace

class TstAltinnPreviewData : public QObject
{
    Q_OBJECT

private:
    // Installed as the global definitions in init(), so it must live until cleanup() has withdrawn
    // it.
    std::unique_ptr<TAltinnDefXml> m_defs;
    std::unique_ptr<TAltinnShipmentXml> m_shipment;
    PreviewYesDialogs m_messages;

    // Gives each tree row as "first column|second column|image index", parents before their
    // children. The image index tells rows with the same text apart by kind, such as 3 for a
    // filled and 4 for an empty field.
    QStringList Rows(const TAltinnPreviewDataForm& form) const
    {
        QStringList rows;
        for (QTreeWidgetItemIterator it(form.DataTreeList); *it; ++it) {
            // The cast is unchecked and relies on the data tree holding nodes of this one type.
            auto* node = static_cast<TDataPreviewTreeListNode*>(*it);
            rows << QStringLiteral("%1|%2|%3").arg((*it)->text(0), (*it)->text(1)).arg(node->ImageIndex);
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        altinntest::InitAltinnTestSettings();
        RegisterAltinnUi();
        SetMessageDialogs(&m_messages);
    }
    void init()
    {
        m_defs = std::make_unique<TAltinnDefXml>();
        m_defs->LoadFromString(QString::fromUtf8(kPreviewDefinitions));
        SetAltinnDefinitions(m_defs.get());
        m_shipment = std::make_unique<TAltinnShipmentXml>();
        m_shipment->SetSchemaId(QStringLiteral("RR-0002"));
        // Schema 890 is added first on purpose, so that the tests can tell the form's own choice
        // of schema from plain shipment order.
        TAltinnShipmentSchemaXml* s890 = PreviewSchema(*m_shipment, 890, QStringLiteral("RF-1028"));
        TAltinnDataGroupXml* company = PreviewGroup(s890->FormData(), QStringLiteral("Selskap-grp-100"));
        PreviewField(*PreviewGroup(*company, QStringLiteral("Adresse-grp-101")), 101, QStringLiteral("Gate"),
                     QStringLiteral("Storgata 1"));
        PreviewField(*company, 40, QStringLiteral("Revisjon"), QStringLiteral("2"));
        // "AS" is not a value of the JaNei enum, which makes this the field for the fallback to
        // the raw value.
        PreviewField(*company, 42, QStringLiteral("Form"), QStringLiteral("AS"));
        TAltinnShipmentSchemaXml* s758 = PreviewSchema(*m_shipment, 758, QStringLiteral("RR-0002"));
        TAltinnDataGroupXml* note = PreviewGroup(s758->FormData(), QStringLiteral("Note-grp-1"));
        PreviewField(*note, 10, QStringLiteral("NoteFritekst"), QStringLiteral("Regnskapsprinsipper"));
        PreviewField(*note, 11, QStringLiteral("NoteNummer"), QStringLiteral("1"));
        PreviewField(*note, 12, QStringLiteral("Belop"), QStringLiteral("1000"));
        PreviewField(*note, 13, QStringLiteral("BelopFjoraret"), QStringLiteral("900"));
        // Three groups of the same name are three repetitions of the repeating group.
        for (const char* name : {"Kari", "Ola", "Per"})
            PreviewField(*PreviewGroup(s758->FormData(), QStringLiteral("Ansatt-grp-2")), 20, QStringLiteral("Navn"),
                         QString::fromLatin1(name));
        TAltinnShipmentSchemaXml* s760 = PreviewSchema(*m_shipment, 760, QStringLiteral("RR-0003"));
        TAltinnDataGroupXml* choice = PreviewGroup(s760->FormData(), QStringLiteral("Valg-grp-4"));
        PreviewField(*choice, 41, QStringLiteral("Aktiv"), QStringLiteral("ja"));
        // The recorder outlives the single test, so old questions are dropped here.
        m_messages.shown.clear();
    }
    void cleanup()
    {
        // The callback a test installs holds a reference to that test's local list, so it must be
        // gone before another test can call it.
        SetAltinnEditDataDialog(nullptr);
        m_shipment.reset();
        // The global pointer is cleared before the definitions it points to are destroyed.
        SetAltinnDefinitions(nullptr);
        m_defs.reset();
    }
    void cleanupTestCase()
    {
        SetMessageDialogs(nullptr);
        UnregisterAltinnUi();
        TZOLSettings::FreeInstance();
    }

    void compactSchemaOpensFirstWithItsNoteRow()
    {
        TAltinnPreviewDataForm form;
        // Unchecked before the shipment is filled in, so the first tree built is already the
        // compact one.
        form.ShowAllFieldsMenuItem->setChecked(false);
        form.FillShipments({m_shipment.get()});
        // Schema 758 comes before 890's data although it is the second schema.
        QCOMPARE(form.ShipmentsTreeList->currentItem()->text(0), QStringLiteral("RR-0002"));
        const QStringList rows = Rows(form);
        QCOMPARE(rows.value(0), QStringLiteral("Skjema|Aarsregnskap - Aarsregnskap|1"));
        // The note group is folded into one row: NoteFritekst in the first column, then
        // NoteNummer, Belop and BelopFjoraret parted by tabs in the second.
        QCOMPARE(rows.value(1), QStringLiteral("Regnskapsprinsipper|1\t1000\t900|3"));
    }

    void schema760IsShownFirstWithoutA758()
    {
        // The schemas are the last children, in the order 890, 758, 760, so the second from the
        // end is 758. Counting from the end keeps this right whatever comes before them.
        m_shipment->Delete(m_shipment->GetChildCount() - 2);
        TAltinnPreviewDataForm form;
        form.ShowAllFieldsMenuItem->setChecked(false);
        form.FillShipments({m_shipment.get()});
        QCOMPARE(form.ShipmentsTreeList->currentItem()->text(0), QStringLiteral("RR-0003"));
        // The compact row takes the group's text as its label and puts the value in the middle of
        // three tab-parted places; the outer two are empty.
        QCOMPARE(Rows(form).value(1), QStringLiteral("Valg|\tja\t|3"));
    }

    void enumValuesShowTheirText()
    {
        TAltinnPreviewDataForm form;
        form.ShowAllFieldsMenuItem->setChecked(false);
        form.FillShipments({m_shipment.get()});
        // Child 0 of the shipment node is schema 890, the first one added; the form itself would
        // open 758.
        form.ShipmentsTreeList->setCurrentItem(form.ShipmentsTreeList->topLevelItem(0)->child(0));
        form.RebuildDataTree();
        const QStringList rows = Rows(form);
        // The stored "2" is shown as its enum text with the value in brackets, and the label is
        // the definition's Text instead of its Name.
        QVERIFY2(rows.contains(QStringLiteral("Revisjonsplikt|Nei (2)|3")), qPrintable(rows.join(u';')));
        // A value the enum does not know shows as it is.
        QVERIFY(rows.contains(QStringLiteral("Selskapsform|AS|3")));
        // Gate has no Text in the definitions, so its Name is the label.
        QVERIFY(rows.contains(QStringLiteral("Gate|Storgata 1|3")));
    }

    void allFieldsListRepetitionsAndEmptyFields()
    {
        TAltinnPreviewDataForm form;
        form.FillShipments({m_shipment.get()});
        form.ShowAllFieldsMenuItem->setChecked(true);
        // The menu item was changed after the tree had been filled, so the tree is built again for
        // the full listing.
        form.RebuildDataTree();
        const QStringList rows = Rows(form);
        // One row for each repetition: Kari, Ola and Per.
        QCOMPARE(rows.filter(QStringLiteral("Ansatt|")).size(), 3);
        QVERIFY2(rows.contains(QStringLiteral("Navn|Per|3")), qPrintable(rows.join(u';')));
        // The shipment has no data for this group. The row comes from the definitions alone, with
        // an empty value and the image for an empty field.
        QVERIFY(rows.contains(QStringLiteral("Felt||4")));
        // Orid 30 has no FieldNo in the definitions, so the copied text says that the reference is
        // missing; Navn has FieldNo 4 and gets a full one.
        QVERIFY(form.CopyText().contains(QStringLiteral("Orid: 30 (Feltreferanse mangler)")));
        QVERIFY(form.CopyText().contains(QStringLiteral("RR0002 sid1 F4")));
    }

    void editorOpensOnlyWithCtrl()
    {
        QStringList opened;
        // Stands in for the editor dialog: notes which field and group it was asked to edit, and
        // returns false as if nothing had been changed.
        SetAltinnEditDataDialog([&opened](TAltinnDefFieldXml* field, TAltinnDataGroupXml* group, TAltinnDataFieldXml*) {
            opened << field->Name() + QLatin1Char('@') + (group ? group->GetName() : QString());
            return false;
        });
        TAltinnPreviewDataForm form;
        form.ShowAllFieldsMenuItem->setChecked(false);
        form.FillShipments({m_shipment.get()});
        form.ShipmentsTreeList->setCurrentItem(form.ShipmentsTreeList->topLevelItem(0)->child(0));
        form.RebuildDataTree();
        // Finds the row by its value, so the test does not depend on where Gate stands in the
        // tree.
        for (QTreeWidgetItemIterator row(form.DataTreeList); *row; ++row)
            if ((*row)->text(1) == QStringLiteral("Storgata 1"))
                form.DataTreeList->setCurrentItem(*row);
        // A plain double click must not open the editor; the same call with Ctrl must, for the
        // same current row.
        form.DataTreeListDblClick(Qt::NoModifier);
        QVERIFY(opened.isEmpty());
        form.DataTreeListDblClick(Qt::ControlModifier);
        QCOMPARE(opened, QStringList{QStringLiteral("Gate@Adresse-grp-101")});
    }

    void deletingTheOnlyFieldRemovesItsGroups()
    {
        TAltinnDataSchemaXml& data = m_shipment->Schema(0)->FormData();
        TAltinnDataGroupXml* company = data.Group(0);
        // The children are the address group, Revisjon and Form. Deleting index 2 before index 1
        // keeps the second index valid and leaves just the address group.
        company->Delete(2);
        company->Delete(1);
        auto* address = company->Group(0);
        TAltinnPreviewDataEditForm editor(m_defs->FindFieldByOrid(101, 890), address, address->Field(0));
        // The deletion also removes the groups left empty, so "company" and "address" must not be
        // used after this call; "data" is the root and remains.
        editor.ClearButtonClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(m_messages.shown, QStringList{QStringLiteral("question: Er du sikker på at du vil slette denne verdien?")});
        // The field's group and the group above it went; the schema root stays.
        QCOMPARE(data.GetChildCount(), 0);
    }

    void enumEditorStoresTheValue()
    {
        TAltinnDataGroupXml* company = m_shipment->Schema(0)->FormData().Group(0);
        TAltinnDataFieldXml* field = company->FindFieldByOrid(40);
        TAltinnPreviewDataEditForm editor(m_defs->FindFieldByOrid(40, 890), company, field);
        // The field holds "2", which the box shows by its text alone, without the number the data
        // tree adds.
        QCOMPARE(editor.ContentComboBox->currentText(), QStringLiteral("Nei"));
        // Index 0 is "Ja". Saving must store the enum's value "1", not the index and not the text.
        editor.ContentComboBox->setCurrentIndex(0);
        editor.SaveButtonClick();
        QCOMPARE(field->Value(), QStringLiteral("1"));
    }

    void attachmentPreviewShowsTheDocumentReadOnly()
    {
        TSchemaNode node(m_defs->FindSchemaByNo(758), nullptr);
        TAttachment* attachment = node.AddAttachment(QStringLiteral("/tmp/Noter.rtf"));
        // The document is handed over directly, so the path serves as a name and no file has to
        // exist there.
        attachment->Document = std::make_shared<PreviewDocument>();
        TAltinnAttachmentPreviewForm form;
        form.LoadAttachment(*attachment);
        // The title is made from the attachment's path, not from the document's own Title(), which
        // is "Noter".
        QCOMPARE(form.windowTitle(), QStringLiteral("Forhåndsvisning av /tmp/Noter.rtf"));
        auto* document = form.findChild<TWpToolView*>();
        QVERIFY(document);
        TWpRichText* view = document->MainWPRichText;
        QVERIFY(view->isReadOnly());
        QCOMPARE(view->toPlainText(), QStringLiteral("Note 1 Regnskapsprinsipper"));
        form.show();
        // The key goes to the text view, which has the focus in use. Escape must close the form
        // with Accepted, where a plain QDialog would end with Rejected.
        QTest::keyClick(view, Qt::Key_Escape);
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }
};

VN_TEST_CLASS(TstAltinnPreviewData);
#include "tst_AltinnPreviewData.moc"
