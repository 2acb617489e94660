/*
 * Drives a rich text editor through its commands and checks what fields, section markers, pictures
 * and paragraph attributes become in the text and in the saved XML. FieldsEditor holds the XML
 * node, the style, address and format lists and the editor. A test places the cursor, arms a
 * handler for the modal dialog, runs the command and reads the objects back by character position.
 * The handler has to be armed first, since the command blocks while its dialog is open. A field or
 * marker takes up one character, so an insertion shifts the positions behind it.
 */
#include "DocgenDialogTesting.h"
#include "common/TestSupport.h"
#include "docgen/FieldObjects.h"
#include "docgen/JfifTestImage.h"
#include "docgen/RichTextFormat.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlAddress.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/EnumFieldDialog.h"
#include "docgen/ui/FieldDialogs.h"
#include "docgen/ui/FieldSettingFrame.h"
#include "docgen/ui/HistoryComboBox.h"
#include "docgen/ui/RichTextParagraphDialog.h"
#include "docgen/ui/SectionDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace dgdui;
using namespace vn::richtext;

namespace {

// An editor showing a node of the given paragraphs, with the node's lists.
struct FieldsEditor
{
    // Stands before the other members, so it is set up first and goes last: the editor has it in
    // place from its construction to its destruction.
    DialogWorld world;
    // The lists are handed over by address on load and on save, so they are declared ahead of the
    // editor and outlive it.
    TTkXMLStyleManager styles{true};
    TTkXMLAddressManager addresses;
    TTkXMLFieldFormatManager formats;
    vn::XmlDocument node;
    TDGDRichText editor;

    // Builds the node first and then loads it, so the editor starts from XML. In "abcd" the cursor
    // positions are 0 to 4; a further paragraph starts one position after the end of the one
    // before, because the break between blocks counts as a character.
    explicit FieldsEditor(const QStringList& paragraphs = {QStringLiteral("abcd")})
    {
        // sectionChecks compares the saved text from this root tag on, with both namespace
        // declarations in this order, so a change here has to be made there too.
        node.LoadString(QStringLiteral("<tkab:text-frame xmlns:tkab=\"urn:t\" xmlns:text=\"urn:x\"/>"));
        for (const QString& text : paragraphs)
            TTextWriter::AddTextParagraph(node.DocumentElement(), styles.DefaultStyleName(), text);
        TTextReader::TLoadParam params;
        params.Node = node.DocumentElement();
        params.StyleList = &styles;
        params.AddressList = &addresses;
        params.FormatList = &formats;
        editor.LoadFromDGD(params);
        editor.resize(500, 200);
    }

    // The node's text XML after a save.
    QString Save()
    {
        // The loaded paragraphs have to go first: the editor writes into this frame, and they
        // would otherwise stand beside the saved ones. A section error raised by the save passes
        // on to the caller after the old content has gone.
        vn::XmlNode frame = node.DocumentElement();
        frame.RemoveChildren();
        TTextWriter::TSaveParam params;
        params.Node = frame;
        params.StyleList = &styles;
        params.AddressList = &addresses;
        params.FormatList = &formats;
        editor.SaveToDGD(params);
        return frame.ToString();
    }

    // Anchors at start and extends to end, so the cursor rests at end. With start equal to end an
    // earlier selection is dropped.
    void Select(int start, int end)
    {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }

    // Places the cursor in front of the character at the position, where the editor's AtCursor
    // calls look for a marker or field. In the text a, object, b, position 1 addresses the object.
    void Put(int position)
    {
        Select(position, position);
    }

    // QTextCursor::charFormat() describes the character in front of the cursor, so the cursor goes
    // one further: for position 1 it ends at 2 and reports character 1. Plain text gives null,
    // which the test of cancelled insertions relies on.
    std::unique_ptr<TAbstractFieldObject> ObjectAt(int position) const
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        return FieldObjectOf(cursor.charFormat());
    }

