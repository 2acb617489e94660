/*
 * Turns the engine data of one root into a "dcxml" document and back, in two dialects that share
 * one writer and one reader. Writing walks the engine's address tree through GetChildren and nests
 * form, instance and page elements; a value becomes an "a" element (its address without the root
 * number) around a "v" element (its text). Reading walks the elements in document order and keeps
 * the current form and address in members, so a form must come before its instances and an address
 * around its value. A load runs between BeginConversion and EndConversion. The File dialect logs a
 * value it cannot convert and goes on, while the Storage dialect lets such an exception end the
 * load.
 */
#include "Engines/DuzoApi/DcXml.h"

#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/LocaleValueTexts.h"
#include "System/Base/MessageService.h"
#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "platform/Log.h"

#include <QBuffer>

using namespace vn::duzo;

namespace {

// Marks in the "v" text for the two value types without content. Writer and reader share them, and
// saved documents hold them, so a changed word would make old marks read as ordinary text.
const QString kNothingValue = QStringLiteral("nothing");
const QString kUndefinedValue = QStringLiteral("undefined");

// How the two implementations differ; everything else they share.
enum class DcXmlDialect { File, Storage };

// Splits at the first blank: " 5 B12  0 " gives "5" and the rest "B12  0". A single word leaves
// rest empty, which Crack takes as the end of the path. Blanks inside rest stay until the next
// call trims them.
QString FirstWord(const QString& text, QString& rest)
{
    const QString trimmed = text.trimmed();
    const int blank = trimmed.indexOf(u' ');
    rest = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    return blank < 0 ? trimmed : trimmed.left(blank);
}

QString ValueText(const TBinParamObj& value, int fieldType, DcXmlDialect dialect)
{
    if (value.GetValueType() == vtUndefined)
        return kUndefinedValue;
    if (value.GetValueType() == vtNothing)
        return kNothingValue;
    QString text;
    // A value that fails to convert becomes an empty "v" text, so it does not stop the rest of the
    // document from being written. The mask keeps the low seven bits of the field type, the same
    // part the reader passes to SetFileValue.
    try {
        text = DuzoParamText(value, fieldType & 0x7F, dialect == DcXmlDialect::File);
    } catch (const std::exception&) {
        text.clear();
    }
    // No-break spaces, such as some locales put between digit groups, are written as plain blanks.
    text.replace(QChar(0xA0), u' ');
    return text;
}

// Writes the engine data of a root below the "root" element.
class DcXmlWriter
{
public:
    explicit DcXmlWriter(DcXmlDialect dialect) : m_dialect(dialect) {}

    // Asks the engine for the children of path and writes them below parent, calling itself for
    // containers; when the request fails, nothing is written. Attributes go into parent itself. A
    // child that reaches the default case gets no element: its content goes into the element last
    // made at this level, or into parent when there is none.
    void Visit(const TBinPathObj& path, vn::XmlNode parent)
    {
        TBinMsgArgObj message;
        message.SetPath(&path);
        if (!GetDuzoInterface().GetChildren(message))
            return;
        vn::XmlNode current;
        for (int i = 0; i < message.Params().Count(); ++i) {
            const TBinParamObj& param = message.Params().Item(i);
            const int kind = param.Meta.Kind;
            if (kind == akNone || kind == akType)
                continue;
            TBinPathObj child;
            // The copy belongs to this loop step, so VisitRows can set Row in it without changing
            // the path inside the message.
            child.CopyNumbers(&param.Meta.Path());
            const QString text = child.GetAsText();
            const TCrackedBinpath cracked(text, kind);
            switch (kind) {
            case akForm:
                current = AddElement(parent, QStringLiteral("form"), cracked.Form);
                break;
            case akInstance:
                current = AddElement(parent, QStringLiteral("instance"), cracked.Instance);
                break;
            case akPage:
                current = AddElement(parent, QStringLiteral("page"), cracked.Page);
                if (m_dialect == DcXmlDialect::Storage) {
                    // Filled first; kept only when it holds something (its own text included).
                    Visit(child, current);
                    if (current.FirstChild().IsNull())
                        parent.RemoveChild(current);
                    // Dropping the handle keeps a later sibling from being written into this page,
                    // which may just have been removed. The continue skips the Visit after the
                    // switch, which would write the page's content a second time.
                    current = vn::XmlNode();
                    continue;
                }
                break;
            case akEndless:
                VisitRows(child, text, parent);
                continue;
            case akAttribute:
                WriteValue(child, text, parent);
                continue;
            default:
                break;
            }
            Visit(child, current ? current : parent);
        }
    }

private:
    static vn::XmlNode AddElement(vn::XmlNode parent, const QString& name, const QString& text)
    {
        vn::XmlNode element = parent.AppendElement(name);
        element.SetText(text);
        return element;
    }

