/*
 * Drives the file selection dialog through its own widgets and actions and checks what it shows,
 * what it asks its document provider for and which messages it raises. A test fills a settings
 * object, gives it a recording lister, lets Setup fill the form, then clicks or searches and
 * compares the recorded calls and messages. The message handler is shared state, set before a test
 * row and cleared after it. Modal dialogs are handled by callbacks that must be registered before
 * the click that opens them.
 */
#include "System/Base/DateTimeValue.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/VorakConnection.h"
#include "clientregister/ui/ChangePathForm.h"
#include "clientregister/ui/FileSelectionDlg.h"
#include "common/BureauServerDouble.h"
#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "common/VorakBackEndDouble.h"
#include "System/Base/storage/StorageEntry.h"
#include "platform/FormatSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

enum { kFileNameColumn = 0, kFinancialYearColumn = 3, kPathColumn = 5, kClientNoColumn = 7 };

// A provider that records its arguments and answers the entries it holds.
struct ClientDocProvider
{
    // One inner list for a call, with the arguments in the order of the lister's parameters. The
    // tests read them by position: 1 is the number, 2 the folder and 5 the filter kind.
    QList<QStringList> calls;
    QList<QPair<QString, QString>> entries; // full path, description

    // The returned function keeps a pointer to this provider, so the provider must outlive the
    // settings and the form that may call it. The tests declare it before both, which makes it the
    // last of the three to be destroyed.
    TFileSelectionSettings::TGetFileList Lister()
    {
        return [this](const QString& extension, const QString& number, const QString& folder, int period,
                      const QString& searchText, int filterKind, const QString& userId) {
            // Numbers are stored as text so that a whole call can be compared with one string
            // list.
            calls << QStringList{extension, number, folder, QString::number(period), searchText,
                                 QString::number(filterKind), userId};
            // A new list is built from the entries on each call and handed over to the caller, so
            // a reload sees the entries as they are at that moment.
            auto list = std::make_unique<TZolFileInfoList>();
            for (const auto& [path, description] : entries) {
                auto entry = std::make_unique<TZolFileInfo>();
                // The full path goes in here. The form splits it for display: "/g/a.vtr" becomes
                // "a.vtr" in the file name column and "/g/" in the path column.
                entry->FileName = path;
                entry->Description = description;
                entry->FinancialYear = QStringLiteral("01012023-31122023");
                list->push_back(std::move(entry));
            }
            return list;
        };
    }
};

