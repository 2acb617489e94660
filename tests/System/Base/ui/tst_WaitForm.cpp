/*
 * Checks how the wait window lays itself out from its constructor arguments: one or two lines of
 * text, with or without a progress bar, and with a standard icon or a picture of the caller's. The
 * tests compare positions and sizes in pixels, so a change to the layout has to be followed here.
 */
#include "common/TestSupport.h"
#include "System/Base/ui/WaitForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

class TstWaitForm : public QObject
{
    Q_OBJECT
private slots:
    void twoLinesSplitAtCrLf()
    {
        // Blanks around the text and the caption are trimmed, and the line break at the end does
        // not make a third line.
        TWaitForm form(nullptr, true, 40, QPixmap(), siInformation,
                       QStringLiteral(" Eksporterer til Excel\r\nSide 1 av 3\r\n"), QStringLiteral("\tVent litt "));
        QCOMPARE(form.windowTitle(), QStringLiteral("Vent litt"));
        QCOMPARE(form.InfoLabel()->text(), QStringLiteral("Eksporterer til Excel"));
        QCOMPARE(form.InfoLabel()->pos(), QPoint(48, 8));
        QCOMPARE(form.InfoLabel2()->text(), QStringLiteral("Side 1 av 3"));
        QVERIFY(!form.InfoLabel2()->isHidden());
        // As wide as the wider line, with the icon's room before it and 8 pixels after.
        QCOMPARE(form.width(), form.InfoLabel()->width() + 48 + 8);
        QCOMPARE(form.height(), 72);
        QCOMPARE(form.ProgressBar()->maximum(), 40);
        // The bar is 16 pixels narrower than the window.
        QCOMPARE(form.ProgressBar()->width(), form.width() - 16);
        QVERIFY(!form.Image()->pixmap().isNull());
    }

    void oneLineWithoutProgress()
    {
        TWaitForm form(nullptr, false, 0, QPixmap(), siWarning, QStringLiteral("Leser firmaer"), QString());
        QCOMPARE(form.InfoLabel()->text(), QStringLiteral("Leser firmaer"));
        // A single line sits at y 16, where the first of two lines sits at 8.
        QCOMPARE(form.InfoLabel()->pos(), QPoint(48, 16));
        QVERIFY(form.InfoLabel2()->isHidden());
        QCOMPARE(form.height(), 48);
        QVERIFY(form.ProgressBar()->isHidden());
        QVERIFY(!form.ProgressBar()->isEnabled());
    }

    void ownPictureAndStandardIcons()
    {
        QPixmap picture(32, 32);
        picture.fill(Qt::red);
        TWaitForm own(nullptr, false, 0, picture, siOwnIcon, QStringLiteral("x"), QString());
        // The picture is one plain colour, so a single pixel is enough to recognise it.
        QCOMPARE(own.Image()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
        // An own icon with an empty picture still gives the window an image. It cannot come from
        // TranslateStandardIconToIcon(siOwnIcon), which raises an error as checked below, while a
        // number without an icon gives an empty result.
        TWaitForm none(nullptr, false, 0, QPixmap(), siOwnIcon, QStringLiteral("x"), QString());
        QVERIFY(!none.Image()->pixmap().isNull());
        QVERIFY(none.TranslateStandardIconToIcon(7).isNull());
        QCOMPARE(vntest::RaisedText([&] { none.TranslateStandardIconToIcon(siOwnIcon); }),
                 QStringLiteral("Internal Error: Should not get to siOwnIcon in TranslateStandardIconToIcon"));
    }
};

VN_TEST_CLASS(TstWaitForm);
#include "tst_WaitForm.moc"