    // The block's own attributes first (its RowCount among them, so that a reader makes the rows
    // before it fills them), then each row.
    void VisitRows(TBinPathObj& block, const QString& text, vn::XmlNode parent)
    {
        Visit(block, parent);
        // The count is asked for by text path. If that path names nothing, rows stays 0 and only
        // the block's own attributes are written; a count of 3 visits Row 0, 1 and 2. Rows get no
        // element of their own, so their values land in parent too.
        TBinPathObj rowCount;
        int rows = 0;
        if (rowCount.SetFromText(text + QStringLiteral(" RowCount")))
            rows = GetDuzoInteger(TDuzoAddress(rowCount, true));
        for (int row = 0; row < rows; ++row) {
            block.Row = row;
            Visit(block, parent);
        }
    }

    void WriteValue(const TBinPathObj& path, const QString& text, vn::XmlNode parent)
    {
        if (!TDcXmlFile::AcceptValue(text))
            return;
        const TDuzoAddress address(path, true);
        // No reply, or one without parameters, leaves the value out of the document altogether,
        // unlike an undefined value, which gets its mark.
        const auto reply = QueryDuzoValue(address);
        if (!reply || reply->Params().Count() == 0)
            return;
        const TBinParamObj& value = reply->Params().Item(0);
        // Entered values only, and the row count of a block, which the rows cannot come back without.
        if (!value.IsLocked() && !text.endsWith(QLatin1String(" RowCount"), Qt::CaseInsensitive))
            return;
        const int fieldType = GetDuzoInterface().GetFieldType(path);
        QString address8;
        // The root number is cut off: "3 B12 0 sid4 F7" is stored as "B12 0 sid4 F7". The reader
        // puts its own root in front, so the data can be loaded into a root with another id.
        FirstWord(text, address8);
        vn::XmlNode a = AddElement(parent, QStringLiteral("a"), address8);
        AddElement(a, QStringLiteral("v"), ValueText(value, fieldType, m_dialect));
    }

    DcXmlDialect m_dialect;
};

// Builds the whole document in memory and writes it in one go at the end, so an exception during
// the walk leaves the stream untouched.
void WriteDocument(int root, QIODevice& stream, DcXmlDialect dialect)
{
    vn::XmlDocument document;
    vn::XmlNode dcxml = document.CreateDocumentElement(QStringLiteral("dcxml"));
    const auto header = [&dcxml](const QString& name, const QString& text) {
        vn::XmlNode element = dcxml.AppendElement(name);
        element.SetText(text);
    };
    if (dialect == DcXmlDialect::File) {
        header(QStringLiteral("application"), ApplicationTitle());
        header(QStringLiteral("presentyearversion"), GetGloClass().VersionText());
        header(QStringLiteral("visualversion"), GetGloClass().VersionText());
        header(QStringLiteral("majorsevernr"), QStringLiteral("4"));
        header(QStringLiteral("minorsevernr"), QStringLiteral("80"));
    } else {
        dcxml.AppendElement(QStringLiteral("meta"));
    }
    // The reader has no case for "root" and only goes on to its children, so the fixed text "0"
    // does not choose the root that is loaded into.
    vn::XmlNode rootElement = dcxml.AppendElement(QStringLiteral("root"));
    rootElement.SetText(QStringLiteral("0"));
    TBinPathObj rootPath;
    rootPath.Root = root;
    DcXmlWriter(dialect).Visit(rootPath, rootElement);
    stream.write(document.Save(vn::XmlEncoding::Utf8, false));
}

// Reads a document into a root.
class DcXmlReader
{
public:
    DcXmlReader(int root, DcXmlDialect dialect, TDcXmlArchiveMetadata& metadata)
        : m_root(root), m_dialect(dialect), m_metadata(metadata) {}