    // The holder owns the object, and the returned pointer is valid until the holder is filled
    // again or goes out of scope. Null when the character carries no object or one of another
    // type.
    template <class T>
    const T* Object(int position, std::unique_ptr<TAbstractFieldObject>& holder) const
    {
        holder = ObjectAt(position);
        return dynamic_cast<const T*>(holder.get());
    }

    // A new section over the selection, named through the section dialog.
    void AddSection(int start, int end, const QString& name)
    {
        Select(start, end);
        // OK adds two marker characters, the opening one at start and the closing one at end + 1,
        // so positions used in later calls have to allow for them.
        vntest::WhenModal<TSectionSettingForm>([name](TSectionSettingForm& form) {
            form.DescriptionEdit()->setText(name);
            ClickOk(form);
        });
        editor.InsertSection();
    }
};

// Turns the frame to an address of kind akQ with the given name. A combo box sends no change
// signal when its index stays the same, as it can when the edited field is of this kind already,
// so the change handler is called outright, before the name is filled in.
void FieldsQ(TFieldSettingFrame& frame, const QString& name)
{
    frame.AddressKindCombobox()->setCurrentIndex(akQ);
    frame.AddressKindComboboxChange();
    frame.QLongNameEdit()->SetText(name);
}

// Writes a picture 30 pixels high and returns its path. The name is made from the width alone, so
// a second picture of the same width in the same directory would use the same path.
QString FieldsJpeg(const QTemporaryDir& dir, int width, int units, int density)
{
    return docgentest::WriteJfifTestImage(dir.filePath(QStringLiteral("w%1.jpg").arg(width)), width, 30, units,
                                          density);
}

} // namespace

