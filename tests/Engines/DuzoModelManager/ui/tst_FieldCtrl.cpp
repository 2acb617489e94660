/*
 * Tests a form field control from its streamed layout to its painted pixels. dcInit ties the field
 * to a page owner and a bridge and shows the stored value, dcActivateControl brings in the owner's
 * editor, dcDeactivateControl takes the editor's text back and stores it, and dcRedraw delivers
 * values changed elsewhere. Tests keep that order and set the kind, address and name they need
 * before dcInit. The locale, the message handler and the number rules are shared by the whole
 * process, so init sets the first and cleanup drops the others around each test.
 */
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/PageControlClasses.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "PageFormSupport.h"
#include "RecordingBridge.h"
#include "System/Base/DateRules.h"
#include "System/Base/MessageService.h"
#include "common/TestSupport.h"
#include "platform/ComponentStreamObjects.h"
#include "platform/FormatSettings.h"

#include <QPainter>
#include <QtEndian>
#include <QtTest>

namespace {

// A ControlData block: order, length, the addresses, the kind and the two strings.
QByteArray ControlDataBlock(quint16 maxLength, qint32 valueAddress, quint8 kind, const QByteArray& fieldName,
                            const QByteArray& caption, qint32 captionLength = -1)
{
    // The fixed part is 45 bytes, zero except for what is set here: 16-bit numbers at 0, 2 and 6,
    // the value address at 8 and the kind in the last byte. Field name and caption follow, either
    // one after its own 4-byte length.
    QByteArray block(45, '\0');
    qToLittleEndian<quint16>(3, block.data());
    qToLittleEndian<quint16>(maxLength, block.data() + 2);
    qToLittleEndian<quint16>(1, block.data() + 6);
    qToLittleEndian<qint32>(valueAddress, block.data() + 8);
    block[44] = char(kind);
    QByteArray length(4, '\0');
    qToLittleEndian<qint32>(fieldName.size(), length.data());
    block += length + fieldName;
    // captionLength replaces the caption's true length, so a test can make the block claim more
    // bytes than it has; -1 keeps the true one.
    qToLittleEndian<qint32>(captionLength >= 0 ? captionLength : caption.size(), length.data());
    block += length + caption;
    return block;
}

// published has to hold whole lines with their own indent and line end, as it is put in before
// ControlData. Both texts go in by one arg call, so a % in the first is not taken for a place
// mark.
QString LayoutWith(const QByteArray& controlData, const QString& published)
{
    return QStringLiteral("object Amount: TFieldCtrl\n  Left = 8\n  Width = 80\n%1  ControlData = {%2}\nend\n")
        .arg(published, QString::fromLatin1(controlData.toHex().toUpper()));
}

// Gives null when the text makes some other class; the object is then freed by its first owner.
// release comes after the cast has succeeded, so one owner holds the field at the end.
std::unique_ptr<TFieldCtrl> ReadField(const QString& text)
{
    auto object = vn::ComponentReader().ReadNew(vn::ReadComponentText(text));
    auto* field = dynamic_cast<TFieldCtrl*>(object.get());
    if (!field)
        return nullptr;
    object.release();
    return std::unique_ptr<TFieldCtrl>(field);
}

// Returns a marker when the property is not written at all, so that a missing block and an empty
// one stay apart.
QByteArray WrittenControlData(const TFieldCtrl& field)
{
    const vn::StreamObject tree = vn::ComponentWriter().Write(field);
    for (const auto& property : tree.Properties)
        if (property.Name == u"ControlData")
            return property.Value.Bytes;
    return "(none)";
}

using pagetest::Notification;

} // namespace

