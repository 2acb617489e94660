/*
 * Checks the frames that edit external and import groups: what a template or a document lets the
 * user change, where the go-to button leads, and what a save writes to the node. AddSourcedGroup
 * puts a group of either kind under the document's root, and AnswerSources lets a recording stub
 * answer the stream's requests for the group's source. The last test follows an import group from
 * a template edit through a saved file into a compiled document and out of its loaded state again.
 */
#include "../DgdTestDocuments.h"
#include "NodeFrameTesting.h"
#include "common/TestSupport.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/ui/SourcedGroupFrames.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace dgdframes;
using namespace dgdtest;

namespace {

// Both kinds of group use this id. The import test also finds the group by it after the template
// has been saved and read back.
const char* const kSourcedGroupId = "{EEEEEEEE-0000-0000-0000-0000000000AA}";

TTreeNodeData* AddSourcedGroup(const FrameDocument& document, bool external)
{
    const QString xml =
        external ? QStringLiteral("<tkab:group tkab:group_kind=\"external\" tkab:id=\"%1\" tkab:name=\"Builder\" "
                                  "tkab:version=\"1.0\" tkab:externaladdress=\"DBD_STUB1\"><tkab:groupdata>"
                                  "</tkab:groupdata></tkab:group>")
                 : QStringLiteral("<tkab:group tkab:group_kind=\"import\" tkab:id=\"%1\" tkab:name=\"Imp\" "
                                  "tkab:version=\"1.0\" tkab:importfilename=\"other.dgd\"><tkab:groupdata>"
                                  "</tkab:groupdata></tkab:group>");
    vn::XmlDocument parsed;
    parsed.LoadString(xml.arg(QLatin1String(kSourcedGroupId)));
    TTreeNodeData* group = document.Root()->InsertNode(parsed.DocumentElement(), false);
    // Two lines, so the tests can see that the list is joined with a line break in the memo.
    group->SetComment({QStringLiteral("Shared notes"), QStringLiteral("second line")});
    return group;
}

// Records what the frames ask of the sources.
struct SourcedGroupGoTos : IExternalGroupSettings, IImportGroupSource
{
    // Calls of both interfaces go into one list, so a test can check their order as well as their
    // text.
    QStringList calls;
    // Owned here, while OpenStream hands out a bare pointer; this object has to outlive any group
    // that reads from the stream. It is null unless a test fills it, and OpenStream then returns
    // null.
    std::unique_ptr<TDGDStream> imported;
    void PrepareContent(TTreeNodeData*, int) override {}
    bool FillGroup(TTreeNodeData*, int, TDgdPictureSource&, TDGDExternalNodeNotifier*) override { return false; }
    void CollectEvents(const QString&, TDataProviderEventList&) override {}
    void GetTemplateFile(const QString&, bool&, QString&) override {}
    bool HasTemplate(const QString&) override { return false; }
    void GoTo(const QString& address) override { calls << QStringLiteral("external ") + address; }
    TDGDStream* OpenStream(TTreeNodeData*, const QString& fileName) override
    {
        // The name is only recorded. Whatever file is asked for, the same prepared stream is
        // returned.
        calls << QStringLiteral("open ") + fileName;
        return imported.get();
    }
    void GoTo(TTreeNodeData* group, const QString& fileName) override
    {
        calls << QStringLiteral("import %1 %2").arg(group->GetName(), fileName);
    }
};

void AnswerSources(TDGDStream& stream, const std::shared_ptr<SourcedGroupGoTos>& sources)
{
    // The lambdas hold the shared pointer by value, so the stub lives at least as long as the
    // stream's handlers.
    stream.OnGetExternalNode = [sources](const QString&, std::shared_ptr<void>& found) {
        // One object has two base interfaces, which need not lie at the same address. The pointer
        // is therefore converted to the wanted interface before its type is lost in
        // shared_ptr<void>. The two-argument constructor keeps the shared ownership while pointing
        // at that base.
        found = std::shared_ptr<IExternalGroupSettings>(sources, sources.get());
    };
    stream.OnGetImportNode = [sources](const QString&, std::shared_ptr<void>& found) {
        found = std::shared_ptr<IImportGroupSource>(sources, sources.get());
    };
}

void SaveGrab(QWidget& frame, const QString& name)
{
    // Without the variable nothing is written, so an ordinary run leaves no pictures behind.
    const QString dir = qEnvironmentVariable("VANTREL_GRAB_DIR");
    if (dir.isEmpty())
        return;
    // Changes the size of the frame under test, so layout checks do not belong after this call.
    frame.resize(520, 460);
    frame.grab().save(QDir(dir).filePath(name));
}

} // namespace