    // Handles one element by its name, then its children, depth first. A name without a case, such
    // as "page" or "meta", sets nothing itself, but its children are still read.
    void Read(vn::XmlNode element)
    {
        const QString name = element.Name();
        const QString text = element.Text();
        if (name == QLatin1String("form")) {
            m_form = text.trimmed();
            m_instance = -1;
        } else if (name == QLatin1String("instance")) {
            // A text that is no integer ends the load in both dialects, because the values below
            // would have no instance to go to. Load turns the exception into false; ReadRoot
            // passes it on.
            bool ok = false;
            m_instance = text.trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
            // Uses the form read last. The instance is created before the child elements are read,
            // so it is there when their values are set.
            TDuzoForms::CreateFormInstance(QString(), m_root, m_form, m_instance);
        } else if (name == QLatin1String("a")) {
            m_address = text.trimmed();
        } else if (name == QLatin1String("v")) {
            ApplyValue(text);
        } else if (name == QLatin1String("presentyearversion")) {
            m_metadata.PresentYearVersion = text;
        } else if (name == QLatin1String("visualversion")) {
            m_metadata.VisualVersion = text;
        } else if (name == QLatin1String("application")) {
            m_metadata.Application = text;
        } else if (m_dialect == DcXmlDialect::File && name == QLatin1String("majorsevernr")) {
            m_metadata.MajorSeverNr = text;
        } else if (m_dialect == DcXmlDialect::File && name == QLatin1String("minorsevernr")) {
            m_metadata.MinorSeverNr = text;
        }
        for (const vn::XmlNode& child : element.ChildElements())
            Read(child);
        // A value belongs to the address element around it, never to one before it.
        if (name == QLatin1String("a"))
            m_address.clear();
    }

private:
    void ApplyValue(const QString& text)
    {
        const QString pathText = QString::number(m_root) + u' ' + m_address;
        TBinPathObj path;
        // A value whose address names no field (none, empty, or a form or page) is not the
        // engine's to read: it is skipped, and the rest of the document still loads.
        if (!path.SetFromText(pathText) || GetDuzoInterface().GetAddressKind(path) != akAttribute) {
            vn::LogLine(QStringLiteral("%1: the value of \"%2\" names no field and is skipped")
                            .arg(m_dialect == DcXmlDialect::File ? QStringLiteral("TDcXmlFile")
                                                                 : QStringLiteral("TDuzoXmlStorage"),
                                 m_address));
            return;
        }
        const TDuzoAddress address(path, true);
        // Both marks clear the field, so an undefined value comes back as nothing. They are tested
        // before any conversion, since a string field would otherwise receive the word itself.
        if (text == kNothingValue || text == kUndefinedValue) {
            SetDuzoNothing(address);
            return;
        }
        if (m_dialect == DcXmlDialect::Storage) {
            SetDuzoValueText(address, text);
            return;
        }
        // A failed conversion costs only this value: it is logged with its path, and reading goes
        // on with the next element.
        try {
            SetFileValue(address, GetDuzoInterface().GetFieldType(path) & 0x7F, text);
        } catch (const std::exception& error) {
            vn::LogLine(QStringLiteral("TDcXmlFile.DoHandleValue: %1: %2").arg(pathText, QString::fromUtf8(error.what())));
        }
    }

