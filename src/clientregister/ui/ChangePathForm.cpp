/*
 * Lets the user type or pick one folder and hands it back with a trailing slash once it is
 * confirmed. EditPath runs the form modally; OK leads through OKButtonClick, which tests the
 * folder and may create it, to Confirm, which asks the caller's optional check before it accepts.
 * A refusal at one of these steps leaves the form open for another try, and the caller's path is
 * written only after acceptance.
 */
#include "clientregister/ui/ChangePathForm.h"

#include "System/Base/MessageDialogs.h"
#include "framework/FsFile.h"
#include "framework/TvBasic.h"
#include "clientregister/ui/FolderDialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kMsgFolderMissing = 10250;
constexpr int kMsgFolderNotMade = 10665;
constexpr int kMsgFolderMade = 10666;
constexpr int kMaxPathLength = 255;
const QString kHelpTopic = QStringLiteral("EditPath");

QString WithTrailingSlash(const QString& text)
{
    return text.endsWith(u'/') ? text : text + u'/';
}

// The folder the text names on disk: its environment variable expanded, absolute against the
// current folder.
QString DiskFolder(const QString& text)
{
    // The steps depend on their order: the variable must be expanded before the path is made
    // absolute, or a text that starts with one would be taken as relative to the current folder.
    QString expanded = text.trimmed();
    ExpandEnvInPath(expanded);
    return QDir::cleanPath(QDir::current().absoluteFilePath(expanded));
}

} // namespace

TChangePathForm::TChangePathForm(bool mayCreate, TChangePathCheck check, QWidget* owner)
    : TUiDlgForm(owner), m_mayCreate(mayCreate), m_check(std::move(check))
{
    setObjectName(QStringLiteral("ChangePathForm"));
    setWindowTitle(QStringLiteral("Modify selected path"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    PathEdit = new QLineEdit(this);
    PathEdit->setObjectName(QStringLiteral("PathEdit"));
    PathEdit->setToolTip(QStringLiteral("Enter path"));
    OpenFolderDlgSpeedButton = new QToolButton(this);
    OpenFolderDlgSpeedButton->setObjectName(QStringLiteral("OpenFolderDlgSpeedButton"));
    OpenFolderDlgSpeedButton->setText(QStringLiteral("..."));
    OpenFolderDlgSpeedButton->setToolTip(QStringLiteral("Select path"));
    row->addWidget(PathEdit, 1);
    row->addWidget(OpenFolderDlgSpeedButton);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    layout->addLayout(buttons);
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);
    connect(OKButton, &QPushButton::clicked, this, &TChangePathForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TChangePathForm::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    connect(OpenFolderDlgSpeedButton, &QToolButton::clicked, this, &TChangePathForm::SelectFolderClick);
}

QString TChangePathForm::Path() const
{
    return PathEdit->text();
}

void TChangePathForm::SetPath(const QString& path)
{
    PathEdit->setText(path);
}

void TChangePathForm::showEvent(QShowEvent* event)
{
    TUiDlgForm::showEvent(event);
    // Fixing the height to the layout's hint leaves just the width to the user, between kMinWidth
    // and kMaxWidth.
    setFixedHeight(sizeHint().height());
    // The path opens selected, as an edit field that gets the focus: what the user types replaces
    // it instead of trailing after it.
    PathEdit->setFocus();
    PathEdit->selectAll();
}

void TChangePathForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelpTopic(kHelpTopic);
        return;
    }
    TUiDlgForm::keyPressEvent(event);
}

void TChangePathForm::OKButtonClick()
{
    const QString text = PathEdit->text().trimmed();
    QString folder = WithTrailingSlash(text);
    // The emptiness test guards against WithTrailingSlash, which turns an empty text into "/", the
    // root folder.
    if (!text.isEmpty() && folder.size() <= kMaxPathLength && FsCheckDir(folder)) {
        Confirm(folder);
        return;
    }
    if (!m_mayCreate || text.isEmpty() || text.size() > kMaxPathLength) {
        TvShowMsg(QStringLiteral("V2100"), kMsgFolderMissing);
        PathEdit->setFocus();
        return;
    }
    if (!CreateFolder(text))
        return;
    // The folder is rebuilt from the typed text, not from the expanded path CreateFolder used on
    // disk. It is then tested again, and the form stays open if that test fails.
    folder = WithTrailingSlash(text);
    if (FsCheckDir(folder))
        Confirm(folder);
}

bool TChangePathForm::CreateFolder(const QString& text)
{
    const QString disk = DiskFolder(text);
    // mkpath creates missing parents too, and also succeeds when the folder is already there.
    if (!QDir().mkpath(disk)) {
        TvShowMsgFmt(QStringLiteral("V2110"), kMsgFolderNotMade, {disk});
        PathEdit->setFocus();
        return false;
    }
    TvShowMsgFmt(QStringLiteral("I2102"), kMsgFolderMade, {disk});
    return true;
}

void TChangePathForm::Confirm(const QString& folder)
{
    // The edit is set before the check is asked because Path() reads the edit after the form
    // closes. If the check refuses, the user goes on from the slashed text.
    PathEdit->setText(folder);
    if (m_check && !m_check(folder)) {
        PathEdit->setFocus();
        return;
    }
    accept();
}

void TChangePathForm::SelectFolderClick()
{
    // The folder dialog gets an absolute starting folder, even from a relative or blank text. When
    // it is cancelled the edit keeps what was typed.
    QString folder = DiskFolder(PathEdit->text());
    if (!TShowPath::SelectFolder(folder, QString()))
        return;
    // The size test keeps a lone "/" whole: "/srv/a//" becomes "/srv/a", but the root does not
    // become empty. Confirm adds one slash back on OK.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    PathEdit->setText(folder);
}

bool EditPath(QString& path, QWidget* owner, bool mayCreate, TChangePathCheck check)
{
    TChangePathForm form(mayCreate, std::move(check), owner);
    form.SetPath(path);
    if (form.exec() != QDialog::Accepted)
        return false;
    path = form.Path();
    return true;
}

#include "moc_ChangePathForm.cpp"