class TstSourcedGroupFrames : public QObject
{
    Q_OBJECT

private slots:
    void onlyATemplateEditsTheSourceAndComment_data()
    {
        QTest::addColumn<bool>("external");
        QTest::addColumn<bool>("templateMode");
        QTest::newRow("external template") << true << true;
        QTest::newRow("external document") << true << false;
        QTest::newRow("import template") << false << true;
        QTest::newRow("import document") << false << false;
    }
    void onlyATemplateEditsTheSourceAndComment()
    {
        QFETCH(bool, external);
        QFETCH(bool, templateMode);
        FrameDocument document(templateMode);
        TTreeNodeData* group = AddSourcedGroup(document, external);
        auto frame = document.MakeFrame<TSourcedGroupFrame>(group);
        QVERIFY(frame);
        // The frame is asked for by its base type; the kind of the node has to decide which
        // subclass is made.
        QVERIFY(external ? bool(dynamic_cast<TExternalGroupFrame*>(frame.get()))
                         : bool(dynamic_cast<TImportGroupFrame*>(frame.get())));
        QVERIFY(!frame->GetModified());
        QCOMPARE(frame->SourceEdit()->text(), external ? QStringLiteral("DBD_STUB1") : QStringLiteral("other.dgd"));
        QCOMPARE(frame->CommentMemo()->toPlainText(), QStringLiteral("Shared notes\nsecond line"));
        // The frame is never shown, so isVisibleTo asks whether the panel would be visible if the
        // frame were. A template shows the source panel, disables go-to and lets the comment be
        // edited; a document does the opposite in all three.
        QCOMPARE(frame->SourcePanel()->isVisibleTo(frame.get()), templateMode);
        QCOMPARE(frame->GoToButton()->isEnabled(), !templateMode);
        QCOMPARE(frame->CommentMemo()->isReadOnly(), !templateMode);
        // The imported document decides its own page breaks: its group never offers "No pagebreak".
        if (templateMode)
            QCOMPARE(frame->Settings()->NoPageBreakBox()->isVisibleTo(frame.get()), external);
        // Taken before the typing below, so the picture shows the frame as loaded, for example as
        // "external-template.png".
        SaveGrab(*frame, QStringLiteral("%1-%2.png")
                             .arg(external ? QStringLiteral("external") : QStringLiteral("import"),
                                  templateMode ? QStringLiteral("template") : QStringLiteral("document")));
        // The user's typing in the memo marks the frame; clearing the flag clears the memo's too.
        QTest::keyClicks(frame->CommentMemo(), QStringLiteral("x"));
        // In a document the memo is read-only and ignores the key, so the frame must stay
        // unmodified.
        QCOMPARE(frame->GetModified(), templateMode);
        frame->SetModified(false);
        QVERIFY(!frame->GetModified());
    }

    void goToAsksTheGroupsSource()
    {
        // Uses document mode because the go-to button is enabled only there.
        FrameDocument document(false);
        auto sources = std::make_shared<SourcedGroupGoTos>();
        AnswerSources(*document.stream, sources);
        auto external = document.MakeFrame<TSourcedGroupFrame>(AddSourcedGroup(document, true));
        auto import = document.MakeFrame<TSourcedGroupFrame>(AddSourcedGroup(document, false));
        QTest::mouseClick(external->GoToButton(), Qt::LeftButton);
        QTest::mouseClick(import->GoToButton(), Qt::LeftButton);
        // The external source gets just the address, while the import source also gets the group,
        // shown here by its name "Imp".
        QCOMPARE(sources->calls, (QStringList{QStringLiteral("external DBD_STUB1"), QStringLiteral("import Imp other.dgd")}));
    }

    void anExternalGroupSavesItsAddressCommentAndSettings()
    {
        FrameDocument document;
        auto* group = dynamic_cast<TTreeNodeExternalGroupData*>(AddSourcedGroup(document, true));
        const QString version = group->Element().AttributeValue(QStringLiteral("tkab:version"));
        auto frame = document.MakeFrame<TSourcedGroupFrame>(group);
        frame->SourceEdit()->setText(QStringLiteral("DBD_OTHER"));
        frame->CommentMemo()->setPlainText(QStringLiteral("New note"));
        // Pins the mode before the box is checked, so the 0 after saving can only come from the
        // edit.
        QCOMPARE(group->GetPageBreakMode(), 1);
        frame->Settings()->NoPageBreakBox()->setCheckState(Qt::Checked);
        QVERIFY(frame->GetModified());
        frame->SaveNode();
        QVERIFY(!frame->GetModified());
        QCOMPARE(group->GetExternalAddress(), QStringLiteral("DBD_OTHER"));
        QCOMPARE(group->GetComment(), QStringList{QStringLiteral("New note")});
        QCOMPARE(group->GetPageBreakMode(), 0);
        // Saving has to give the group a new version. The old one was read before the frame was
        // made.
        QVERIFY(group->Element().AttributeValue(QStringLiteral("tkab:version")) != version);
        // A new frame reads back what was saved.
        auto again = document.MakeFrame<TSourcedGroupFrame>(group);
        QCOMPARE(again->SourceEdit()->text(), QStringLiteral("DBD_OTHER"));
        QCOMPARE(again->CommentMemo()->toPlainText(), QStringLiteral("New note"));
    }

