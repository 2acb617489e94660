/*
 * Checks the named styles of TTkXMLStyleManager: how they are added and found, and how a paragraph
 * style takes values from its parent. A style marks as local the values that differ from its
 * parent's, and the local flags decide what follows the parent. The cases change values, parents
 * and whole managers, then compare flags or the text that Looks makes of the effective values. The
 * manager owns its styles, and the helpers hand out plain pointers into it. Cycles, deletion,
 * cloning and merging are covered because each of them has to keep the links between parent and
 * child right.
 */
#include "common/TestSupport.h"
#include "docgen/TkXmlStyleManager.h"

#include <QTest>

namespace {

// A paragraph style below `parent` whose properties all come from the parent.
TXMLParagraphStyle* AddChild(TTkXMLStyleManager& manager, const QString& name, const QString& parent)
{
    // The style starts without a parent and is linked afterwards through SetParentStyle, whose
    // last argument true drops all values of its own. An empty parent name leaves it at the top.
    // The name must be new, since AddStyle keeps an existing style and the lookup would then
    // return that one.
    manager.AddStyle(name, std::make_unique<TXMLParagraphStyle>(name, QString()));
    auto* style = dynamic_cast<TXMLParagraphStyle*>(manager.FindStyle(name));
    style->SetParentStyle(parent, &manager, true);
    return style;
}

TXMLParagraphStyle* Paragraph(TTkXMLStyleManager& manager, const QString& name)
{
    // Gives null when the name is unknown and also when the style is of another kind, such as a
    // cell style.
    return dynamic_cast<TXMLParagraphStyle*>(manager.FindStyle(name));
}

// Every effective value of a paragraph style, tab stops included, in one comparable text.
QString Looks(const TXMLParagraphStyle& s)
{
    QStringList tabs;
    for (int i = 0; i < s.GetTabCount(); ++i)
        tabs << QStringLiteral("%1/%2").arg(s.GetTabPosition(i)).arg(s.GetTabKind(i));
    // The bars part the font values, the paragraph values and the tab stops, so a test can compare
    // some of the parts with section(). The spacing value counts only for exact spacing and is
    // shown as 0 otherwise, so that a meaningless difference does not fail a comparison.
    return QStringLiteral("%1 %2 b%3 i%4 u%5/%6 s%7 c%8 bg%9 p%10 | a%11 %12 %13 %14 %15 %16 ls%17/%18 "
                          "bb%19 k%20 bi%21 | %22")
        .arg(s.GetFontName()).arg(s.GetFontSize()).arg(s.GetBold()).arg(s.GetItalic())
        .arg(s.GetUnderline()).arg(s.GetUnderlineKind()).arg(s.GetStrikeOut()).arg(s.GetTextColor())
        .arg(s.GetBackgroundColor()).arg(s.GetPosition()).arg(s.GetAlignment())
        .arg(s.GetFirstLineIndent()).arg(s.GetMarginLeft()).arg(s.GetMarginTop())
        .arg(s.GetMarginRight()).arg(s.GetMarginBottom()).arg(s.GetLineSpacing())
        .arg(s.GetLineSpacing() == lsExact ? s.GetLineSpacingValue() : 0).arg(s.GetBreakBefore())
        .arg(s.GetKeepWithNext()).arg(s.GetBreakInside()).arg(tabs.join(u','));
}

// Two parents that differ in every property, and a child of the first with some values of its
// own and the rest inherited.
struct TwoParents
{
    // Owns the three styles below; the pointers are only good as long as the manager lives and the
    // style has not been deleted.
    TTkXMLStyleManager manager{true};
    TXMLParagraphStyle* first = nullptr;
    TXMLParagraphStyle* second = nullptr;
    TXMLParagraphStyle* child = nullptr;