// Qt Test runs a slot ending in _data first and then the slot it belongs to once per row. Each
// test builds a FieldsEditor of its own, so neither text nor lists carry over from one row to the
// next.
class TstDgdRichTextFields : public QObject
{
    Q_OBJECT

private slots:
    // A row with an error text expects the save to fail with it and leaves "written" empty; the
    // other rows give the XML expected right behind the root tag.
    void sectionChecks_data()
    {
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("written");
        // The section covers "ab" of "abcd" and ends inside the paragraph, so it has to be written
        // within the paragraph's element, behind its start tag.
        QTest::newRow("paragraph start to its middle is inline") << QStringList{"abcd"} << 0 << 2 << ""
                                                                 << "<text:p text:style-name=\"Normal tekst\"><sec";
        // Position 4 is the end of the first paragraph, so the section covers it from end to end
        // and its element encloses the paragraph.
        QTest::newRow("a whole paragraph is a paragraph section") << QStringList{"abcd", "ef"} << 0 << 4 << ""
                                                                  << "<sec";
        // "ef" starts at 5, behind the break, so position 6 lies between e and f. The section
        // would begin inside one paragraph element and end inside another, which XML cannot nest.
        QTest::newRow("inline across two paragraphs") << QStringList{"abcd", "ef"} << 2 << 6 << "Error at section: S"
                                                      << "";
    }
    void sectionChecks()
    {
        QFETCH(QStringList, paragraphs);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, error);
        QFETCH(QString, written);
        FieldsEditor fields(paragraphs);
        QVERIFY(!fields.editor.HasSelection());
        fields.AddSection(start, end, QStringLiteral("S"));
        QCOMPARE(fields.world.messages.entries, QStringList());
        // Holds for the third row as well: the editor accepts the pair of markers, and that it
        // cannot be written comes to light in the save.
        QCOMPARE(fields.editor.toPlainText().count(QChar::ObjectReplacementCharacter), 2);
        std::unique_ptr<TAbstractFieldObject> holder;
        QCOMPARE(fields.Object<TSectionObject>(start, holder)->DisplayText(), QStringLiteral("@S<"));
        // The opening marker has pushed the text one character along, hence end + 1: for 0 and 2
        // the characters 0 to 3 are marker, a, b, marker.
        QCOMPARE(fields.Object<TSectionObject>(end + 1, holder)->DisplayText(), QStringLiteral("@S>"));
        QVERIFY(fields.editor.document()->isModified());
        if (!error.isEmpty()) {
            // A failed save leaves no XML to compare, so the row ends here.
            QCOMPARE(vntest::RaisedText([&] { fields.Save(); }), error);
            return;
        }
        const QString xml = fields.Save();
        // The section opens inside the paragraph, or around it.
        QVERIFY2(xml.contains(QStringLiteral("<tkab:text-frame xmlns:tkab=\"urn:t\" xmlns:text=\"urn:x\">") + written), qPrintable(xml));
        // The save clears the modified flag that inserting the section had set.
        QVERIFY(!fields.editor.document()->isModified());
    }

    // Sections must close in the reverse order of their opening. With a closing marker gone, the
    // next one met belongs to another section than the one opened last, and the save stops there.
    void wrongClosingPartnerStopsTheSave()
    {
        FieldsEditor fields({QStringLiteral("abcdef")});
        // The second call has to count the marker put in by this one: behind a, @Outer<, b the
        // letters c and d are at 3 and 4, so 3 to 5 takes in both.
        fields.AddSection(1, 5, QStringLiteral("Outer"));
        fields.AddSection(3, 5, QStringLiteral("Inner"));
        // x @Outer< b @Inner< c d @Inner> e @Outer> f: the inner closing marker goes.
        fields.Put(6);
        QVERIFY(fields.editor.IsSectionAtCursor() && fields.editor.CanDeleteSection());
        // Takes the one marker and not the pair, so @Inner< stays open and the text behind the
        // cursor moves back by one.
        fields.editor.DeleteSectionAtCursor();
        QCOMPARE(vntest::RaisedText([&] { fields.Save(); }), QStringLiteral("Error at section: Outer"));
        // @Outer> was character 8 and is now 7. The save leaves the cursor at the marker where the
        // nesting breaks.
        QCOMPARE(fields.editor.textCursor().position(), 7);
    }

    // A selection holding one marker of a pair is refused by both commands, each with a message of
    // its own. No dialog handler is armed, because InsertSection turns back before opening one.
    void incompleteSelectionRefusesCopyAndSection()
    {
        FieldsEditor fields;
        fields.AddSection(0, 4, QStringLiteral("S"));
        const QString text = fields.editor.toPlainText();
        // The characters 0 to 5 are @S<, a, b, c, d, @S>, so this takes the opening marker and a
        // without the closing marker.
        fields.Select(0, 2);
        fields.editor.InsertSection();
        fields.editor.CutToClipboard();
        QCOMPARE(fields.world.messages.entries, (QStringList{"I3003 3003", "I3002 3002"}));
        // The refused cut keeps the selected text, so no marker loses its partner.
        QCOMPARE(fields.editor.toPlainText(), text);
        QCOMPARE(fields.editor.textCursor().selectionStart(), 0);
        QCOMPARE(fields.editor.textCursor().selectionEnd(), 2);
        QVERIFY(!fields.editor.SelectionSectionsComplete());
        // With end 6 the closing marker at 5 is inside as well.
        fields.Select(0, 6);
        QVERIFY(fields.editor.SelectionSectionsComplete());
    }

    void insertFieldsWithTheirDefaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        for (const char* kind : {"address", "enum", "toc", "page", "sum", "user"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 ok").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 cancel").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << false;
        }
    }
    // The handlers note the preset values before changing anything, so the defaults can be
    // compared in the accepted and in the cancelled case. The branches differ in dialog and
    // command; the checks on the resulting text behind them are shared.
    void insertFieldsWithTheirDefaults()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        FieldsEditor fields;
        fields.Put(1);
        // Cleared right before the insertion, so the flag tells the accepted case from the
        // cancelled one.
        fields.editor.document()->setModified(false);
        QString defaults;
        if (kind == QLatin1String("address")) {
            vntest::WhenModal<TFieldSettingForm>([&](TFieldSettingForm& form) {
                defaults = form.DescriptionEdit()->text();
                form.DescriptionEdit()->setText(QStringLiteral("Owner"));
                FieldsQ(*form.AddressFrame(), QStringLiteral("Owner"));
                // Leaving the handler without this click is the cancelled case.
                if (ok)
                    ClickOk(form);
            });
            fields.editor.InsertAddressField();
        } else if (kind == QLatin1String("enum")) {
            vntest::WhenModal<TEnumFieldForm>([&](TEnumFieldForm& form) {
                defaults = form.SerieComboBox()->currentText() + u' ' + form.LevelComboBox()->currentText();
                if (ok)
                    ClickOk(form);
            });
            fields.editor.InsertEnumField(fields.formats);
        } else if (kind == QLatin1String("toc")) {
            vntest::WhenModal<TTOCFieldForm>([&](TTOCFieldForm& form) {
                defaults = form.LevelEdit()->text();
                form.TextEdit()->setText(QStringLiteral("Notes"));
                if (ok)
                    ClickOk(form);
            });
            fields.editor.InsertTocField();
        } else if (kind == QLatin1String("page")) {
            vntest::WhenModal<TPageNumberForm>([&](TPageNumberForm& form) {
                defaults = form.FormatEdit()->text();
                if (ok)
                    ClickOk(form);
            });
            fields.editor.InsertPageNumber();
        } else if (kind == QLatin1String("sum")) {
            vntest::WhenModal<TSumFieldForm>([&](TSumFieldForm& form) {
                defaults = form.UseAddressCheckBox()->isChecked() ? QStringLiteral("address") : QStringLiteral("none");
                if (ok)
                    ClickOk(form);
            });
            // The argument comes back as Total() of the inserted object, which is checked at the
            // end.
            fields.editor.InsertSumField(true);
        } else {
            // User fields are asked for through OnNewUserField instead of a dialog of the editor,
            // and while that callback is unset the command is not available. The callback fills in
            // the name and returns whether to insert.
            QVERIFY(!fields.editor.CanInsertUserField());
            fields.editor.OnNewUserField = [&](TUserFieldData& data) {
                defaults = data.Name;
                data.Name = QStringLiteral("Chair");
                return ok;
            };
            QVERIFY(fields.editor.CanInsertUserField());
            fields.editor.InsertUserField();
        }
        const QMap<QString, QString> expected{{"address", ""},  {"enum", "A 1"},   {"toc", "1"},
                                              {"page", "%P (%T)"}, {"sum", "none"}, {"user", ""}};
        QCOMPARE(defaults, expected.value(kind));
        QCOMPARE(fields.editor.document()->isModified(), ok);
        std::unique_ptr<TAbstractFieldObject> object = fields.ObjectAt(1);
        // After a cancelled dialog character 1 is still the b of "abcd", which carries no object.
        QCOMPARE(bool(object), ok);
        if (!ok)
            return;
        // Building the map dereferences the object whichever kind is tested, so this has to stay
        // behind the return for the cancelled rows.
        const QMap<QString, QString> display{{"address", "#Owner#"}, {"enum", "##"},       {"toc", "TC"},
                                             {"page", "#PgNo#"},    {"sum", object->DisplayText()}, {"user", "#Chair#"}};
        QCOMPARE(object->DisplayText(), display.value(kind));
        fields.Put(1);
        const bool field = fields.editor.IsFieldAtCursor();
        // Contents entries and numbering fields do not count as fields here. They answer to
        // queries of their own, so telling what is at the cursor takes all three calls.
        QCOMPARE(field, kind == QLatin1String("address") || kind == QLatin1String("page") || kind == QLatin1String("sum") ||
                            kind == QLatin1String("user"));
        QCOMPARE(fields.editor.CanDeleteField(), field);
        QCOMPARE(fields.editor.IsEnumFieldAtCursor(), kind == QLatin1String("enum"));
        QCOMPARE(fields.editor.IsTocFieldAtCursor(), kind == QLatin1String("toc"));
        if (kind == QLatin1String("sum"))
            QVERIFY(static_cast<const TSumFieldObject&>(*object).Total());
        if (kind == QLatin1String("toc"))
            QCOMPARE(static_cast<const TTOCFieldObject&>(*object).EntryText(), QStringLiteral("Notes"));
    }

    // Three neighbouring objects are edited in place, one after the other. A changed object stays
    // at its position, so the positions hold until the deletion at the end.
    void editFieldsAtTheCursor()
    {
        FieldsEditor fields({QStringLiteral("ab")});
        // This copy of the editor's cursor moves past each inserted object, so three insertions
        // without a new position give a, data field, contents entry, numbering field, b at 0 to 4.
        QTextCursor cursor = fields.editor.textCursor();
        cursor.setPosition(1);
        TFieldObject data;
        data.SetField(QStringLiteral("#Owner#"), TXMLAddress::CreateFromDescription(QStringLiteral("{Q,Owner}")), false, QString());
        InsertFieldObject(cursor, data);
        TTOCFieldObject toc;
        toc.SetField(QStringLiteral("Notes"), 2);
        InsertFieldObject(cursor, toc);
        TEnumFieldObject numbering;
        numbering.SetField(QStringLiteral("#N#"), QStringLiteral("B"), 2);
        InsertFieldObject(cursor, numbering);
        // The data field: shown, changed; a cancelled edit changes nothing.
        fields.Put(1);
        QString shown;
        vntest::WhenModal<TFieldSettingForm>([&](TFieldSettingForm& form) {
            // The stored text "#Owner#" appears in the dialog without its number signs, as the
            // first Owner of the expected pair; the second is the name held in the address.
            shown = form.DescriptionEdit()->text() + u' ' + form.AddressFrame()->QLongNameEdit()->Text();
            FieldsQ(*form.AddressFrame(), QStringLiteral("Boss"));
            ClickOk(form);
        });
        fields.editor.EditFieldAtCursor();
        QCOMPARE(shown, QStringLiteral("Owner Owner"));
        std::unique_ptr<TAbstractFieldObject> holder;
        QCOMPARE(fields.Object<TFieldObject>(1, holder)->Address()->ToString(), QStringLiteral("{Q,Boss}"));
        // Enters a new name but leaves without OK, so the address must still be the one from the
        // edit before.
        vntest::WhenModal<TFieldSettingForm>([&](TFieldSettingForm& form) { FieldsQ(*form.AddressFrame(), QStringLiteral("X")); });
        fields.editor.EditFieldAtCursor();
        QCOMPARE(fields.Object<TFieldObject>(1, holder)->Address()->ToString(), QStringLiteral("{Q,Boss}"));
        // The contents entry and the numbering field.
        fields.Put(2);
        vntest::WhenModal<TTOCFieldForm>([&](TTOCFieldForm& form) {
            shown = form.TextEdit()->text() + u' ' + form.LevelEdit()->text();
            form.LevelEdit()->setText(QStringLiteral("4"));
            ClickOk(form);
        });
        fields.editor.EditTocFieldAtCursor();
        QCOMPARE(shown, QStringLiteral("Notes 2"));
        QCOMPARE(fields.Object<TTOCFieldObject>(2, holder)->Level(), 4);
        fields.Put(3);
        vntest::WhenModal<TEnumFieldForm>([&](TEnumFieldForm& form) {
            shown = form.DescriptionEdit()->text() + u' ' + form.SerieComboBox()->currentText() + u' ' +
                    form.LevelComboBox()->currentText();
            form.SerieComboBox()->setCurrentText(QStringLiteral("D"));
            ClickOk(form);
        });
        fields.editor.EditEnumFieldAtCursor(fields.formats);
        QCOMPARE(shown, QStringLiteral("N B 2"));
        QCOMPARE(fields.Object<TEnumFieldObject>(3, holder)->Series(), QStringLiteral("D"));
        // Deleting takes the object whole.
        fields.Put(1);
        fields.editor.DeleteFieldAtCursor();
        QCOMPARE(fields.editor.toPlainText(), QStringLiteral("a\uFFFC\uFFFCb"));
    }

    // Both markers hold the section's values, so an edit started at one has to reach the other.
    // The characters are a, marker, b, c, marker, d, which puts the markers at 1 and 4.
    void editSectionChangesBothMarkers()
    {
        FieldsEditor fields;
        fields.AddSection(1, 3, QStringLiteral("Old"));
        // From the closing marker the dialog shows the opening one's values.
        fields.Put(4);
        QString shown;
        vntest::WhenModal<TSectionSettingForm>([&](TSectionSettingForm& form) {
            shown = form.DescriptionEdit()->text();
            form.DescriptionEdit()->setText(QStringLiteral("New"));
            form.LoopEdit()->setText(QStringLiteral("{DC,F1,2,5,1,-1}"));
            ClickOk(form);
        });
        fields.editor.EditSectionAtCursor();
        QCOMPARE(shown, QStringLiteral("Old"));
        std::unique_ptr<TAbstractFieldObject> holder;
        for (const int at : {1, 4}) {
            const TSectionObject* marker = fields.Object<TSectionObject>(at, holder);
            QCOMPARE(marker->Name(), QStringLiteral("New"));
            QCOMPARE(marker->Loop(), QStringLiteral("{DC,F1,2,5,1,-1}"));
        }
        // The pair is written as one element, so the description turns up once although two
        // objects carry it.
        QCOMPARE(fields.Save().count(QStringLiteral("description=\"New\"")), 1);
    }

    // The caption is the window title of the expected dialog. A user field opens none, and its
    // callback records the word "user" instead.
    void doubleClickEditsEachObject_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("section") << "section" << "Section settings";
        QTest::newRow("data field") << "data" << "Field settings";
        QTest::newRow("sum field") << "sum" << "Sum field settings";
        QTest::newRow("page number") << "page" << "Page number";
        QTest::newRow("contents entry") << "toc" << "TOC Field settings";
        QTest::newRow("numbering") << "enum" << "Enumerated field setting";
        QTest::newRow("user field") << "user" << "user";
    }
    void doubleClickEditsEachObject()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        FieldsEditor fields({QStringLiteral("ab")});
        std::unique_ptr<TAbstractFieldObject> object;
        if (kind == QLatin1String("section")) {
            auto section = std::make_unique<TSectionObject>();
            section->SetField(false, QStringLiteral("Part"), true, QString(), QString());
            object = std::move(section);
        } else if (kind == QLatin1String("data") || kind == QLatin1String("user")) {
            // Both arms convert to a pointer to TFieldObject, from which TUserFieldObject derives,
            // so the two kinds share the rest of the branch.
            auto data = kind == QLatin1String("user") ? std::make_unique<TUserFieldObject>() : std::make_unique<TFieldObject>();
            data->SetField(QStringLiteral("#Owner#"), TXMLAddress::CreateFromDescription(QStringLiteral("{Q,Owner}")), false, QString());
            object = std::move(data);
        } else if (kind == QLatin1String("sum")) {
            auto sum = std::make_unique<TSumFieldObject>();
            sum->SetField(false, QString(), false, nullptr, false);
            object = std::move(sum);
        } else if (kind == QLatin1String("page")) {
            object = std::make_unique<TPageNumberObject>();
        } else if (kind == QLatin1String("toc")) {
            auto toc = std::make_unique<TTOCFieldObject>();
            toc->SetField(QStringLiteral("Notes"), 1);
            object = std::move(toc);
        } else {
            auto numbering = std::make_unique<TEnumFieldObject>();
            numbering->SetField(QStringLiteral("#N#"), QStringLiteral("A"), 1);
            object = std::move(numbering);
        }
        QTextCursor cursor = fields.editor.textCursor();
        cursor.setPosition(1);
        InsertFieldObject(cursor, *object, kind == QLatin1String("section") ? 1 : 0);
        QString opened;
        // Set in every row: if another kind of object ended up here, "user" would not match its
        // caption.
        fields.editor.OnEditUserField = [&](TUserFieldData& data) {
            opened = QStringLiteral("user");
            return data.Name == QLatin1String("Owner");
        };
        // The cursor rectangle and the click need a laid-out widget on screen, so the test waits
        // until the editor is exposed.
        fields.editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fields.editor));
        // Clicks of the row before at the same place would make this row's first click a double one.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // The insertion has moved the cursor past the object. It is set back so that the rectangle
        // gives the object's left edge, in the viewport coordinates the click uses.
        cursor.setPosition(1);
        const QRect at = fields.editor.cursorRect(cursor);
        // A user field is edited through the document, without a dialog of the editor.
        if (kind != QLatin1String("user"))
            WhenModalSoon<QDialog>([&](QDialog& dialog) { opened = dialog.windowTitle(); });
        // Three pixels right of the edge lands on the object and not on the a before it.
        QTest::mouseDClick(fields.editor.viewport(), Qt::LeftButton, {}, QPoint(at.left() + 3, at.center().y()));
        // Polls for a while, because the dialog's handler may run after the click has returned.
        QTRY_COMPARE(opened, caption);
    }

    // Expected widths of a picture 1200 pixels wide, with 1440 twips to the inch.
    void picturesAreSizedByTheirResolution_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("twips");
        // 1200 / 300 is 4 inches, and 4 * 1440 is 5760.
        QTest::newRow("300 dots per inch") << 1 << 300 << 5760;
        // 118 * 2.54 is 299.72 dots per inch. The width equals that of the row above because the
        // resolution is rounded to 300; unrounded it would come to about 5765.
        QTest::newRow("118 dots per centimetre") << 2 << 118 << 5760;
        // Without a resolution the picture keeps its screen size, 15 twips a pixel.
        QTest::newRow("no resolution") << 0 << 0 << 18000;
    }
    void picturesAreSizedByTheirResolution()
    {
        QFETCH(int, units);
        QFETCH(int, density);
        QFETCH(int, twips);
        QTemporaryDir dir;
        FieldsEditor fields;
        fields.Put(2);
        QVERIFY(fields.editor.CanInsertImage());
        QVERIFY(fields.editor.InsertImageFile(FieldsJpeg(dir, 1200, units, density)));
        QTextCursor cursor(fields.editor.document());
        // The picture is character 2, and charFormat() looks at the character in front of the
        // cursor, hence 3.
        cursor.setPosition(3);
        QVERIFY(cursor.charFormat().isImageFormat());
        QCOMPARE(cursor.charFormat().intProperty(kImageWidthTwips), twips);
        QVERIFY(fields.editor.document()->isModified());
        // A missing file is reported through the return value.
        QVERIFY(!fields.editor.InsertImageFile(dir.filePath(QStringLiteral("missing.jpg"))));
    }

    void remapFollowsNestedLoops()
    {
        FieldsEditor fields({QStringLiteral("abcde")});
        // Fields at b, d and e; the outer loop (kind 1) around b..d, the inner one (kind 2) around b.
        const auto field = [&](int position, int instance) {
            // The character is selected first, so the object replaces it and the text keeps its
            // length. That is why b, d and e can be addressed by their original positions.
            QTextCursor cursor = fields.editor.textCursor();
            cursor.setPosition(position);
            cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
            TFieldObject object;
            object.SetField(QStringLiteral("f"), TXMLAddress::CreateFromDescription(QStringLiteral("{DC,F1,2,7,%1,0}").arg(instance)),
                            false, QString());
            InsertFieldObject(cursor, object);
        };
        field(1, 1);
        field(3, 3);
        field(4, 4);
        const auto loop = [&](int start, int end, const QString& description) {
            fields.Select(start, end);
            vntest::WhenModal<TSectionSettingForm>([description](TSectionSettingForm& form) {
                form.LoopEdit()->setText(description);
                ClickOk(form);
            });
            fields.editor.InsertSection();
        };
        // The outer loop goes in first, and its marker moves b from 1 to 2, so the inner call has
        // to select 2 to 3.
        loop(1, 4, QStringLiteral("{DC,F1,2,6,1,0}"));
        loop(2, 3, QStringLiteral("{DC,F1,0,6,1,0}"));
        // a @< @< b @> c d @> e
        TTkXmlAddressConverter converter;
        // One bit per enclosing loop, 1 shifted by its kind: the outer loop adds 2 and the inner
        // one 4. An opening marker is visited with the flags from outside its loop, 0 and 2, while
        // a closing marker still counts as inside, 6 and 2. Field d lies behind the inner loop and
        // falls back to 2.
        QList<unsigned> flags;
        converter.OnMap = [&flags](unsigned loopFlags, TXMLAddress&, QString& format) {
            flags << loopFlags;
            format = QStringLiteral("4,");
        };
        fields.editor.document()->setModified(false);
        fields.editor.RemapFieldAddresses(converter, 0);
        // Outer loop text, inner loop text, field b, inner closing, field d, outer closing, field e.
        QCOMPARE(flags, (QList<unsigned>{0, 2, 6, 6, 2, 2, 0}));
        QVERIFY(fields.editor.document()->isModified());
    }

    // The dialog's values go into the block format of the paragraph at the cursor as local
    // attributes on top of its style; the first paragraph has to stay as it is.
    void paragraphDialogSetsTheParagraphsOwnAttributes()
    {
        FieldsEditor fields({QStringLiteral("ab"), QStringLiteral("cd")});
        // "ab" and the break take up characters 0 to 2, so 4 is between c and d.
        fields.Put(4);
        QString style;
        vntest::WhenModal<TRichTextParagraphDialog>([&](TRichTextParagraphDialog& dialog) {
            style = dialog.StyleComboBox()->currentText();
            dialog.AlignmentComboBox()->setCurrentIndex(2);
            // Ten millimetres in twips: 10 / 25.4 * 1440 is 566.9, stored as 567.
            dialog.IndentLeftEdit()->setValue(10);
            ClickOk(dialog);
        });
        fields.editor.document()->setModified(false);
        fields.editor.ShowParagraphDialog();
        QCOMPARE(style, QStringLiteral("Normal tekst"));
        const QTextBlockFormat second = fields.editor.document()->lastBlock().blockFormat();
        QCOMPARE(second.intProperty(kLocalAlignment), 2);
        QCOMPARE(second.intProperty(kLocalIndentLeft), 567);
        QVERIFY(!fields.editor.document()->firstBlock().blockFormat().hasProperty(kLocalIndentLeft));
        QVERIFY(fields.editor.document()->isModified());
        // The paragraph is stored under an automatic style of its own.
        const QString xml = fields.Save();
        // The first paragraph alone still refers to the common style by name.
        QCOMPARE(xml.count(QStringLiteral("text:style-name=\"Normal tekst\"")), 1);
    }

    // A node without paragraphs is completed on load, in the XML as well as in the editor. That
    // completion does not count as a change, so the document stays unmodified.
    void emptyNodeLoadsOneDefaultParagraph()
    {
        // The empty list is given explicitly, because the default argument would supply "abcd".
        FieldsEditor fields(QStringList{});
        QCOMPARE(fields.editor.document()->blockCount(), 1);
        QCOMPARE(fields.editor.document()->firstBlock().blockFormat().stringProperty(kStyleName),
                 QStringLiteral("Normal tekst"));
        const std::vector<vn::XmlNode> paragraphs = fields.node.DocumentElement().ChildElements();
        QCOMPARE(int(paragraphs.size()), 1);
        QCOMPARE(paragraphs.front().AttributeValue(QStringLiteral("text:style-name")), QStringLiteral("Normal tekst"));
        QVERIFY(!fields.editor.document()->isModified());
        QVERIFY(std::any_of(fields.editor.WPStyles().begin(), fields.editor.WPStyles().end(),
                            [](const TWPParagraphStyle& style) { return style.IsDefault; }));
    }
};

VN_TEST_CLASS(TstDgdRichTextFields);
#include "tst_DgdRichTextFields.moc"