    // A template never loads its import groups; the document made from it loads the file the
    // template's author named, and its frame's save while loaded keeps that name past the unload.
    void aTemplateEditOfAnImportGroupReachesTheDocument()
    {
        FrameDocument document;
        const QString importedId = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000007}");
        // The file on disk stays "other.dgd" although the group is later pointed at "renamed.dgd".
        // That works because the stub returns its prepared stream for any name.
        WriteDgd(document.dir.filePath(QStringLiteral("other.dgd")),
                 DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""),
                             TextNodeXml(importedId, QStringLiteral("<text:p text:style-name=\"Normal tekst\">Imported</text:p>"))));
        auto sources = std::make_shared<SourcedGroupGoTos>();
        sources->imported = std::make_unique<TDGDStream>(QString(), nullptr, false, false,
                                                         document.dir.filePath(QStringLiteral("other.dgd")));
        AnswerSources(*document.stream, sources);
        auto* group = dynamic_cast<TTreeNodeImportGroupData*>(AddSourcedGroup(document, false));
        // The source is already connected here, so an empty call list shows that compiling the
        // template did not even try to open the file.
        document.stream->Compile(document.dir.filePath(QStringLiteral("out.sxw")), nullptr, 0, nullptr);
        QVERIFY(!group->Loaded());
        QVERIFY(sources->calls.isEmpty());

        auto frame = document.MakeFrame<TSourcedGroupFrame>(group);
        frame->SourceEdit()->setText(QStringLiteral("renamed.dgd"));
        frame->CommentMemo()->setPlainText(QStringLiteral("Edited note"));
        frame->SaveNode();
        QCOMPARE(group->GetImportFileName(), QStringLiteral("renamed.dgd"));
        // Goes through a real file: the document below can know the new name and comment only from
        // what the template wrote.
        const QString saved = document.dir.filePath(QStringLiteral("template.dgd"));
        QVERIFY(document.stream->SaveToFile(saved));

        TDGDStream made(QString(), &document.styles, false, false, saved);
        AnswerSources(made, sources);
        auto* madeGroup = dynamic_cast<TTreeNodeImportGroupData*>(
            made.Root()->FindNodeById(QLatin1String(kSourcedGroupId), made.Root(), QStringLiteral("-")));
        QVERIFY(madeGroup);
        made.Compile(document.dir.filePath(QStringLiteral("made.sxw")), nullptr, 0, nullptr);
        // This list was still empty after the template's compile, so its single entry comes from
        // the document's compile and carries the edited name.
        QCOMPARE(sources->calls, QStringList{QStringLiteral("open renamed.dgd")});
        QVERIFY(madeGroup->Loaded());
        QCOMPARE(madeGroup->Count(), 1);
        QCOMPARE(madeGroup->Child(0)->Id(), importedId);

        // Lends its frame factory to a node that belongs to made. It is declared after made, as is
        // the frame, so both are destroyed before the node they show.
        FrameDocument host(false);
        auto loadedFrame = host.MakeFrame<TSourcedGroupFrame>(madeGroup);
        QCOMPARE(loadedFrame->SourceEdit()->text(), QStringLiteral("renamed.dgd"));
        // With the imported content loaded, the frame still has to show the group's own comment
        // from the template.
        QCOMPARE(loadedFrame->CommentMemo()->toPlainText(), QStringLiteral("Edited note"));
        SaveGrab(*loadedFrame, QStringLiteral("import-loaded.png"));
        // The critical order: saved while loaded, then unloaded by the flush. The name and comment
        // must survive even though the imported child is gone.
        loadedFrame->SaveNode();
        made.FlushEditors();
        QVERIFY(!madeGroup->Loaded());
        QCOMPARE(madeGroup->Count(), 0);
        QCOMPARE(madeGroup->GetImportFileName(), QStringLiteral("renamed.dgd"));
        QCOMPARE(madeGroup->GetComment(), QStringList{QStringLiteral("Edited note")});
    }
};

VN_TEST_CLASS(TstSourcedGroupFrames);
#include "tst_SourcedGroupFrames.moc"