    TwoParents()
    {
        manager.AddStyle(QStringLiteral("First"), std::make_unique<TXMLParagraphStyle>(
            QStringLiteral("First"), QStringLiteral("Arial"), 10, true, false, true, false, 2, 255,
            16777215, 0, 1, 5, 10, 2, 0, 3, lsExact, 6, std::vector<std::uint8_t>{1, 4},
            std::vector<int>{20, 90}));
        manager.AddStyle(QStringLiteral("Second"), std::make_unique<TXMLParagraphStyle>(
            QStringLiteral("Second"), QStringLiteral("Courier New"), 14, false, true, false, true, 0,
            0, 65535, 10, 3, 0, 0, 8, 4, 0, lsDouble, 200, std::vector<std::uint8_t>{},
            std::vector<int>{}));
        first = Paragraph(manager, QStringLiteral("First"));
        // Keep with next and the two break settings are not among the constructor's arguments, so
        // they are set afterwards to make the parents differ there as well.
        first->SetKeepWithNext(true);
        second = Paragraph(manager, QStringLiteral("Second"));
        second->SetBreakBefore(true);
        second->SetBreakInside(true);
        child = AddChild(manager, QStringLiteral("Child"), QStringLiteral("First"));
        // Made after the child took over everything from First, so italic and top margin are the
        // only values it owns.
        child->SetItalic(true);
        child->SetMarginTop(7);
    }
};

} // namespace

class TstTkXmlStyleManager : public QObject
{
    Q_OBJECT
private slots:
    void automaticNames()
    {
        TTkXMLStyleManager manager(false);
        // An empty name asks for an automatic one, "___A" and the next number. The manager made
        // with false starts without default styles, which the counts below depend on.
        QCOMPARE(manager.AddStyle(QString(), std::make_unique<TXMLFontStyle>(QString(), QString())),
                 QStringLiteral("___A0"));
        QCOMPARE(manager.AddStyle(QString(), std::make_unique<TXMLFontStyle>(QString(), QString())),
                 QStringLiteral("___A1"));
        manager.AddStyle(QStringLiteral("Rubrik"), std::make_unique<TXMLFontStyle>(QString(), QString()));
        // A name already present keeps the style that has it.
        TXMLStyle* rubrik = manager.FindStyle(QStringLiteral("Rubrik"));
        // The call returns the name as it was given but stores nothing: the count stays at 3, and
        // the lookup still finds the first style.
        QCOMPARE(manager.AddStyle(QStringLiteral("RUBRIK"), std::make_unique<TXMLCellStyle>(QString(), QString())),
                 QStringLiteral("RUBRIK"));
        QCOMPARE(manager.GetCount(), 3);
        QCOMPARE(manager.FindStyle(QStringLiteral("rubrik")), rubrik);

        // Removes the two automatic styles and leaves "Rubrik". The numbering starts over, so a
        // name from before the call may later mean another style.
        manager.RemoveAutomaticStyles();
        QCOMPARE(manager.GetCount(), 1);
        QCOMPARE(manager.AddStyle(QString(), std::make_unique<TXMLFontStyle>(QString(), QString())),
                 QStringLiteral("___A0"));
    }

    void findStyleIgnoresCase()
    {
        TTkXMLStyleManager manager(true);
        QCOMPARE(manager.DefaultStyleName(), QStringLiteral("Normal tekst"));
        QCOMPARE(manager.DefaultCellStyleName(), QStringLiteral("NormalCell"));
        TXMLStyle* found = manager.FindStyle(QStringLiteral("normal TEKST"));
        QVERIFY(found);
        QCOMPARE(found->Name(), QStringLiteral("Normal tekst"));
        // An empty name finds nothing, not the default style, and part of a name is no match
        // either.
        QCOMPARE(manager.FindStyle(QString()), nullptr);
        QCOMPARE(manager.FindStyle(QStringLiteral("Normal")), nullptr);
        QStringList names;
        // Asking for font styles also gives the paragraph styles derived from them, but not cell
        // styles. The list is replaced by each call and not added to.
        manager.GetStyleNames<TXMLFontStyle>(names);
        QCOMPARE(names, QStringList{QStringLiteral("Normal tekst")});
        manager.GetStyleNames<TXMLCellStyle>(names);
        QCOMPARE(names, QStringList{QStringLiteral("NormalCell")});
    }