    static double UserNumber(const QString& text)
    {
        double value = 0;
        if (!TryStrToFloat(text, value))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return value;
    }

    // Converts the File text by field type. The checks throw before a setter is called, so an
    // unreadable number or date leaves the field as it was. A type without a case is passed over
    // without a log line.
    static void SetFileValue(const TDuzoAddress& address, int fieldType, const QString& text)
    {
        switch (fieldType) {
        case ftInt:
        case ftEnclNo:
        case ftInstanceNo:
        case ftAmount: {
            bool ok = false;
            const int value = text.trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
            SetDuzoInteger(address, value);
            break;
        }
        // The match is exact: only "True" sets true, and any other text, "true" and "1" included,
        // sets false without an error.
        case ftBool:
            SetDuzoBoolean(address, text == QLatin1String("True"));
            break;
        // A percentage is divided back to a fraction: 12.5 in the document is set as 0.125.
        case ftPercent:
            SetDuzoFloat(address, UserNumber(text) / 100);
            break;
        case ftDouble:
        case ftShare:
        case ftCurrency:
            SetDuzoFloat(address, UserNumber(text));
            break;
        case ftString:
        case ftSsn:
        case ftEncoded:
            SetTextAt(&address, text);
            break;
        // The text is parsed first and then rebuilt by FormatDuzoDate, so the user's date format
        // does not reach the engine. A time of day in the text is dropped.
        case ftDate: {
            TDateTime date = 0;
            if (!TryStrToDateTime(text, date))
                throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
            const QDate day = vn::DateOf(date);
            SetTextAt(&address, FormatDuzoDate(day.year(), day.month(), day.day()));
            break;
        }
        default:
            break;
        }
    }

    int m_root;
    DcXmlDialect m_dialect;
    // Refers to the caller's object, which must outlive the reader and keeps whatever header texts
    // were read before an exception.
    TDcXmlArchiveMetadata& m_metadata;
    QString m_form;
    int m_instance = -1;
    QString m_address;
};

// Tells the core that a load runs (323) and, whatever happens, that it ended (324).
void ReadDocument(int root, QIODevice& stream, DcXmlDialect dialect, TDcXmlArchiveMetadata& metadata)
{
    vn::XmlDocument document;
    document.Load(stream.readAll());
    // The reader walks the elements recursively: a document nested deeper than any the writers
    // make is refused before it can exhaust the stack.
    vn::RequireNodeDepth(document.DocumentElement(), QStringLiteral("The forms data"));
    // Loading and the depth check come before BeginConversion, so a document refused there leaves
    // no conversion open.
    TBinPathObj rootPath;
    rootPath.Root = root;
    GetDuzoInterface().BeginConversion(rootPath);
    try {
        if (vn::XmlNode element = document.DocumentElement())
            DcXmlReader(root, dialect, metadata).Read(element);
    } catch (...) {
        GetDuzoInterface().EndConversion(rootPath);
        throw;
    }
    GetDuzoInterface().EndConversion(rootPath);
}

} // namespace