// Two groups of a local folder, "Beta AS" in b.vtr and "Alfa AS" in a.vtr (listed a.vtr first),
// given to the settings as their folder's lister.
void ListTwoLocalGroups(ClientDocProvider& provider, TFileSelectionSettings& settings)
{
    // The entries are held in the opposite order to the one expected on screen, so a test that
    // finds a.vtr in row 0 also shows that the form does not just keep the provider's order.
    provider.entries = {{QStringLiteral("/g/b.vtr"), QStringLiteral("Beta AS")},
                        {QStringLiteral("/g/a.vtr"), QStringLiteral("Alfa AS")}};
    settings.UseClientRegister = false;
    settings.OnGetFileList = provider.Lister();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. As a Q_OBJECT class declared in a .cpp file, it needs the .moc include at
// the end.
class TstFileSelectionDlg : public QObject
{
    Q_OBJECT

    std::shared_ptr<vntest::RecordingMessages> m_messages;

private slots:
    // Runs before each data row as well as each plain test, so the recorder starts empty and
    // message counts can be compared exactly.
    void init()
    {
        vn::FormatSettings::SetCurrent(vn::FormatSettings::ForLcid(1044));
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
    }
    // Qt Test calls this even when a check has failed and left the test early. It also removes a
    // handler that the test itself put in place of the one from init.
    void cleanup() { SetMessageHandler(nullptr); }

    void modeMask_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("mask");
        // The position is the mode: mode 0 gives 8, mode 1 gives 2, and modes 6 and 7 give 0,
        // which filters nothing out.
        const int masks[] = {8, 2, 32, 16, 4, 2, 0, 0};
        for (int mode = 0; mode < 8; ++mode)
            QTest::addRow("mode %d", mode) << mode << masks[mode];
    }
    void modeMask()
    {
        QFETCH(int, mode);
        QFETCH(int, mask);
        QCOMPARE(TFileSelectionForm::ModeMask(std::uint8_t(mode)), mask);
        // Every tag fits mask 0; a tag fits only when it holds all of the mask's bits.
        QVERIFY(TFileSelectionForm::TagFits(62, 0));
        // Tag 3 is the bits 1 and 2. With mask 2 the bit is present and the tag fits; with mask 4,
        // 8, 16 or 32 it is missing and the tag does not.
        QCOMPARE(TFileSelectionForm::TagFits(3, mask), mask == 0 || mask == 2);
    }

    void modeDecidesColumnsAndCommands_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("useRegister");
        QTest::addColumn<bool>("pathShown");
        QTest::addColumn<bool>("yearColumnShown");
        QTest::addColumn<bool>("localCommands");
        QTest::addColumn<bool>("monthLabel");
        // The rows separate two influences. The folder or register choice decides the path column
        // and the local commands; the mode decides the year column and the month label.
        QTest::newRow("mode 1, register") << 1 << true << false << true << false << true;
        QTest::newRow("mode 1, folder") << 1 << false << true << true << true << true;
        QTest::newRow("mode 2, folder") << 2 << false << true << false << true << false;
        QTest::newRow("mode 2, register") << 2 << true << false << false << false << false;
    }
    void modeDecidesColumnsAndCommands()
    {
        QFETCH(int, mode);
        QFETCH(bool, useRegister);
        QFETCH(bool, pathShown);
        QFETCH(bool, yearColumnShown);
        QFETCH(bool, localCommands);
        QFETCH(bool, monthLabel);
        TFileSelectionSettings settings({QStringLiteral(".vtr")}, std::uint8_t(mode));
        settings.UseClientRegister = useRegister;
        // A mail handler is given in every row, so the difference in the mail command checked
        // below comes from the mode and not from a missing handler.
        settings.OnEmail = [](const QString&) {};
        TFileSelectionForm form;
        form.Setup(settings);
        QCOMPARE(!form.ListView->isColumnHidden(kPathColumn), pathShown);
        QCOMPARE(!form.ListView->isColumnHidden(kFinancialYearColumn), yearColumnShown);
        // The client number column's width is compared just for the register rows.
        if (useRegister)
            QCOMPARE(form.ListView->columnWidth(kClientNoColumn), 70);
        for (QAction* action : {form.DeleteAction, form.ChangePathAction})
            QCOMPARE(action->isVisible(), localCommands);
        QVERIFY(!form.ConvertAllAction->isVisible());
        // An action's visibility is its own property, so it can be read although the form is never
        // shown.
        QCOMPARE(form.EmailAction->isVisible(), mode == 1);
        // The form stays hidden in this test, so isVisible would be false for its widgets.
        // isVisibleTo tells whether the widget would appear if the form were shown.
        QCOMPARE(form.FinancialYearEndDateLabel->isVisibleTo(&form), monthLabel);
        QVERIFY(form.FinancialYearEndYearComboBox->isVisibleTo(&form));
        QVERIFY(form.FinancialYearEndDateComboBox->isVisibleTo(&form));
        QVERIFY(!form.YearGroupBox->isVisibleTo(&form));
        QVERIFY(!form.K3CheckBox->isVisibleTo(&form));
        QVERIFY(!form.FilterRadioGroup->isVisibleTo(&form));
        // The buttons must follow their actions. They are looked up by object name, so renaming
        // one in the form makes findChild return null here.
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("DeleteFileButton"))->isVisibleTo(&form), localCommands);
        QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("ChangePathButton"))->isVisibleTo(&form), localCommands);
    }

    void periodPresetsTheLists_data()
    {
        // The rows are built from today's year, so the expected years move along with the calendar
        // instead of being fixed in the test.
        const int year = vn::CurrentDate().year();
        QTest::addColumn<int>("yearMonth");
        QTest::addColumn<QString>("yearText");
        QTest::addColumn<int>("monthIndex");
        QTest::addColumn<int>("period");
        // A period is year * 100 + month. December 2023 would be 202312, the whole of 2022 would
        // be 202200, and 0 means no limit on year or month.
        QTest::newRow("all") << 0 << "All years" << 0 << 0;
        QTest::newRow("December this year") << year * 100 + 12 << QString::number(year) << 12 << year * 100 + 12;
        QTest::newRow("whole year before") << (year - 1) * 100 << QString::number(year - 1) << 0 << (year - 1) * 100;
    }
    void periodPresetsTheLists()
    {
        QFETCH(int, yearMonth);
        QFETCH(QString, yearText);
        QFETCH(int, monthIndex);
        QFETCH(int, period);
        ClientDocProvider provider;
        TFileSelectionSettings settings({QStringLiteral(".vtr")}, 2);
        settings.UseClientRegister = false;
        settings.YearMonth = yearMonth;
        settings.Path = QStringLiteral("/data/groups/");
        settings.OnGetFileList = provider.Lister();
        TFileSelectionForm form;
        form.Setup(settings);
        QCOMPARE(form.FinancialYearEndYearComboBox->currentText(), yearText);
        // Because "All months" takes index 0, a month's index equals its number: 12 is December,
        // and a whole-year period with month 0 lands on "All months".
        QCOMPARE(form.FinancialYearEndDateComboBox->currentIndex(), monthIndex);
        QCOMPARE(form.FinancialYearEndDateComboBox->itemText(0), QStringLiteral("All months"));
        QCOMPARE(form.FinancialYearEndDateComboBox->itemText(12), QStringLiteral("Desember"));
        // Presetting the two lists during Setup must not cause extra loads, so exactly one call is
        // expected.
        QCOMPARE(provider.calls.size(), 1);
        // The period goes out in the same form as it came in. The inner parentheses keep the
        // commas of the braced list from being read as further macro arguments.
        QCOMPARE(provider.calls[0], (QStringList{".vtr", "", "/data/groups/", QString::number(period), "", "0", ""}));
    }

    // Covers a search with no row chosen by the test, then a hit, then a repeat of that search
    // from the last row.
    void searchWithoutHitTellsOnce()
    {
        ClientDocProvider provider;
        TFileSelectionSettings settings({QStringLiteral(".vtr")}, 2);
        ListTwoLocalGroups(provider, settings);
        TFileSelectionForm form;
        form.Setup(settings);
        QCOMPARE(form.NumberOfFilesLabel->text(), QStringLiteral("Number of files: 2"));
        QCOMPARE(form.ListView->topLevelItem(0)->text(kFileNameColumn), QStringLiteral("a.vtr"));
        QCOMPARE(form.ListView->topLevelItem(0)->text(kPathColumn), QStringLiteral("/g/"));

        form.SearchTextEdit->setText(QStringLiteral("gamma"));
        form.Search();
        // The miss is said at once as 2205; question 2204 about going on from the top is not asked
        // here.
        QCOMPARE(m_messages->Numbers(), QList<int>{2205});
        QVERIFY(m_messages->asked.isEmpty());
        QCOMPARE(form.ListView->currentItem(), form.ListView->topLevelItem(0));

        // The description is searched too, from the row after the selected one.
        form.SearchTextEdit->setText(QStringLiteral("BETA"));
        // "BETA" matches the description "Beta AS" regardless of case, although the file name
        // b.vtr does not contain it.
        form.Search();
        QCOMPARE(form.ListView->currentItem()->text(kFileNameColumn), QStringLiteral("b.vtr"));
        form.Search();
        // The hit is now the current and last row, so repeating the search finds nothing below it
        // and leads to question 2204. No second 2205 is added.
        QCOMPARE(m_messages->asked, QList<int>{2204});
        QCOMPARE(m_messages->Numbers(), QList<int>{2205});
    }

    // Yes to "start from the top" searches the whole list once more; a text that is nowhere in it
    // is then said (2205) and the question is not asked again. It once came back after every Yes,
    // so that the list could only be left by answering No.
    void searchFromTheTopAsksOnce()
    {
        // Yes the first three times, then Cancel, so that a question that keeps coming back ends.
        struct YesThreeTimes : vntest::RecordingMessages
        {
            TZOLAnswer AskMsg(int number, const QString& text, const QString& detail, TZOLQuestionButtons buttons,
                              const QString& help, TZOLDefaultAnswer defaultAnswer, bool offer, bool& ticked) override
            {
                // The base class records the question and its own answer is dropped. Recording
                // comes first, so the size tested next already counts this question: 1 to 3 give
                // Yes, 4 gives Cancel.
                RecordingMessages::AskMsg(number, text, detail, buttons, help, defaultAnswer, offer, ticked);
                return asked.size() <= 3 ? TZOLAnswer::Yes : TZOLAnswer::Cancel;
            }
        };
        auto messages = std::make_shared<YesThreeTimes>();
        // Takes the place of the recorder from init, so this test must read its own object and not
        // m_messages.
        SetMessageHandler(messages);
        ClientDocProvider provider;
        TFileSelectionSettings settings({QStringLiteral(".vtr")}, 2);
        ListTwoLocalGroups(provider, settings);
        TFileSelectionForm form;
        form.Setup(settings);
        // Choosing a row makes the search start below it. That is what brings up question 2204,
        // unlike a search with nothing chosen.
        form.ListView->setCurrentItem(form.ListView->topLevelItem(0));
        form.SearchTextEdit->setText(QStringLiteral("gamma"));
        form.Search();
        QCOMPARE(messages->asked, QList<int>{2204});
        QCOMPARE(messages->Numbers(), QList<int>{2205});
        // A search that fails even from the top must leave the chosen row where it was.
        QCOMPARE(form.ListView->currentItem(), form.ListView->topLevelItem(0));

        // A text found only above the selected row is found from the top after the one Yes.
        messages->asked.clear();
        // Clearing the asked list above also restarts the count behind the Yes answers, so the
        // next question is again number one.
        messages->shown.clear();
        form.ListView->setCurrentItem(form.ListView->topLevelItem(1));
        form.SearchTextEdit->setText(QStringLiteral("alfa"));
        form.Search();
        QCOMPARE(messages->asked, QList<int>{2204});
        QVERIFY(messages->shown.isEmpty());
        QCOMPARE(form.ListView->currentItem()->text(kFileNameColumn), QStringLiteral("a.vtr"));
    }

    void failedDeletionIsReported()
    {
        ClientDocProvider provider;
        // The file lies in a folder that is not expected to exist, so removing it fails without
        // needing special access rights.
        const QString missing = QDir::tempPath() + QStringLiteral("/clientdoc-gone/alfa.vtr");
        provider.entries = {{missing, QStringLiteral("Alfa AS")}};
        TFileSelectionSettings settings({QStringLiteral(".vtr")}, 2);
        settings.UseClientRegister = false;
        settings.OnGetFileList = provider.Lister();
        TFileSelectionForm form;
        form.Setup(settings);
        form.ListView->setCurrentItem(form.ListView->topLevelItem(0));
        QVERIFY(form.DeleteAction->isEnabled());
        // The deletion asks for confirmation first, and the recorder must answer Yes for the
        // removal to be tried at all.
        m_messages->answer = TZOLAnswer::Yes;
        form.DeleteAction->trigger();
        QCOMPARE(m_messages->asked, QList<int>{0});
        QCOMPARE(m_messages->shown.size(), 1);
        // The recorder keeps a message as number, kind and text in one string, hence the "0 error
        // " before the text. The system's reason follows the colon and is compared separately.
        QVERIFY2(m_messages->shown[0].startsWith(QStringLiteral("0 error Kan ikke slette filen «%1»: ").arg(missing)),
                 qPrintable(m_messages->shown[0]));
        // The system's reason, in the language Qt's texts follow.
        QFile gone(missing);
        // Repeating the same failing removal here yields the reason to compare with, so no system
        // text is written into the test.
        QVERIFY(!gone.remove());
        QVERIFY2(m_messages->shown[0].endsWith(gone.errorString()), qPrintable(gone.errorString()));
        // The list is loaded by Setup and once more after the attempt, even though the deletion
        // failed.
        QCOMPARE(provider.calls.size(), 2);
    }

    // "Change path..." edits the folder in the path dialog; OK lists the new folder, Cancel keeps
    // the old one without reloading.
    void changePathReloadsFromTheNewFolder_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void changePathReloadsFromTheNewFolder()
    {
        QFETCH(bool, confirm);
        // A real, empty folder that is removed again when the test ends.
        QTemporaryDir newFolder;
        ClientDocProvider provider;
        TFileSelectionSettings settings({QStringLiteral(".vtr")}, 2);
        settings.UseClientRegister = false;
        settings.Path = QStringLiteral("/data/groups/");
        settings.OnGetFileList = provider.Lister();
        TFileSelectionForm form;
        form.Setup(settings);
        QString shownPath;
        // Registered before the click, because the path dialog runs modally inside it and the
        // click does not return until the dialog is closed.
        vntest::WhenModal<TChangePathForm>([&](TChangePathForm& dialog) {
            shownPath = dialog.PathEdit->text();
            // The new folder is typed in both rows and just the button differs, so the Cancel row
            // shows that typed text is discarded.
            dialog.PathEdit->setText(newFolder.path());
            (confirm ? dialog.OKButton : dialog.CancelButton)->click();
        });
        form.findChild<QPushButton*>(QStringLiteral("ChangePathButton"))->click();
        QCOMPARE(shownPath, QStringLiteral("/data/groups/"));
        QCOMPARE(provider.calls.size(), confirm ? 2 : 1);
        // Comparing as QDir makes a trailing slash irrelevant, so "/data/groups" and
        // "/data/groups/" count as the same folder.
        QCOMPARE(QDir(provider.calls.last().at(2)), QDir(confirm ? newFolder.path() : QStringLiteral("/data/groups/")));
        // The form writes the accepted folder back into the caller's settings, so the settings
        // must live as long as the form uses them.
        QCOMPARE(QDir(settings.Path), QDir(provider.calls.last().at(2)));
    }

    void openAnswersTheChosenEntry_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("expected");
        QTest::newRow("open") << true << "/g/a.vtr";
        QTest::newRow("close") << false << "";
    }
    void openAnswersTheChosenEntry()
    {
        QFETCH(bool, open);
        QFETCH(QString, expected);
        ClientDocProvider provider;
        provider.entries = {{QStringLiteral("/g/a.vtr"), QStringLiteral("Alfa AS")}};
        TFileSelectionSettings settings({QStringLiteral(".vtr")}, 2);
        settings.UseClientRegister = false;
        settings.OnGetFileList = provider.Lister();
        // SelectFile creates and runs the form itself, so the test can reach it just through this
        // callback. The entry is selected in both rows, which shows that closing gives an empty
        // string even with a document chosen.
        vntest::WhenModal<TFileSelectionForm>([open](TFileSelectionForm& form) {
            form.ListView->setCurrentItem(form.ListView->topLevelItem(0));
            if (open)
                form.findChild<QPushButton*>(QStringLiteral("OpenButton"))->click();
            else
                form.CloseButton->click();
        });
        QCOMPARE(TFileSelectionForm::SelectFile(settings), expected);
    }

    // "Change description" on the one row chosen by a click asks for the text in "Endre
    // beskrivelse", the row's description filled in and selected. A new text goes to the caller
    // and the list is filled again with the document still chosen; Return on the text as it was,
    // or Escape, gives the caller nothing; a failure is said and the list stays as it was.
    void changeDescriptionAsksAndHandsOver_data()
    {
        // An empty typed text means that just the key is pressed. handedOver holds
        // "path|description" for each call to the handler, and lists is the expected number of
        // loads: 1 for Setup alone, 2 when the list was filled again.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("handedOver");
        QTest::addColumn<int>("lists");
        // The spaces around the typed text are expected to be gone when it reaches the handler.
        QTest::newRow("new text") << "  Alfa konsern 2023 " << int(Qt::Key_Return) << false
                                  << QStringList{"/g/a.vtr|Alfa konsern 2023"} << 2;
        QTest::newRow("unchanged") << "" << int(Qt::Key_Return) << false << QStringList{} << 1;
        QTest::newRow("escape") << "Noe annet" << int(Qt::Key_Escape) << false << QStringList{} << 1;
        // The handler is reached and then throws, so the text counts as handed over but no second
        // load follows.
        QTest::newRow("cannot be written") << "Noe annet" << int(Qt::Key_Return) << true
                                           << QStringList{"/g/a.vtr|Noe annet"} << 1;
    }
    void changeDescriptionAsksAndHandsOver()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(bool, fails);
        QFETCH(QStringList, handedOver);
        QFETCH(int, lists);
        ClientDocProvider provider;
        TFileSelectionSettings settings({QStringLiteral(".vtr")}, 2);
        ListTwoLocalGroups(provider, settings);
        QStringList calls;
        const QString failure = QString::fromUtf8("Kan ikke skrive filen «/g/a.vtr»: ingen tilgang");
        // The call is recorded before the exception is thrown, so the failing row can still check
        // what was handed over.
        settings.OnChangeDescription = [&](const QString& fileName, const QString& description) {
            calls << fileName + u'|' + description;
            if (fails)
                throw EStorageException(failure);
        };
        TFileSelectionForm form;
        form.Setup(settings);
        // Real mouse clicks and isVisible need a window on screen, so this test shows the form and
        // waits until it is exposed.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* button = form.findChild<QPushButton*>(QStringLiteral("ChangeTextButton"));
        QVERIFY(button && button->isVisible());
        // Filling the list alone does not enable the command; the click on a row below does.
        QVERIFY(!button->isEnabled());
        QTreeWidgetItem* alfa = form.ListView->topLevelItem(0);
        QCOMPARE(alfa->text(kFileNameColumn), QStringLiteral("a.vtr"));
        // The item's rectangle is in viewport coordinates, so the click has to go to the viewport
        // and not to the list widget.
        QTest::mouseClick(form.ListView->viewport(), Qt::LeftButton, {}, form.ListView->visualItemRect(alfa).center());
        QVERIFY(button->isEnabled());

        // Copied out of the dialog while it is open and checked after it has closed.
        QString caption, shown, selected, label;
        QStringList buttons;
        vntest::WhenModal<QInputDialog>([&](QInputDialog& dialog) {
            caption = dialog.windowTitle();
            label = dialog.labelText();
            auto* edit = dialog.findChild<QLineEdit*>();
            shown = edit->text();
            selected = edit->selectedText();
            for (QPushButton* each : dialog.findChildren<QPushButton*>())
                buttons << each->text();
            // The picture is taken before any typing, so it shows the dialog as it opens. Nothing
            // is compared with it.
            dialog.grab().save(vntest::GrabPath(QStringLiteral("change-description.png")));
            // The whole old text is selected, so the first key typed replaces it and the result is
            // just the typed text.
            if (!typed.isEmpty())
                QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key(key));
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Endre beskrivelse"));
        QCOMPARE(label, QString::fromUtf8("Beskrivelse av «a.vtr»:"));
        QCOMPARE(shown, QStringLiteral("Alfa AS"));
        QCOMPARE(selected, QStringLiteral("Alfa AS"));
        // The order of dialog buttons depends on the platform's style, so the texts are sorted
        // before they are compared.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Avbryt", "OK"}));
        QCOMPARE(calls, handedOver);
        QCOMPARE(provider.calls.size(), lists);
        // The exception's text must reach the user unchanged, with nothing shown in the other
        // rows.
        QCOMPARE(m_messages->shown, fails ? QStringList{QStringLiteral("0 error ") + failure} : QStringList{});
        QVERIFY(form.isVisible());
        // The row is looked up through the list again, since a refill may have replaced the item
        // that alfa points to.
        QCOMPARE(form.ListView->currentItem()->text(kFileNameColumn), QStringLiteral("a.vtr"));
    }

    // The register keeps its documents' descriptions: there the command is greyed and says so.
    void changeDescriptionGreyedForTheRegister()
    {
        ClientDocProvider provider;
        provider.entries = {{QStringLiteral("/g/a.vtr"), QStringLiteral("Alfa AS")}};
        // UseClientRegister is left at its default here, and the test depends on that default
        // meaning the register.
        TFileSelectionSettings settings({QStringLiteral(".vtr")}, 2);
        settings.OnGetFileList = provider.Lister();
        TFileSelectionForm form;
        form.Setup(settings);
        form.ListView->setCurrentItem(form.ListView->topLevelItem(0));
        // Shows that the selection itself is in order, so the greyed command below is not
        // explained by a missing row.
        QVERIFY(form.OpenAction->isEnabled());
        auto* button = form.findChild<QPushButton*>(QStringLiteral("ChangeTextButton"));
        QVERIFY(button->isVisibleTo(&form));
        QVERIFY(!button->isEnabled());
        QVERIFY(!form.ChangeDescriptionAction->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("Beskrivelsen endres i klientregisteret"));
    }

    void emptyExtensionsAreRefused()
    {
        // The constructor itself raises the error, so settings without an extension cannot reach a
        // form.
        QCOMPARE(vntest::RaisedText([] { TFileSelectionSettings settings({}, 2); }),
                 QStringLiteral("TFileSelectionSettings.Create: Extension cannot be set to empty."));
    }

    // The bureau's newer list: the filter offers "Mine" and "All" to a user without office, and the
    // provider hears the chosen kind.
    void newListSendsTheFilterKind()
    {
        // The facade, the flag manager and the back-end creator are shared by the whole process,
        // so the test starts from a reset facade and undoes its own changes at the end.
        BureauFacadeHandler().Reset();
        vntest::BureauFacadeDouble server;
        server.store.features = {QStringLiteral("ShowNewTolmaForteckning")};
        BureauFlagManager().OnGetUsed = [](bool& value) { value = true; };
        BureauFlagManager().OnGetConnected = [](bool& value) { value = true; };
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau,
                                            [] { return std::make_unique<vntest::VorakBackEndDouble>(); });
        {
            // The inner block destroys the form and the connection before the creator and the flag
            // handlers are taken away.
            TVorakConnection connection;
            connection.Connect(3);
            ClientDocProvider provider;
            TFileSelectionSettings settings({QStringLiteral(".vtr")}, 1);
            settings.UseNewBureauList = true;
            settings.OnGetFileList = provider.Lister();
            TFileSelectionForm form;
            form.Setup(settings);
            QVERIFY(form.NewListMode());
            QVERIFY(form.FilterRadioGroup->isVisibleTo(&form));
            QStringList items;
            for (QRadioButton* button : form.FilterButtons)
                items << button->text();
            QCOMPARE(items, (QStringList{"Mine", "All"}));
            // The first load uses "Mine", sent as 2. Clicking "All" causes one more load and sends
            // 0.
            QCOMPARE(provider.calls.last().at(5), QStringLiteral("2"));
            form.FilterButtons.last()->click();
            QCOMPARE(provider.calls.size(), 2);
            QCOMPARE(provider.calls.last().at(5), QStringLiteral("0"));
            QCOMPARE(provider.calls.last().at(1), QString());
        }
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau, nullptr);
        BureauFlagManager().OnGetUsed = nullptr;
        BureauFlagManager().OnGetConnected = nullptr;
        BureauFacadeHandler().Reset();
    }
};

VN_TEST_CLASS(TstFileSelectionDlg);
#include "tst_FileSelectionDlg.moc"
