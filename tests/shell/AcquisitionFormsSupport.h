#pragma once

// The acquisition forms of an imported group as the shell tests fill them: form fields by name,
// the first analysis typed in, the subsidiary with its forms, the main window shown.

#include "ImportedGroup.h"
#include "TreeWidgetLines.h"
#include "common/DialogTesting.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/PageFormSupport.h"
#include "dc/ui/FormManager.h"
#include "framework/ui/WindowManager.h"
#include "group/AcquisitionModule.h"
#include "group/CompanyList.h"
#include "group/CurrencyTranslationForm.h"
#include "group/DcForms.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnRowManager.h"
#include "group/ui/AcquisitionDialogs.h"
#include "group/ui/AmGfoMonitor.h"
#include "import/ui/UpdateWithSieForm.h"
#include "shell/VnMainForm.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <optional>

namespace shelltest {

inline TValuePath FormField(TVnRoot& root, const char* form, int instance, const char* child)
{
    TValuePath path, field;
    if (DcFindFormPath(root.RootId(), QLatin1String(form), instance, path))
        DcChildPath(path, QLatin1String(child), field);
    return field;
}

// The first acquisition's date, price and the equity then (share capital, other equity), in the
// order a user types them.
inline bool EnterAcquisition(TVnRoot& root, const char* date, int price, int shareCapital, int otherEquity)
{
    return DcSetString(FormField(root, "ACQ", 1, "sid1 F1 value"), QString::fromLatin1(date))
           && DcSetInteger(FormField(root, "ACQ", 1, "sid1 F3 value"), price)
           && DcSetInteger(FormField(root, "ACQ", 1, "sid1 F10 value"), shareCapital)
           && DcSetInteger(FormField(root, "ACQ", 1, "sid1 F11 value"), otherEquity);
}

// The first subsidiary, with its acquisition and consolidation forms as the new-acquisition
// dialog adds them where the import has not.
inline TJuridicalPerson* SubsidiaryWithForms(TVnRoot& root)
{
    TJuridicalPerson* subsidiary = root.FindCompanyList()->GetChildCompany(0);
    if (!subsidiary)
        return nullptr;
    TAcquisitionModule& module = *root.GetAcquisitionModule();
    for (const char* form : {"ACQ", "KOPPLING"})
        if (!subsidiary->Forms().HasName(QLatin1String(form)))
            module.AddForm(subsidiary->CompanyId(), QLatin1String(form), -1, true);
    return subsidiary;
}

// The main window at the size the pages are worked in, shown.
inline TVnMainForm* ShownMainWindow(ImportedGroup& group)
{
    auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
    if (main) {
        main->resize(1200, 800);
        main->show();
    }
    return main;
}

// The first subsidiary with its forms, held 80 % from its first acquisition, the acquisition module
// switched on; null when the forms could not be had.
inline TJuridicalPerson* EightyPercentSubsidiary(TVnRoot& root)
{
    TAcquisitionModule& module = *root.GetAcquisitionModule();
    module.SetActive(true);
    module.Synchronize();
    TJuridicalPerson* subsidiary = SubsidiaryWithForms(root);
    return subsidiary && DcSetFloat(FormField(root, "ACQ", 1, "sid1 F2 value"), 0.8) ? subsidiary : nullptr;
}

// SEK in the group's currency table at 90 (average) and 93 (closing) per 100, committed.
inline void SekAt90And93(TVnRoot& root)
{
    TCurrencyTranslationForm* table = root.CurrencyTable();
    if (table->Abbreviations().indexOf(QStringLiteral("SEK")) < 0)
        table->AddCurrency(QStringLiteral("Svenska kronor"), QStringLiteral("SEK"), 100);
    const int sek = table->Abbreviations().indexOf(QStringLiteral("SEK"));
    table->SetRateText(sek, kRateAverage, QStringLiteral("90"));
    table->SetRateText(sek, kRateClosing, QStringLiteral("93"));
    table->CommitTable();
}

// The company's accounts made SEK and the company foreign, as its "Saldo" page does.
inline void MakeForeignInSek(TJuridicalPerson& company)
{
    std::unique_ptr<TSortedAccountList> accounts = company.CopyAccounts();
    accounts->SetCurrency(QStringLiteral("SEK"));
    company.SetAccounts(*accounts);
    company.SetForeign(true);
}

// SEK at 90 and 93, the first subsidiary held 80 % from 1 January 2021 (bought for 1 000 kroner
// when its equity was 500 and 300), then made foreign in SEK: the subsidiary, null when the forms
// could not be had.
inline TJuridicalPerson* SekSubsidiaryBoughtIn2021(ImportedGroup& group)
{
    TVnRoot& root = *group.Root();
    SekAt90And93(root);
    TJuridicalPerson* subsidiary = EightyPercentSubsidiary(root);
    if (!subsidiary || !EnterAcquisition(root, "2021-1-1", 1000, 500, 300))
        return nullptr;
    MakeForeignInSek(*subsidiary);
    group.RunQueue();
    return subsidiary;
}

// "Nytt förvärv/avyttring" as Ctrl+A on the main window opens it, the share change typed and OK
// pressed: whether the dialog refused it and stayed open; nothing when the window could not be
// made active.
inline std::optional<bool> PressNewAcquisition(ImportedGroup& group, QWidget* main, int change)
{
    group.Module.UpdateActions();
    group.Recorder.Messages.clear();
    bool stayedOpen = false;
    vntest::WhenModal<TNewAcquisitionForm>([&stayedOpen, change](TNewAcquisitionForm& form) {
        form.ChangeSpin->setValue(change);
        form.OkButton->click();
        stayedOpen = form.isVisible();
    });
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main))
        return std::nullopt;
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == main ? focus : main, Qt::Key_A, Qt::ControlModifier);
    group.RunQueue();
    return stayedOpen;
}