class TstFieldCtrl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallQtVifDisplay();
        RegisterPageControlClasses();
        GetDateRules().Load(1044, vntest::BuildProgramDir());
    }
    void cleanupTestCase()
    {
        UnregisterPageControlClasses();
        SetVifDisplay(nullptr);
    }
    // The expected texts rest on this locale, with its decimal comma and non-breaking group space;
    // setting it before each test undoes what an earlier one may have changed.
    void init() { vn::FormatSettings::SetCurrentLcid(1044); }
    // Runs after a failed test too, so no lambda or message list of one test is still installed in
    // the next.
    void cleanup()
    {
        SetMessageHandler(nullptr);
        SetSsnNormalizer(nullptr);
        SetSsnConverter(nullptr);
        SetSsnRulesInfo({});
    }

    void controlDataOverridesPublishedValues()
    {
        // The block's length wins over the published one and over the kind's own length.
        const QByteArray block = ControlDataBlock(8, 15, fkNumeric, "F7", "Sum");
        auto field = ReadField(LayoutWith(block, QStringLiteral("  MaxLength = 12\n  ValueAddress = 99\n")));
        QVERIFY(field);
        QCOMPARE(field->MaxLength(), 8);
        QCOMPARE(field->ValueAddress(), 15);
        // fkNumeric is taken in as fkShare, whether it comes from the block, as here, or from the
        // published Kind in the next test.
        QCOMPARE(field->Kind(), int(fkShare));
        // The tag follows from the kind and not from the address, which also happens to be 15
        // here: the next test sets no address and gets 15 too.
        QCOMPARE(field->Tag(), 15);
        QCOMPARE(field->FieldName(), QString("F7"));
        QCOMPARE(field->FieldCaption(), QString("Sum"));
        QVERIFY(field->TabStop());
        // Written back byte for byte, whatever changed since.
        field->SetMaxLength(4);
        QCOMPARE(WrittenControlData(*field), block);
    }

    void emptyControlDataLeavesTheStreamedValues()
    {
        // Empty braces count as no block and not as a damaged one, though they hold fewer than 45
        // bytes.
        auto field = ReadField(LayoutWith({}, QStringLiteral("  MaxLength = 12\n  Kind = fkNumeric\n")));
        QVERIFY(field);
        QCOMPARE(field->MaxLength(), 12);
        QCOMPARE(field->Kind(), int(fkShare));
        QCOMPARE(field->Tag(), 15);
        QCOMPARE(WrittenControlData(*field), QByteArray());
    }

    void damagedControlDataIsAReadError_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("shorter than its fixed part") << QByteArray(20, '\0');
        // Added to an offset, 0x7FFFFFF0 overflows a signed 32-bit sum, so a check of offset +
        // length against the size would not be enough to catch it.
        QTest::newRow("caption longer than the bytes left") << ControlDataBlock(8, 1, fkText, "F1", "ab", 0x7FFFFFF0);
        // The whole block has 45 + 4 + 2 + 4 = 55 bytes; 52 of them leave 1 byte of the caption's
        // 4-byte length.
        QTest::newRow("string length missing") << ControlDataBlock(8, 1, fkText, "F1", "").left(52);
    }
    void damagedControlDataIsAReadError()
    {
        QFETCH(QByteArray, block);
        const QString error = vntest::RaisedText([&] { ReadField(LayoutWith(block, QString())); });
        QVERIFY2(error.contains("ControlData"), qPrintable(error));
    }

    void kindRulesAndDecimals()
    {
        TFieldCtrl field;
        field.SetStyle(int(FieldStyleFlag(fsSummation) | FieldStyleFlag(fsNoZero)));
        // Setting the kind strips the style flags it does not allow: percent drops fsNoZero and
        // keeps fsSummation, and date below drops that as well.
        field.SetKind(fkPercent);
        QCOMPARE(field.Style(), int(FieldStyleFlag(fsSummation)));
        QCOMPARE(field.MaxLength(), 6);
        field.SetMaxDecimals(1);
        // For percent the decimals count in the stored fraction: one decimal in 12,5 makes three
        // in 0.125, so 1 + 2 = 3. Asking for 9 below leaves it at 3.
        QCOMPARE(field.Decimals(), 3);
        field.SetDecimals(9);
        QCOMPARE(field.Decimals(), 3);
        field.SetKind(fkDate);
        QCOMPARE(field.Style(), 0);
        QCOMPARE(field.Tag(), 11);
        field.SetKind(fkEnclNo);
        QVERIFY(!field.Enabled());
        QCOMPARE(field.MaxLength(), 3);
    }

    void engineValuesShownAndStored_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("maxDecimals");
        // engineValue is put in the engine, shown is what the field makes of it, typed goes into
        // the editor and stored is read back from the engine, so a row covers both directions.
        QTest::addColumn<QString>("engineValue");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const QString nbsp(QChar(0xA0));
        QTest::newRow("percent scaled by 100") << int(fkPercent) << 26 << 1 << "0.125" << "12,5" << "12,5" << "0.125";
        QTest::newRow("amount with group separators")
            << int(fkAmount) << 18 << 0 << "1234567" << "1" + nbsp + "234" + nbsp + "567" << "2" + nbsp + "000" << "2000";
        QTest::newRow("date in the program's format") << int(fkDate) << 32 << 0 << "<<2024-2-9>>" << "09.02.2024" << "09022024"
                                        << "<<2024-2-9>>";
        // A date that does not exist is stored as a zero date, unlike an empty number, which
        // becomes Nothing.
        QTest::newRow("invalid date") << int(fkDate) << 32 << 0 << "Nothing" << "" << "31.02.2024" << "<<0-0-0>>";
        QTest::newRow("empty number is Nothing") << int(fkShare) << 24 << 2 << "2.5" << "2,50" << "" << "Nothing";
        QTest::newRow("text") << int(fkText) << 30 << 0 << "abc" << "abc" << "Hello" << "Hello";
    }
    void engineValuesShownAndStored()
    {
        QFETCH(int, kind);
        QFETCH(int, node);
        QFETCH(int, maxDecimals);
        QFETCH(QString, engineValue);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        formstest::FormsEngine engine;
        pagetest::FormPage k1(QStringLiteral("K1"), 1);
        // The form of the text picks the setter: Nothing, an encoded date in double angle
        // brackets, or a plain value. The node is filled before dcInit because that is when the
        // field reads it.
        if (engineValue == u"Nothing")
            QVERIFY(SetDuzoNothing(*k1.At(node)));
        else if (engineValue.startsWith(u"<<"))
            QVERIFY(SetDuzoEncodedDate(*k1.At(node), engineValue));
        else
            QVERIFY(SetDuzoValueText(*k1.At(node), engineValue));
        QWidget page;
        pagetest::PageOwner owner(&page);
        TFieldCtrl field(&page);
        field.SetKind(kind);
        field.SetMaxDecimals(maxDecimals);
        field.SetValueAddress(node);
        field.SetFieldName(QStringLiteral("F%1").arg(node));
        TInitControlParam init(&owner, k1.bridge, 0);
        field.Execute(dcInit, &init);
        QCOMPARE(field.Text(), shown);

        // Execute writes its answer into activate.Control: the owner's editor, not the field
        // itself.
        TActivateControlParam activate(node);
        field.Execute(dcActivateControl, &activate);
        QCOMPARE(activate.Control, static_cast<QObject*>(&owner.field));
        owner.field.Helper().SetEditMode(true);
        owner.field.setText(typed);
        field.Execute(dcDeactivateControl, nullptr);
        QCOMPARE(k1.Stored(node), stored);
    }

    void ssnThatTheKindCannotShowWarnsAndStoresEmpty()
    {
        formstest::FormsEngine engine;
        pagetest::FormPage k1(QStringLiteral("K1"), 1);
        // Rules of two kinds: nine digits are a valid number only kind 2 can show.
        SetSsnNormalizer([](QString& number, int) {
            // The normalizer changes the number in place and says whether it is valid under some
            // kind. The converter then lays it out for one kind, and an empty string means that
            // this kind cannot show it.
            number.remove(u' ');
            return number.size() == 9 || number.size() == 11;
        });
        SetSsnConverter([](const QString& number, int kind) {
            return kind == 1 && number.size() == 11 ? number.left(6) + u' ' + number.mid(6) : QString();
        });
        SetSsnRulesInfo({[] { return 2; }, [](int) { return QStringLiteral("DDMMYY NNNNN"); }, [] { return QString(); }});
        auto messages = std::make_shared<pagetest::NotedMessages>();
        SetMessageHandler(messages);
        QWidget page;
        pagetest::PageOwner owner(&page);
        TFieldCtrl field(&page);
        field.SetKind(fkSSN);
        field.SetSSNRuleUsed(1);
        field.SetValueAddress(34);
        field.SetFieldName(QStringLiteral("F12"));
        TInitControlParam init(&owner, k1.bridge, 0);
        field.Execute(dcInit, &init);

        // One full visit to the field. The number 12 is that of the field name F12 while the value
        // address is 34, so activation goes by the name.
        const auto type = [&](const QString& text) {
            TActivateControlParam activate(12);
            field.Execute(dcActivateControl, &activate);
            owner.field.Helper().SetEditMode(true);
            owner.field.setText(text);
            field.Execute(dcDeactivateControl, nullptr);
        };
        type(QStringLiteral("01017012345"));
        QCOMPARE(field.Text(), QString("010170 12345"));
        QCOMPARE(k1.Stored(34), QString("<<010170 12345>>"));
        QVERIFY(messages->numbers.isEmpty());

        // Nine digits pass the normalizer, but the converter has no form for them under kind 1, so
        // the warning quotes that kind's pattern and the entry is dropped.
        type(QStringLiteral("923609016"));
        QCOMPARE(messages->numbers, QList<int>{3507});
        QCOMPARE(messages->texts.value(0),
                 QString("The social security number in this field should be formatted like this \"DDMMYY NNNNN\"."));
        QCOMPARE(field.Text(), QString());
        QVERIFY(k1.Stored(34) == QString("Nothing") || k1.Stored(34) == QString("<<>>"));
        // A kind beyond the rules' kinds reads as 3.
        field.SetSSNRuleUsed(5);
        QCOMPARE(field.SSNRuleUsed(), 3);
    }

    void notificationsChangeTextHintAndState()
    {
        QWidget page;
        pagetest::PageOwner owner(&page);
        auto bridge = std::make_shared<TRecordingBridge>();
        TFieldCtrl field(&page);
        field.SetKind(fkShare);
        field.SetMaxLength(7);
        field.SetValueAddress(7);
        field.SetEnabledAddress(8);
        field.SetFieldName(QStringLiteral("F7"));
        field.SetHint(QStringLiteral("design"));
        field.Loaded();
        TInitControlParam init(&owner, bridge, 0);
        field.Execute(dcInit, &init);

        auto tooLong = Notification(7, [](TBinParamObj& p) { p.SetAsDouble(12345678.5); });
        // The parameter gets a plain pointer, so the notification has to outlive the Execute call.
        TRedrawParam redraw(tooLong.get());
        QCOMPARE(field.Execute(dcRedraw, &redraw), 1);
        // The value has eight digits before the comma and seven characters are allowed, so the box
        // shows a fixed text and the hint carries the full value until one that fits brings the
        // design hint back.
        QCOMPARE(field.Text(), QString("To high"));
        QCOMPARE(field.Hint(), QString("12345678,5"));

        auto fits = Notification(7, [](TBinParamObj& p) { p.SetAsDouble(12); });
        TRedrawParam redrawFits(fits.get());
        field.Execute(dcRedraw, &redrawFits);
        QCOMPARE(field.Text(), QString("12"));
        QCOMPARE(field.Hint(), QString("design"));

        auto nothing = Notification(7, [](TBinParamObj& p) { p.SetNothing(); });
        TRedrawParam redrawNothing(nothing.get());
        field.Execute(dcRedraw, &redrawNothing);
        QCOMPARE(field.Text(), QString());

        auto other = Notification(99, [](TBinParamObj& p) { p.SetAsDouble(1); });
        TRedrawParam redrawOther(other.get());
        // 99 is neither the value address 7 nor the enabled address 8, so the field answers 0
        // where it answered 1 before.
        QCOMPARE(field.Execute(dcRedraw, &redrawOther), 0);
    }

    void fieldDisabledWhileCurrentMovesOn()
    {
        QWidget page;
        pagetest::PageOwner owner(&page);
        auto bridge = std::make_shared<TRecordingBridge>();
        TFieldCtrl field(&page);
        field.SetValueAddress(7);
        field.SetEnabledAddress(8);
        field.SetFieldName(QStringLiteral("F7"));
        TInitControlParam init(&owner, bridge, 0);
        field.Execute(dcInit, &init);
        // The field has to be current first: the owner is told to move on because the field in use
        // is the one being disabled.
        TActivateControlParam activate(7);
        field.Execute(dcActivateControl, &activate);

        auto disabled = Notification(8, [](TBinParamObj& p) { p.SetAsBoolean(false); });
        TRedrawParam redraw(disabled.get());
        QCOMPARE(field.Execute(dcRedraw, &redraw), 1);
        QVERIFY(!field.Enabled());
        QVERIFY(owner.navigateInfo.back().Disabled);
        QCOMPARE(owner.navigateInfo.back().FieldNo, quint16(7));
        // The move waits in the owner's command queue, so navigations is read after the flush.
        FlushOwnerCommands();
        QCOMPARE(owner.navigations, std::vector<int>{1});
        // The owner is a local, so commands still queued for it must go before it is destroyed.
        RemoveOwnerCommands(&owner);
    }

    void identModeShowsNameAndAddress()
    {
        QWidget page;
        pagetest::PageOwner owner(&page);
        auto bridge = std::make_shared<TRecordingBridge>();
        TFieldCtrl field(&page);
        field.SetFieldName(QStringLiteral("F7"));
        field.SetValueAddress(7);
        field.SetMaxLength(10);
        TInitControlParam init(&owner, bridge, 0);
        field.Execute(dcInit, &init);
        TBooleanObject on(true);
        field.Execute(dcSetIdentMode, &on);
        // Name, slash and address take 4 characters, and dashes fill up to the max length of 10.
        QCOMPARE(field.Text(), QString("F7/7------"));
        QCOMPARE(field.Hint(), QString("F7/7------"));
        TBooleanObject off(false);
        field.Execute(dcSetIdentMode, &off);
        QCOMPARE(field.Hint(), QString());
    }

    void transferColoursFollowTheLockedWord()
    {
        formstest::FormsEngine engine;
        pagetest::FormPage k1(QStringLiteral("K1"), 1);
        QVERIFY(SetDuzoValueText(*k1.At(24), QStringLiteral("3")));
        QVERIFY(SetDuzoLocked(*k1.At(24), false));
        QWidget page;
        pagetest::PageOwner owner(&page);
        TFieldCtrl field(&page);
        field.SetKind(fkShare);
        field.SetIsTransferField(true);
        field.SetValueAddress(24);
        TInitControlParam init(&owner, k1.bridge, 0);
        field.Execute(dcInit, &init);
        const TVifBaseColorMap& colors = TVifStyleManager::GetInstance().GetColorMap();
        QCOMPARE(field.BoxColor(), colors.TransferredColor);
        QVERIFY(!field.IsNotTransferred());
        QVERIFY(SetDuzoLocked(*k1.At(24), true));
        // The lock is changed straight in the engine; this command makes the field read it again
        // and pick the other colour.
        field.Execute(dcRefreshValue, nullptr);
        QCOMPARE(field.BoxColor(), colors.NotTransferredColor);
        QVERIFY(field.IsNotTransferred());
    }

    void selectionListLosesQuotes()
    {
        class ListBridge : public TRecordingBridge
        {
        public:
            // The lone quote has to survive: one character cannot be both the opening and the
            // closing quote of a pair.
            void GetTextLines(const IControlDataHandle*, QStringList& lines) override { lines = {"\"A\"", "\"", "B"}; }
        };
        QWidget page;
        pagetest::PageOwner owner(&page);
        TFieldCtrl field(&page);
        TInitControlParam init(&owner, std::make_shared<ListBridge>(), 0);
        field.Execute(dcInit, &init);
        QCOMPARE(field.FillSelectionList(), QStringList({"A", "\"", "B"}));
    }

    void paintsInEveryMode_data()
    {
        // framedBlack tells whether the corner pixel is black, and inside names the colour
        // expected just within the box; background means that the painting left the image as it
        // was.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("framedBlack");
        QTest::addColumn<QString>("inside");
        QTest::newRow("window: the style's box") << int(TPageControl::pmWindow) << false << "field";
        QTest::newRow("layout: white for numbers") << int(TPageControl::pmLayout) << true << "white";
        QTest::newRow("print: framed value") << int(TPageControl::pmPrint) << true << "background";
        QTest::newRow("cell: value only") << int(TPageControl::pmCell) << false << "background";
    }
    void paintsInEveryMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, framedBlack);
        QFETCH(QString, inside);
        TFieldCtrl field;
        field.SetKind(fkAmount);
        field.SetFieldName(QStringLiteral("F4"));
        field.resize(80, field.height());
        field.SetTextValue(QStringLiteral("1234"));
        const QColor background(0x12, 0x34, 0x56);
        QImage image(field.size(), QImage::Format_RGB32);
        image.fill(background);
        {
            QPainter painter(&image);
            field.PaintInto(painter, mode);
        }
        QCOMPARE(image.pixelColor(0, 0) == QColor(Qt::black), framedBlack);
        const QColor expected = inside == u"white"        ? QColor(Qt::white)
                                : inside == u"background" ? background
                                                          : ToQColor(TVifStyleManager::GetInstance().GetColorMap().FieldColor);
        QCOMPARE(image.pixelColor(image.width() - 3, 2), expected);
        // Something of the value or the name is written into the box.
        int dark = 0;
        // The background itself counts as dark, since qGray gives (18 * 11 + 52 * 16 + 86 * 5) /
        // 32 = 45, so it is excluded by its colour. Two rows at the top and bottom are skipped to
        // keep the frame's horizontal lines out.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 2; y < image.height() - 2; ++y)
                dark += qGray(image.pixel(x, y)) < 60 && image.pixelColor(x, y) != background ? 1 : 0;
        QVERIFY(dark > 5);
    }

    void numbersDrawEachCharacterAtItsBoldWidth()
    {
        TFieldCtrl field;
        field.SetKind(fkAmount);
        // Without a border the leftmost dark pixel belongs to the text.
        field.SetBorderStyle(bsNone);
        field.resize(120, field.height());
        const QString text = QStringLiteral("To high");
        field.SetTextValue(text);
        QFont bold = field.font();
        bold.setBold(true);
        QImage image(field.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            field.PaintInto(painter, TPageControl::pmWindow);
        }
        // If nothing is drawn, left stays at the image width, which is nearer to plainLeft, and
        // the last check fails.
        int left = image.width();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    left = qMin(left, x);
        // Right-aligned: the text begins where its bold form would begin, not where it would plainly.
        int boldWidth = 0;
        // Summed character by character, as the text is drawn that way; the width of the whole
        // string may differ through kerning.
        for (QChar ch : text)
            boldWidth += QFontMetrics(bold).horizontalAdvance(ch);
        // QRect::right() is the last pixel inside, so + 1 gives the edge; the text margin is 2
        // with the flat look and 3 otherwise.
        const int right = field.BoxRect().right() + 1 - (TVifStyleManager::GetInstance().UsesFlatLook() ? 2 : 3);
        const int boldLeft = right - boldWidth;
        const int plainLeft = right - QFontMetrics(field.font()).horizontalAdvance(text);
        // Guards the next check: in a font whose bold form is no wider than the plain one, the two
        // starting points could not be told apart.
        QVERIFY(boldLeft < plainLeft);
        // Glyphs have side bearings and soft edges, so the first dark pixel is judged by which
        // start it is nearer to and not by equality.
        QVERIFY2(qAbs(left - boldLeft) < qAbs(left - plainLeft), qPrintable(QString("%1 %2 %3").arg(left).arg(boldLeft).arg(plainLeft)));
    }
};

VN_TEST_CLASS(TstFieldCtrl);
#include "tst_FieldCtrl.moc"
