/*
 * Tests the dialog for choosing a user field by running it for real: UserFieldRun queues an
 * action, opens the modal dialog and returns its result. The kinds come from the shared
 * TUserFieldManager, which noKinds expects to be empty and kinds fills and empties again. The two
 * helper classes make each path visible, as the settings control can refuse and leaves a mark in
 * the data when it accepts.
 */
#include "wordproc/ui/SelectUserFieldForm.h"

#include "common/TestSupport.h"
#include "docgen/FieldObjects.h"
#include "wordproc/UserFields.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// A kind whose settings control refuses until told otherwise.
class UserFieldSettingsFrame : public QWidget, public IUserFieldSettings
{
public:
    using QWidget::QWidget;
    // Keeps the name it was given, so the test can see that the control received the existing
    // field.
    void Init(TZOLStorageUnit*, TUserFieldData& data) override { initName = data.Name; }
    // Refusing leaves the data untouched; accepting writes "applied", which shows that this
    // control and not the plain Apply of the kind has run.
    bool Apply(TUserFieldData& data) override
    {
        if (!accepts)
            return false;
        data.Format = QStringLiteral("applied");
        return true;
    }
    // Static because the dialog makes the control itself, so the test has no instance to set up
    // beforehand.
    static inline bool accepts = false;
    QString initName;
};

class UserFieldKind : public TUserField
{
public:
    UserFieldKind(const QString& caption, bool withFrame)
        : TUserField(caption, caption + QStringLiteral(" description")), m_withFrame(withFrame)
    {
    }
    // The format serves as the key here: data with the format "Styre" selects the kind with that
    // caption.
    bool Matches(const TUserFieldData& data) const override { return data.Format == Caption(); }
    QWidget* CreateSettingsFrame(QWidget* owner) override
    {
        // With null there is no settings control, and the kind's own Apply decides what is stored.
        return m_withFrame ? new UserFieldSettingsFrame(owner) : nullptr;
    }

private:
    bool m_withFrame;
};

// Runs the dialog: the action runs once it is shown, then the dialog's result is returned.
bool UserFieldRun(TUserFieldData& data, bool isNew, const std::function<void(TSelectUserFieldForm&)>& action)
{
    // The timer fires inside the event loop of the dialog, which is why it is started before the
    // call that blocks.
    QTimer::singleShot(0, [action] {
        auto* form = qobject_cast<TSelectUserFieldForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        action(*form);
        // An action that leaves the dialog open would block the test forever; cancelling ends it,
        // and the result is then false.
        if (form->isVisible())
            form->CancelButton->click();
    });
    return SelectUserField(nullptr, data, isNew);
}

} // namespace

class TstSelectUserFieldForm : public QObject
{
    Q_OBJECT

private slots:
    void noKinds()
    {
        TUserFieldData data;
        data.Name = QStringLiteral("Kept");
        bool stayedOpen = false;
        QVERIFY(!UserFieldRun(data, true, [&](TSelectUserFieldForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Field"));
            QCOMPARE(form.FieldListBox->count(), 0);
            form.DescriptionEdit->setText(QStringLiteral("Changed"));
            form.OkButton->click();
            // Noted while the dialog is alive, because the helper cancels it right after the
            // action.
            stayedOpen = form.isVisible();
        }));
        QVERIFY(stayedOpen);
        // OK was refused for want of a kind and the dialog cancelled, so the typed name must not
        // reach the data.
        QCOMPARE(data.Name, QStringLiteral("Kept"));
    }

    void kinds()
    {
        TUserFieldManager& manager = TUserFieldManager::Instance();
        // Added in this order, the kinds still list "adresse" first. The order ignores case, since
        // by character codes the capital S would come before the small a.
        manager.AddKind(std::make_unique<UserFieldKind>(QStringLiteral("Styre"), true));
        manager.AddKind(std::make_unique<UserFieldKind>(QStringLiteral("adresse"), false));
        // Captions that differ only in case count as the same, so "STYRE" is turned away.
        QVERIFY(vntest::RaisedText([&] { manager.AddKind(std::make_unique<UserFieldKind>("STYRE", false)); })
                    .contains(QStringLiteral("listed already")));
        QCOMPARE(manager.KindAt(0)->Caption(), QStringLiteral("adresse"));

        // An existing field no kind matches: no selection, its name shown.
        TUserFieldData data;
        data.Name = QStringLiteral("Signatur");
        data.Format = QStringLiteral("other");
        QVERIFY(!UserFieldRun(data, false, [&](TSelectUserFieldForm& form) {
            QVERIFY(!form.HasSelection());
            QCOMPARE(form.DescriptionEdit->text(), QStringLiteral("Signatur"));
            QVERIFY(form.DescriptionLabel->text().isEmpty());
        }));

        // A refusing settings control keeps the dialog open; once it accepts, the name is taken.
        data.Format = QStringLiteral("Styre");
        UserFieldSettingsFrame::accepts = false;
        bool stayedOpen = false;
        // Both clicks on OK happen in one run: the first is refused and keeps the dialog open, the
        // second is accepted and closes it with true.
        QVERIFY(UserFieldRun(data, false, [&](TSelectUserFieldForm& form) {
            // Row 1, because "Styre" is listed behind "adresse".
            QCOMPARE(form.FieldListBox->currentRow(), 1);
            QCOMPARE(form.DescriptionLabel->text(), QStringLiteral("Styre description"));
            auto* frame = form.SettingsPanel->findChild<UserFieldSettingsFrame*>();
            QVERIFY(frame);
            QCOMPARE(frame->initName, QStringLiteral("Signatur"));
            form.DescriptionEdit->setText(QStringLiteral("Styreleder"));
            form.OkButton->click();
            stayedOpen = form.isVisible();
            UserFieldSettingsFrame::accepts = true;
            form.OkButton->click();
        }));
        QVERIFY(stayedOpen);
        QCOMPARE(data.Name, QStringLiteral("Styreleder"));
        QCOMPARE(data.Format, QStringLiteral("applied"));

        // A new field starts on the first kind, whose plain Apply clears the data.
        QVERIFY(UserFieldRun(data, true, [&](TSelectUserFieldForm& form) {
            // The data still has the format "applied" from the run before, but a new field ignores
            // it and starts on row 0, "adresse", which has no settings control.
            QCOMPARE(form.FieldListBox->currentRow(), 0);
            form.DescriptionEdit->setText(QStringLiteral("Ny"));
            form.OkButton->click();
        }));
        QCOMPARE(data.Name, QStringLiteral("Ny"));
        QVERIFY(data.Format.isEmpty());
        // The manager is shared by the process, so the kinds are removed from the front until none
        // is left.
        while (manager.KindCount() > 0)
            manager.RemoveKind(manager.KindAt(0));
    }
};

VN_TEST_CLASS(TstSelectUserFieldForm);
#include "tst_SelectUserFieldForm.moc"
