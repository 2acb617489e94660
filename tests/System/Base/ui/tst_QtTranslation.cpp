/*
 * Checks that the texts of Qt's standard buttons change with TLocalizationUtils::SelectLanguage(),
 * by building a new button box after each switch; the English row runs second and so also covers
 * the way back from Norwegian.
 */
#include "common/TestSupport.h"
#include "System/Base/LocalizationUtils.h"
#include "platform/Lcid.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// Qt's own buttons follow the program's language, as the language selection loads them.
class TstQtTranslation : public QObject
{
    Q_OBJECT
private slots:
    // The language holds for the whole program, so English is set again for whatever runs later in
    // the same process.
    void cleanupTestCase() { TLocalizationUtils::SelectLanguage(vn::kLcidEnglish, false); }

    void standardButtonsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("close");
        QTest::newRow("Norwegian") << int(vn::kLcidNorwegian) << "Avbryt" << "Lukk";
        QTest::newRow("English again") << int(vn::kLcidEnglish) << "Cancel" << "Close";
    }
    void standardButtonsFollowTheLanguage()
    {
        QFETCH(int, lcid);
        TLocalizationUtils::SelectLanguage(lcid, false);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        QTEST(buttons.button(QDialogButtonBox::Cancel)->text(), "cancel");
        QTEST(buttons.button(QDialogButtonBox::Close)->text(), "close");
    }
};

VN_TEST_CLASS(TstQtTranslation);
#include "tst_QtTranslation.moc"