// The line of "Oversikt" (the tree in the main window's panel) for the form FormName under the
// company whose name holds Company, clicked as a user clicks its caption; false when the tree
// shows no such line. Instance picks one of several forms of that name (0: the first).
inline bool ClickInOverview(ImportedGroup& group, TVnMainForm& main, const QString& company, const QString& formName,
                            int instance = 0)
{
    TAmGfoMonitor* overview = main.AcquisitionOverview();
    if (!overview)
        return false;
    QTreeWidget* tree = overview->GfoTreeView();
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !found; ++it) {
        auto* form = dynamic_cast<TTreeNodeDcFormAction*>(overview->ActionOf(*it));
        bool under = false;
        for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            under = under || up->text(0).contains(company);
        if (form && under && form->Form().FormName == formName && (instance == 0 || form->Form().Path.Instance() == instance))
            found = *it;
    }
    if (!found)
        return false;
    for (QTreeWidgetItem* up = found->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree->scrollToItem(found);
    const QRect line = tree->visualItemRect(found);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(line.left() + 10, line.center().y()));
    group.RunQueue();
    QApplication::processEvents();
    return true;
}

// The lines of "Oversikt", two blanks of indent a level.
inline QStringList OverviewLines(TVnMainForm& main)
{
    TAmGfoMonitor* overview = main.AcquisitionOverview();
    return overview ? TreeLines(overview->GfoTreeView()) : QStringList{u"no overview"_qs};
}

// The lines of "Oversikt" under the company's line (its name, " - " and its id), without their
// indent; empty when the tree shows no such company.
inline QStringList OverviewLinesUnder(TVnMainForm& main, const QString& company)
{
    const QStringList lines = OverviewLines(main);
    QStringList under;
    for (qsizetype i = lines.indexOf(company) + 1; i > 0 && i < lines.size() && lines[i].startsWith(u' '); ++i)
        under << lines[i].trimmed();
    return under;
}

// The data-entry monitor the work area shows; null without one.
inline TFormManager* ActiveFormManager(ImportedGroup& group)
{
    return dynamic_cast<TFormManager*>(group.Windows()->ActiveMonitor());
}

// The editor of the form view's field with the cursor put in it, as a click on the field puts it;
// null when the field takes no cursor or its editor never gets the focus.
inline QWidget* FocusedEditor(TDuzoView& view, IDuzoControl& field)
{
    if (!view.ActivateField(&field, field.GetFieldNo()))
        return nullptr;
    auto* editor = qobject_cast<QWidget*>(view.FlyWeight(0));
    if (!editor || !QTest::qWaitFor([editor] { return editor->hasFocus(); }))
        return nullptr;
    return editor;
}

// Types the text into the form view's field and presses Enter, which stores it and moves on
// unless the field is the page's last; the program's idle passes run the view's queued commands.
inline void TypeInto(ImportedGroup& group, TDuzoView& view, const char* name, const QString& text, bool last = false)
{
    IDuzoControl* field = pagetest::ControlNamed(view, name);
    QVERIFY(field);
    if (view.CurrentControl() != field)
        QVERIFY(view.ActivateField(field, field->GetFieldNo()));
    auto* editor = qobject_cast<QWidget*>(view.FlyWeight(0));
    QVERIFY(editor);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    for (int pass = 0; pass < 20 && (last || view.CurrentControl() == field); ++pass) {
        QApplication::processEvents();
        group.RunQueue();
    }
    QCOMPARE(view.CurrentControl() == field, last);
}