// Takes the text apart word by word and stops at the first missing part, leaving the later ones
// empty. With kind akPage, "5 B12 0 sid4" gives Root "5", Form "12", Instance "0" and Page "4".
// The reset at the start keeps parts of an earlier call from surviving an early return.
void TCrackedBinpath::Crack(const QString& text, int kind)
{
    *this = TCrackedBinpath();
    Text = text;
    QString rest;
    Root = FirstWord(text, rest).trimmed();
    if (rest.isEmpty())
        return;
    QString afterForm;
    const QString formWord = FirstWord(rest, afterForm);
    // As the last word of a form address, the name loses only a leading B, so "B12" and "12" both
    // give "12". Otherwise the first character goes, whatever it is.
    if (afterForm.isEmpty() && kind == akForm)
        Form = (formWord.startsWith(u'B') ? formWord.mid(1) : formWord).trimmed();
    else
        Form = formWord.mid(1).trimmed();
    if (afterForm.isEmpty())
        return;
    QString afterInstance;
    Instance = FirstWord(afterForm, afterInstance).trimmed();
    if (afterInstance.isEmpty()) {
        if (kind == akInstance)
            Instance = afterForm.trimmed();
        return;
    }
    QString afterPage;
    const QString pageWord = FirstWord(afterInstance, afterPage);
    if (afterPage.isEmpty() && kind == akPage) {
        // A page that ends the path loses three characters only when it starts with s and has at
        // least three: "sid4" gives "4", and "4" stays "4". In the other branch the three
        // characters go without a test.
        const QString whole = afterInstance.trimmed();
        Page = (whole.startsWith(u's') && whole.size() > 2 ? whole.mid(3) : whole).trimmed();
    } else {
        Page = pageWord.mid(3).trimmed();
    }
}

// Looks at the last word only, in any letter case: "5 RootNo" is refused, "5 RootNo value" is
// accepted. WriteValue asks this for both dialects.
bool TDcXmlFile::AcceptValue(const QString& pathText)
{
    const QString last = pathText.trimmed().section(u' ', -1).toLower();
    return last != QLatin1String("rootno");
}

void TDcXmlFile::WriteRoot(int root, QIODevice& stream)
{
    // This path only tests whether the root can be found; WriteDocument makes its own.
    TBinPathObj rootPath;
    if (!rootPath.SetFromText(QString::number(root)))
        return;
    WriteDocument(root, stream, DcXmlDialect::File);
}

void TDcXmlFile::WriteCurrentRoot(QIODevice& stream)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (app && app->CurrentRoot())
        WriteRoot(app->CurrentRoot()->RootId(), stream);
}

bool TDcXmlFile::Load(int root, QIODevice& stream, QString& version)
{
    try {
        ReadDocument(root, stream, DcXmlDialect::File, m_metadata);
    } catch (const std::exception& error) {
        vn::LogLine(QStringLiteral("TDcXmlFile.ReadToRoot: %1").arg(QString::fromUtf8(error.what())));
        return false;
    }
    // Reached only after a complete read, so a failed load leaves the caller's version string
    // unchanged.
    version = m_metadata.PresentYearVersion;
    return true;
}

// Unlike TDcXmlFile, this does not look the root up first: a root without children still gives a
// document with an empty "meta" and a "root" element.
bool TDuzoXmlStorage::WriteRoot(int root, QIODevice& stream)
{
    WriteDocument(root, stream, DcXmlDialect::Storage);
    return true;
}

bool TDuzoXmlStorage::ReadRoot(int root, QIODevice& stream)
{
    // The header texts need a target but are dropped on return. Failure shows only as an
    // exception, as the result is otherwise true.
    TDcXmlArchiveMetadata metadata;
    ReadDocument(root, stream, DcXmlDialect::Storage, metadata);
    return true;
}

QString DcXmlFileValueText(const TBinParamObj& value, int fieldType)
{
    return ValueText(value, fieldType, DcXmlDialect::File);
}

QString DuzoXmlStorageValueText(const TBinParamObj& value, int fieldType)
{
    return ValueText(value, fieldType, DcXmlDialect::Storage);
}

// Gives the entry's single stream, as NextStream returns none. The seek puts the position back to
// the start after writing, or the consumer would read from the end. For a root that cannot be
// found, the stream is there but empty.
std::unique_ptr<QIODevice> TDcXmlWriteEntry::FirstStream(TWriteSettings&)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    TDcXmlFile().WriteRoot(m_root, *buffer);
    buffer->seek(0);
    return buffer;
}
