#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "clientregister/ui/FileSelectionDlg.h"
#include "framework/QovDocument.h"
#include "Engines/DuzoApi/DuzoAddress.h"
#include "group/SortedAccountList.h"
#include "group/VnSettings.h"
#include "import/ImportLibrary.h"

#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

namespace {

enum { kNameColumn = 0, kDescriptionColumn = 2 };

const QString kListCommand = QString::fromUtf8("Öppna via förteckningen. . .");

// A group file saved by an earlier build, copied into the folder under that name.
QString EarlierGroupCopy(const QTemporaryDir& folder, const QString& version, const QString& name)
{
    const QString path = folder.filePath(name);
    QFile::copy(vntest::FixturesDir() + QStringLiteral("/compat/Konsern-%1.vtr").arg(version), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QTreeWidgetItem* RowOf(TFileSelectionForm& form, const QString& name)
{
    for (int i = 0; i < form.ListView->topLevelItemCount(); ++i) {
        if (form.ListView->topLevelItem(i)->text(kNameColumn) == name)
            return form.ListView->topLevelItem(i);
    }
    return nullptr;
}

void ClickRow(TFileSelectionForm& form, QTreeWidgetItem* row)
{
    QTest::mouseClick(form.ListView->viewport(), Qt::LeftButton, {}, form.ListView->visualItemRect(row).center());
}

QString StoredDescription(const QString& path)
{
    TStorageMetaData metaData;
    QuickCheckStorageFile(path, &metaData);
    return metaData.GetDescription();
}

} // namespace

class TstVnDocumentDescription : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        // Files of earlier versions are converted as they open, as the program's start installs it.
        RegisterImport();
    }
    void cleanupTestCase()
    {
        UnregisterQovDocument();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
        TRootIdManager::Reset();
    }

    // Arkiv > "Öppna via förteckningen. . ." over a folder with a group of an earlier build: the
    // row clicked, "Change description" clicked, the new text typed over the old and Return. The
    // list shows the new text at once and its search finds it; the list opened again shows it
    // still, and the group opens from it with its companies and figures. A group that is open
    // in the program meanwhile takes the text too: nothing is left to save for it, and its next
    // save (Ctrl+S) keeps the text in the file.
    void descriptionStaysWithTheFile_data()
    {
        QTest::addColumn<bool>("openMeanwhile");
        QTest::newRow("group not open") << false;
        QTest::newRow("group open in the program") << true;
    }
    void descriptionStaysWithTheFile()
    {
        QFETCH(bool, openMeanwhile);
        QTemporaryDir folder;
        const QString path = EarlierGroupCopy(folder, QStringLiteral("2021.1"), QStringLiteral("konsern.vtr"));
        EarlierGroupCopy(folder, QStringLiteral("2021.9"), QStringLiteral("annen.vtr"));
        GroupFileMessages messages;
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        // The program's settings stand once it has started.
        SetSaveFolder(folder.path() + u'/');
        // The fixture's forms carry an empty schema's checksum; the build after it converts them.
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.2"));
        QMainWindow& main = *app->MainForm();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        if (openMeanwhile) {
            QVERIFY(app->OpenGroupFile(QStringLiteral("konsern.vtr"), folder.path() + u'/', QString()));
            QVERIFY(!app->Group()->GetModified());
        }

        const QString text = QString::fromUtf8("Konsern Øst, utkast til styret");
        QString before, after, found, prefilled;
        vntest::WhenModal<TFileSelectionForm>([&](TFileSelectionForm& form) {
            QTreeWidgetItem* row = RowOf(form, QStringLiteral("konsern.vtr"));
            QVERIFY(row);
            before = row->text(kDescriptionColumn);
            ClickRow(form, row);
            vntest::WhenModal<QInputDialog>([&](QInputDialog& dialog) {
                auto* edit = dialog.findChild<QLineEdit*>();
                prefilled = edit->selectedText();
                dialog.grab().save(vntest::GrabPath(QStringLiteral("change-description-input.png")));
                QTest::keyClicks(edit, text);
                QTest::keyClick(edit, Qt::Key_Return);
            });
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ChangeTextButton")), Qt::LeftButton);
            after = RowOf(form, QStringLiteral("konsern.vtr"))->text(kDescriptionColumn);
            form.grab().save(vntest::GrabPath(QStringLiteral("change-description-list.png")));
            form.resize(800, 600);
            form.grab().save(vntest::GrabPath(QStringLiteral("change-description-list-800.png")));
            // The search starts after the row chosen: from the other one it finds the new text.
            // (Where the text is nowhere, its question to start again from the top would come
            // back for every Yes the test's messages give.)
            if (after == text) {
                ClickRow(form, RowOf(form, QStringLiteral("annen.vtr")));
                QTest::keyClicks(form.SearchTextEdit, QString::fromUtf8("øst, utkast"));
                QTest::keyClick(form.SearchTextEdit, Qt::Key_Return);
                found = form.ListView->currentItem()->text(kNameColumn);
            }
            QTest::mouseClick(form.CloseButton, Qt::LeftButton);
        });
        QVERIFY(vntest::ClickMenuItem(main, QStringLiteral("&Arkiv"), kListCommand));
        // Until now the list showed the company the group is of.
        QCOMPARE(before, QString::fromUtf8("Övningsbolaget AB"));
        QCOMPARE(prefilled, before);
        QCOMPARE(after, text);
        QCOMPARE(found, QStringLiteral("konsern.vtr"));
        QCOMPARE(StoredDescription(path), text);

        if (openMeanwhile) {
            TVnRoot* group = app->Group();
            QVERIFY(group);
            QVERIFY(!group->GetModified());
            QVERIFY(group->FileLocked());
            QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier);
            TStorageMetaData saved;
            QCOMPARE(QuickCheckStorageFile(path, &saved), StorageStatus::NotExclusive);
            // Written by this build, with the text.
            QCOMPARE(saved.GetMetaData(QStringLiteral("FileVersion")), QStringLiteral("2021.2"));
            QCOMPARE(saved.GetDescription(), text);
        }