// Types each field's text as TypeInto does, in order, the last as the page's last field; a field
// that fails is named in the failure.
inline void TypeIntoFields(ImportedGroup& group, TDuzoView& view,
                           std::initializer_list<std::pair<const char*, QString>> fields)
{
    int left = int(fields.size());
    for (const auto& [name, text] : fields) {
        TypeInto(group, view, name, text, --left == 0);
        QVERIFY2(!QTest::currentTestFailed(), name);
    }
}

// "Egenkapital i konsernet" opened from the menu "&Bilagor" as its window then shows it, a line a
// row: "this year | last year", the fields' texts without the thousands' spaces.
inline QStringList EquitySummaryShown(ImportedGroup& group, QMainWindow& main)
{
    group.Module.UpdateActions();
    if (!vntest::ClickMenuItem(main, QStringLiteral("&Bilagor"), QStringLiteral("&Eget kapital i vantrolen")))
        return {u"no menu item"_qs};
    group.RunQueue();
    TFormManager* form = ActiveFormManager(group);
    TDuzoView* view = form ? form->CurrentView() : nullptr;
    if (!view)
        return {u"no summary window"_qs};
    const auto text = [view](const QString& name) {
        auto* field = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(*view, name.toLatin1().constData()));
        return field ? field->Text().remove(QChar(0xA0)).remove(u' ') : u"no "_qs + name;
    };
    QStringList lines;
    for (const QString& row : {u"Majority"_qs, u"Minority"_qs, u"Equity"_qs, u"Result"_qs, u"MinorityResult"_qs,
                              u"MajorityResult"_qs})
        lines << text(u"Field"_qs + row) + u" | "_qs + text(u"Field"_qs + row + u"LastYear"_qs);
    return lines;
}

// The goodwill row of "Sammenstilling merverdier" opened from the menu "&Bilagor" as its window
// then shows it: at the purchases, amortised before this year, this year, remaining, the fields'
// texts without the thousands' spaces.
inline QStringList GoodwillSummaryShown(ImportedGroup& group, QMainWindow& main)
{
    group.Module.UpdateActions();
    if (!vntest::ClickMenuItem(main, QStringLiteral("&Bilagor"), QString::fromUtf8("Sammanställning över-/&undervärden")))
        return {u"no menu item"_qs};
    group.RunQueue();
    TFormManager* form = ActiveFormManager(group);
    TDuzoView* view = form ? form->CurrentView() : nullptr;
    if (!view)
        return {u"no summary window"_qs};
    QStringList shown;
    for (const char* name : {"FieldGoodwill0", "FieldGoodwill1", "FieldGoodwill2", "FieldGoodwill3"}) {
        auto* field = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(*view, name));
        shown << (field ? field->Text().remove(QChar(0xA0)).remove(u' ') : u"no "_qs + QLatin1String(name));
    }
    return shown;
}

// The worksheet's row with the caption; -1 without one.
inline int RowOfCaption(TVnRowManager& layout, const QString& caption)
{
    for (int row = 0; row < layout.TableRowCount(); ++row)
        if (layout.TableRowAt(row)->Caption() == caption)
            return row;
    return -1;
}

// A row's total in the worksheet's group column as the worksheet shows it; NaN without the row.
inline double WorksheetTotal(TVnRowManager& layout, const QString& caption)
{
    const int row = RowOfCaption(layout, caption);
    return row >= 0 && layout.GridManager() ? layout.GridManager()->GetGroupTotal(row) : std::nan("");
}

// Every company read again from its file through "Uppdatera vantrolföretag" on the menu; whether
// the update ran.
inline bool UpdateFromTheFiles(ImportedGroup& group, QMainWindow& main)
{
    group.Recorder.Questions.DefaultAnswer = kGroupAnswerYes;
    bool updated = false;
    vntest::WhenModal<TUpdateWithSIEForm>([&updated](TUpdateWithSIEForm& form) {
        form.AltComboBox->setCurrentIndex(TUpdateWithSIEForm::kAllCompanies);
        form.AltComboBoxChange();
        form.UpdateButton->click();
        updated = form.Updated();
        form.reject();
    });
    group.Module.UpdateActions();
    const bool clicked = vntest::ClickSubmenuItem(main, u"&Import/Uppdatering/Export"_qs,
                                                  QString::fromUtf8("U&ppdatera vantrolföretag..."));
    group.Recorder.Questions.DefaultAnswer = kGroupAnswerNo;
    group.RunQueue();
    return clicked && updated;
}

} // namespace shelltest