    void missingPropertyComesFromTheDefaultStyle()
    {
        // A style read from incomplete XML: no parent, no font of its own.
        TTkXMLStyleManager manager(true);
        // The default style gets a font other than the built-in one, so that the two sources can
        // be told apart: a style in a manager falls back on the default style, one without a
        // manager on "Times New Roman".
        Paragraph(manager, QStringLiteral("Normal tekst"))->SetFontName(QStringLiteral("Arial"));
        manager.AddStyle(QStringLiteral("Løs"), std::make_unique<TXMLParagraphStyle>(QString(), QString()));
        QCOMPARE(Paragraph(manager, QStringLiteral("Løs"))->GetFontName(), QStringLiteral("Arial"));
        QCOMPARE(TXMLParagraphStyle(QStringLiteral("Ubundet"), QString()).GetFontName(), QStringLiteral("Times New Roman"));
    }

    void settersDecideInheritance_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("local");
        // The parent is "Normal tekst" with size 11, not bold and with no margin. A row is local
        // just when its value differs from that.
        QTest::newRow("font size as parent") << "FontSize" << 11 << false;
        QTest::newRow("font size of its own") << "FontSize" << 12 << true;
        QTest::newRow("bold as parent") << "Bold" << 0 << false;
        QTest::newRow("bold of its own") << "Bold" << 1 << true;
        QTest::newRow("margin as parent") << "MarginLeft" << 0 << false;
        QTest::newRow("margin of its own") << "MarginLeft" << 4 << true;
        QTest::newRow("keep with next as parent") << "KeepWithNext" << 0 << false;
        QTest::newRow("break inside of its own") << "BreakInside" << 1 << true;
    }

    void settersDecideInheritance()
    {
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(bool, local);
        TTkXMLStyleManager manager(true);
        TXMLParagraphStyle* style = AddChild(manager, QStringLiteral("Brødtekst"), QStringLiteral("Normal tekst"));
        // Made local first, so that a value equal to the parent's must turn it back.
        if (property == QLatin1String("FontSize")) {
            // The detour through 30 sets the local flag. Setting 11 afterwards equals the parent
            // and must clear it, while 12 must leave it set.
            style->SetFontSize(30);
            style->SetFontSize(value);
            QCOMPARE(style->LocalFlags().Contains(fpFontSize), local);
            QCOMPARE(style->GetFontSize(), value);
        } else if (property == QLatin1String("Bold")) {
            // The opposite value goes first for the same reason; a flag has no third value to pass
            // through.
            style->SetBold(!value);
            style->SetBold(value);
            QCOMPARE(style->LocalFlags().Contains(fpBold), local);
            QCOMPARE(style->GetBold(), bool(value));
        } else if (property == QLatin1String("MarginLeft")) {
            style->SetMarginLeft(30);
            style->SetMarginLeft(value);
            QCOMPARE(style->ParagraphFlags().Contains(ppMarginLeft), local);
            QCOMPARE(style->GetMarginLeft(), value);
        } else if (property == QLatin1String("KeepWithNext")) {
            style->SetKeepWithNext(!value);
            style->SetKeepWithNext(value);
            QCOMPARE(style->ParagraphFlags().Contains(ppKeepWithNext), local);
        } else {
            // Every other property name ends up here. The one row has a value that differs from
            // the parent's, so no detour is needed.
            style->SetBreakInside(value);
            QCOMPARE(style->ParagraphFlags().Contains(ppBreakInside), local);
            QCOMPARE(style->GetBreakInside(), bool(value));
        }
    }

    void lineSpacing()
    {
        TTkXMLStyleManager manager(true);
        TXMLParagraphStyle* style = AddChild(manager, QStringLiteral("Luft"), QStringLiteral("Normal tekst"));
        // 150 is recognised as the one-and-a-half kind, so the kind alone becomes local and no
        // separate value is kept.
        style->SetLineSpacingValue(150);
        QCOMPARE(style->GetLineSpacing(), std::uint8_t(lsOneAndHalf));
        QVERIFY(style->ParagraphFlags().Contains(ppLineSpacing));
        QVERIFY(!style->ParagraphFlags().Contains(ppLineSpacingValue));

        // An exact height keeps both flags; back to single spacing both go again.
        style->SetLineSpacingValue(6);
        // The value 6 is set before the kind is made exact and must survive that change. Exact
        // spacing is the case in which kind and value are both local.
        style->SetLineSpacing(lsExact);
        QVERIFY(style->ParagraphFlags().Contains(ppLineSpacing));
        QVERIFY(style->ParagraphFlags().Contains(ppLineSpacingValue));
        QCOMPARE(style->GetLineSpacingValue(), 6);
        // Single spacing is what the parent has, so the kind is inherited again, and the value
        // must not stay behind as local without it.
        style->SetLineSpacing(lsSingle);
        QCOMPARE(style->GetLineSpacing(), std::uint8_t(lsSingle));
        QVERIFY(!style->ParagraphFlags().Contains(ppLineSpacing));
        QVERIFY(!style->ParagraphFlags().Contains(ppLineSpacingValue));
    }

    void underlineBringsItsKind()
    {
        TTkXMLStyleManager manager(true);
        TXMLParagraphStyle* style = AddChild(manager, QStringLiteral("Strek"), QStringLiteral("Normal tekst"));
        // The parent has no underline. Switching it on makes the kind local too, with 1 as the
        // kind, so the line does not depend on the parent's setting.
        style->SetUnderline(true);
        QVERIFY(style->LocalFlags().Contains(fpUnderlineKind));
        QCOMPARE(style->GetUnderlineKind(), std::uint8_t(1));
    }

    void cyclesAreRefused()
    {
        TTkXMLStyleManager manager(true);
        TXMLParagraphStyle* top = AddChild(manager, QStringLiteral("Top"), QString());
        AddChild(manager, QStringLiteral("Middle"), QStringLiteral("Top"));
        TXMLParagraphStyle* bottom = AddChild(manager, QStringLiteral("Bottom"), QStringLiteral("Middle"));
        // The search goes up the whole chain, from Bottom over Middle to Top, and not only to the
        // nearest parent.
        QVERIFY(bottom->IsDerivedFrom(QStringLiteral("Top")));

        // Top below Bottom would close the circle Top, Bottom, Middle, Top, and walks up the
        // parents would never end. The refusal is a false result, not an error, and leaves the
        // style as it was.
        QVERIFY(!top->SetParentStyle(QStringLiteral("Bottom"), &manager, false));
        QVERIFY(!top->SetParentStyle(QStringLiteral("Top"), &manager, false));
        QCOMPARE(top->Parent(), nullptr);
        QVERIFY(top->ParentName().isEmpty());
    }

    void parentNamesInACircleEnd()
    {
        // Read from a damaged document: each names the other as parent.
        TTkXMLStyleManager manager(false);
        // "A" names a parent that is not there yet. The name is only stored, and the link is made
        // by ResolveParents once all styles are in.
        manager.AddStyle(QStringLiteral("A"), std::make_unique<TXMLParagraphStyle>(QString(), QStringLiteral("B")));
        manager.AddStyle(QStringLiteral("B"), std::make_unique<TXMLParagraphStyle>(QString(), QStringLiteral("A")));
        manager.AddStyle(QStringLiteral("___A0"), std::make_unique<TXMLFontStyle>(QString(), QStringLiteral("___A1")));
        manager.AddStyle(QStringLiteral("___A1"), std::make_unique<TXMLFontStyle>(QString(), QStringLiteral("___A0")));
        manager.ResolveParents();
        const TXMLStyle* a = manager.FindStyle(QStringLiteral("A"));
        const TXMLStyle* b = manager.FindStyle(QStringLiteral("B"));
        // One of the two links is made and the one that would close the circle is left out; which
        // of them is not fixed, so either is accepted.
        QVERIFY((a->Parent() == b) != (b->Parent() == a));
        // Both styles have automatic names, so no named one can be reached. The search has to end
        // with an empty name instead of going round.
        QCOMPARE(manager.GetNamedAncestor(QStringLiteral("___A0")), QString());
    }

    void parentChangeKeepsOrResetsLooks()
    {
        TwoParents keep;
        const QString before = Looks(*keep.child);
        // With false the child keeps its looks: values that differ from the new parent have to
        // become its own.
        QVERIFY(keep.child->SetParentStyle(QStringLiteral("Second"), &keep.manager, false));
        QCOMPARE(keep.child->Parent(), keep.second);
        // The parents hold lists of their children, and both must change: the child is entered
        // under the new parent and struck from the old one.
        QVERIFY(keep.second->Children() == std::vector<TXMLStyle*>{keep.child});
        QVERIFY(keep.first->Children().empty());
        // Everything but the inherited tab stops, which now come from the new parent.
        QCOMPARE(Looks(*keep.child).section(u'|', 0, 1), before.section(u'|', 0, 1));
        // Tab stops are the exception to keeping the looks. The child had none of its own, so it
        // now shows Second's empty list.
        QCOMPARE(keep.child->GetTabCount(), 0);

        TwoParents reset;
        // With true even the child's own italic and top margin are dropped, and it looks exactly
        // like Second.
        QVERIFY(reset.child->SetParentStyle(QStringLiteral("Second"), &reset.manager, true));
        QCOMPARE(Looks(*reset.child), Looks(*reset.second));
    }

    void freedStyleLeavesItsChildrenTheirLooks()
    {
        TwoParents f;
        TXMLParagraphStyle* second = AddChild(f.manager, QStringLiteral("Child 2"), QStringLiteral("First"));
        TXMLParagraphStyle* third = AddChild(f.manager, QStringLiteral("Child 3"), QStringLiteral("First"));
        second->SetFontSize(20);
        // Taken before the deletion, because afterwards the inherited values can no longer be read
        // from the parent.
        const QString looks[] = {Looks(*f.child), Looks(*second), Looks(*third)};
        QCOMPARE(f.first->Children().size(), size_t(3));

        // The pointer f.first must not be used past this call, while the pointers to the children
        // stay good. Each child has to take over what it inherited before the parent goes.
        f.manager.DeleteStyle(f.first);
        QCOMPARE(f.manager.FindStyle(QStringLiteral("First")), nullptr);
        const TXMLParagraphStyle* children[] = {f.child, second, third};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(children[i]->Parent(), nullptr);
            QVERIFY(children[i]->ParentName().isEmpty());
            // Here the tab stops must be kept as well, since there is no new parent to take them
            // from.
            QCOMPARE(Looks(*children[i]), looks[i]);
        }
    }

    void equality()
    {
        TTkXMLStyleManager manager(true);
        TXMLParagraphStyle* a = AddChild(manager, QStringLiteral("A"), QStringLiteral("Normal tekst"));
        TXMLParagraphStyle* b = AddChild(manager, QStringLiteral("B"), QStringLiteral("Normal tekst"));
        a->SetBold(true);
        // The names differ all along, so it is the bold setting alone that decides: names are no
        // part of the comparison.
        QVERIFY(!a->IsEqual(*b));
        b->SetBold(true);
        QVERIFY(a->IsEqual(*b));
        QVERIFY(!a->IsEqual(*manager.FindStyle(QStringLiteral("NormalCell"))));
        // Asked in both directions, since each class has its own comparison and both must notice
        // the other kind.
        QVERIFY(!manager.FindStyle(QStringLiteral("NormalCell"))->IsEqual(*a));
        // B has to be passed over as the style asked about; the answer is another style that looks
        // the same.
        QCOMPARE(manager.FindEqualStyle(*b), QStringLiteral("A"));
    }

    void columnStyleIsShared()
    {
        TTkXMLStyleManager manager(true);
        const int count = manager.GetCount();
        const QString name = manager.GetColumnStyle(aws_AddTo, 42.5);
        // Asking again for the same kind and width returns the style already made, so the count
        // grows by one only. Another kind at the same width gets a style of its own.
        QCOMPARE(manager.GetColumnStyle(aws_AddTo, 42.5), name);
        QCOMPARE(manager.GetCount(), count + 1);
        QVERIFY(manager.GetColumnStyle(aws_Nothing, 42.5) != name);
    }

    void namedAncestor()
    {
        TTkXMLStyleManager manager(true);
        AddChild(manager, QStringLiteral("Rubrik"), QStringLiteral("Normal tekst"));
        AddChild(manager, QStringLiteral("___A1"), QStringLiteral("Rubrik"));
        AddChild(manager, QStringLiteral("___A3"), QStringLiteral("___A1"));
        AddChild(manager, QStringLiteral("___A4"), QString());
        // Goes up from "___A3" over "___A1" to the first style whose name is not automatic. A
        // named style is its own answer, while an automatic one without named ancestors, or an
        // unknown name, gives an empty string.
        QCOMPARE(manager.GetNamedAncestor(QStringLiteral("___A3")), QStringLiteral("Rubrik"));
        QCOMPARE(manager.GetNamedAncestor(QStringLiteral("Rubrik")), QStringLiteral("Rubrik"));
        QCOMPARE(manager.GetNamedAncestor(QStringLiteral("___A4")), QString());
        QCOMPARE(manager.GetNamedAncestor(QStringLiteral("___A9")), QString());
    }

    void cloneAndMerge()
    {
        TwoParents source;
        source.manager.AddStyle(QString(), std::make_unique<TXMLFontStyle>(QString(), QString()));
        const auto clone = source.manager.Clone();
        QCOMPARE(clone->GetCount(), source.manager.GetCount());
        auto* child = Paragraph(*clone, QStringLiteral("Child"));
        // The parent must be the clone's own copy of "First". A link into the source would dangle
        // once the source is gone.
        QCOMPARE(child->Parent(), clone->FindStyle(QStringLiteral("First")));
        QCOMPARE(Looks(*child), Looks(*source.child));
        // The copy holds "___A0"; its next automatic name is a new one.
        QCOMPARE(clone->AddStyle(QString(), std::make_unique<TXMLFontStyle>(QString(), QString())),
                 QStringLiteral("___A1"));

        // A style package brings "Child" and its parent into a document that has neither.
        TTkXMLStyleManager document(true);
        // Made without default styles, so it holds just the two copies. "Child" goes in before its
        // parent, so the merge cannot rely on finding parents already in place.
        TTkXMLStyleManager package(false);
        package.AddStyle(QStringLiteral("Child"), source.child->CreateCopy());
        package.AddStyle(QStringLiteral("First"), source.first->CreateCopy());
        document.MergeStyles(package);
        auto* merged = Paragraph(document, QStringLiteral("Child"));
        QVERIFY(merged);
        QCOMPARE(merged->Parent(), document.FindStyle(QStringLiteral("First")));
        QCOMPARE(Looks(*merged), Looks(*source.child));
        // The two default styles of the document and the two that were merged in.
        QCOMPARE(document.GetCount(), 4);
    }

    void description()
    {
        TTkXMLStyleManager manager(true);
        TXMLParagraphStyle* style = AddChild(manager, QStringLiteral("Uthevet"), QStringLiteral("Normal tekst"));
        style->SetBold(true);
        style->SetItalic(true);
        // Switched on and off again, italic equals the parent once more and must not show up in
        // the description.
        style->SetItalic(false);
        style->SetAlignment(2);
        style->SetMarginLeft(5);
        style->SetTextColor(0xFF);
        // The text starts with the parent's name and adds only the local values, in a fixed order
        // and not the order they were set in. The colour is written with six hex digits, so 0xFF
        // reads 0000FF.
        QCOMPARE(style->GetDescription(),
                 QStringLiteral("Normal tekst + bold + textcolor 0000FF + center aligned + margin left 5mm"));
        // Without a parent there is no name to start from, so font and size are given instead.
        QCOMPARE(Paragraph(manager, QStringLiteral("Normal tekst"))->GetDescription(),
                 QStringLiteral("Times New Roman + Size 11"));
    }

    void paragraphConstructorChecksTabs()
    {
        // One tab kind but no position. The two lists are read by the same index, so the
        // constructor refuses lists of different length.
        QVERIFY(vntest::RaisedText([] {
                    TXMLParagraphStyle(QStringLiteral("x"), QStringLiteral("Arial"), 10, false, false,
                                       false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100,
                                       std::vector<std::uint8_t>{1}, std::vector<int>{});
                }).contains(QStringLiteral("aTabType and aTabPos not of same length")));
    }
};

VN_TEST_CLASS(TstTkXmlStyleManager);
#include "tst_TkXmlStyleManager.moc"