        QString reopened;
        vntest::WhenModal<TFileSelectionForm>([&](TFileSelectionForm& form) {
            QTreeWidgetItem* row = RowOf(form, QStringLiteral("konsern.vtr"));
            QVERIFY(row);
            reopened = row->text(kDescriptionColumn);
            ClickRow(form, row);
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("OpenButton")), Qt::LeftButton);
        });
        QVERIFY(vntest::ClickMenuItem(main, QStringLiteral("&Arkiv"), kListCommand));
        QCOMPARE(reopened, text);
        TVnRoot* group = app->Group();
        QVERIFY2(group, qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(group->DocumentDescription(), text);
        // What the build that saved it read back (Konsern-2021.1.txt): the parent and its stock,
        // the subsidiary in SEK and its receivables.
        TCompanyList* companies = group->FindCompanyList();
        const TJuridicalPerson* parent = companies->GetParentCompany();
        QCOMPARE(parent->CompanyId(), QStringLiteral("556252-9155"));
        QCOMPARE(parent->Accounts().BalanceOf(1410), 182152.00);
        QCOMPARE(companies->GetChildCount(), 1);
        const TJuridicalPerson* subsidiary = companies->GetChildCompany(0);
        QCOMPARE(subsidiary->Name(), QString::fromUtf8("Exempelföretag 44"));
        QCOMPARE(subsidiary->Accounts().Currency(), QStringLiteral("SEK"));
        QCOMPARE(subsidiary->Accounts().BalanceOf(1510), 200000.00);
        QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u'\n')));
    }

    // A file that cannot be written keeps its description, and the list says why.
    void readOnlyFileSaysWhy()
    {
        QTemporaryDir folder;
        const QString path = EarlierGroupCopy(folder, QStringLiteral("2021.1"), QStringLiteral("konsern.vtr"));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        SetSaveFolder(folder.path() + u'/');
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        const auto restore = qScopeGuard([] { SetMessageHandler(nullptr); });
        QMainWindow& main = *app->MainForm();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QString message, after;
        vntest::WhenModal<TFileSelectionForm>([&](TFileSelectionForm& form) {
            ClickRow(form, RowOf(form, QStringLiteral("konsern.vtr")));
            vntest::WhenModal<QInputDialog>([&](QInputDialog& dialog) {
                auto* edit = dialog.findChild<QLineEdit*>();
                QTest::keyClicks(edit, QStringLiteral("Ny tekst"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("ChangeTextButton")), Qt::LeftButton);
            after = RowOf(form, QStringLiteral("konsern.vtr"))->text(kDescriptionColumn);
            QTest::mouseClick(form.CloseButton, Qt::LeftButton);
        });
        QVERIFY(vntest::ClickMenuItem(main, QStringLiteral("&Arkiv"), kListCommand));
        QCOMPARE(after, QString::fromUtf8("Övningsbolaget AB"));
        QVERIFY(StoredDescription(path).isEmpty());
        QCOMPARE(messages->shown, QStringList{QString::fromUtf8("0 error Kan ikke skrive filen «%1»: ingen tilgang").arg(path)});
    }
};

VN_TEST_CLASS(TstVnDocumentDescription);
#include "tst_VnDocumentDescription.moc"
