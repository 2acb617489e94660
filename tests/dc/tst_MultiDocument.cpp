/*
 * Checks that a multi document reports changes of its frames to the platform and keeps its layout
 * text in step. The application object stands at the receiving end: it records each platform
 * request as a line of text and returns a preset answer, so the test can compare both the order of
 * the requests and the value handed back.
 */
#include "common/TestSupport.h"
#include "framework/FrameworkTestSupport.h"
#include "dc/InfoDocument.h"
#include "dc/MultiDocument.h"

#include <QTest>

namespace {

// Notes the platform requests as "code type root id value" and answers `answer`.
class RequestApp : public frametest::TestApp
{
public:
    std::intptr_t SendRequest(TObject*, std::uint32_t message, std::intptr_t lparam, std::uint16_t code) override
    {
        if (message == kPlatformRequestMessage) {
            // lparam is a pointer to this record only for the platform request message, so the
            // cast has to stay inside the check.
            const auto& record = *reinterpret_cast<const TDocumentRequestRecord*>(lparam);
            requests << QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(code)
                            .arg(record.DocType)
                            .arg(record.RootId)
                            .arg(record.DocumentId)
                            .arg(record.Value);
        }
        return answer;
    }
    QStringList requests;
    std::intptr_t answer = 0;
};

} // namespace

class TstMultiDocument : public QObject
{
    Q_OBJECT
private slots:
    void framesAndLayoutAreTold()
    {
        auto app = TProtoPlatForm::Create<RequestApp>();
        TProtoRoot* root = app->OpenNewRoot();
        // Two frames side by side, numbered from 0. F marks a visible frame and H a hidden one, so
        // frame 1 starts hidden.
        auto* document = new TMultiDocument(4, 1, {10, 11}, {0, 0}, {0, 0}, QStringLiteral("F(R0,R0,R50,R100),H(R50,R0,R50,R100)"));
        root->AddChild(document);
        app->requests.clear(); // the root told the main window of its new document
        // A multi document belongs to no root by itself: its requests name any root.
        const QString rootId = QStringLiteral("-1");

        QCOMPARE(document->SetFrameVisible(1, true), std::intptr_t(0));
        QVERIFY(document->FrameVisible(1));
        app->answer = 9;
        // The platform's answer is passed back to the caller, and the frame is hidden even though
        // it is not 0.
        QCOMPARE(document->SetFrameVisible(0, false), std::intptr_t(9));
        QCOMPARE(document->GetFrameCoordinates(), QStringLiteral("H(R0,R0,R50,R100),F(R50,R0,R50,R100)"));
        document->SetFrameCoordinates(QStringLiteral("F(R0,R0,R30,R100),F(R30,R0,R70,R100)"));
        QVERIFY(document->FrameVisible(0));
        // The first two requests end in the frame index, 1 and then 0; those of the layout calls
        // concern no single frame and end in -1.
        QCOMPARE(app->requests, QStringList({"5185 8 " + rootId + " 4 1", "5186 8 " + rootId + " 4 0",
                                             "5188 8 " + rootId + " 4 -1", "5187 8 " + rootId + " 4 -1"}));

        app->requests.clear();
        QCOMPARE(vntest::RaisedText([&] { document->SetFrameVisible(2, true); }),
                 QStringLiteral("TProtoMultiDocument.SetFrameVisible called with invalid index"));
        // With two frames, index 2 is the first invalid one. It has to be refused before the
        // platform hears of it.
        QVERIFY(app->requests.isEmpty());
    }
};

VN_TEST_CLASS(TstMultiDocument);
#include "tst_MultiDocument.moc"
