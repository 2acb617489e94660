/*
 * Asks for the name under which a document is stored in the bureau and returns it through the
 * caller's string. ShowBureauSaveFileDialog first needs a logged-in connection and an installed
 * name lookup, then splits the given name into a stem for the edit and an extension for the label
 * beside it. NameIsValid governs both the OK button while typing and the click itself, and
 * ChosenFileName joins the two parts again. The caller's string changes only after OK.
 */
#include "clientregister/ui/BureauSaveFileDialog.h"

#include "System/Base/FileUtils.h"
#include "System/Base/ZolMessages.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/VorakBureauConnection.h"
#include "clientregister/VorakConnection.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kBureauBadFileNameMessage = 2204;

// The extension of a file name with its dot; empty when it has none.
QString BureauSaveExtension(const QString& fileName)
{
    // suffix() takes what follows the last dot, so "a.tar.gz" gives ".gz", and a name that ends in
    // a dot gives an empty string instead of ".".
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}
} // namespace

TBureauSaveFileDialog::TBureauSaveFileDialog(const QString& extension, const QStringList& existingNames,
                                             QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BureauSaveFileDialog"));
    setWindowTitle(QStringLiteral("Spara i ") + BureauServerName());
    auto* layout = new QVBoxLayout(this);
    auto* nameLabel = new QLabel(QStringLiteral("&Filnamn:"), this);
    layout->addWidget(nameLabel);
    auto* row = new QHBoxLayout;
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    nameLabel->setBuddy(FileNameEdit);
    FileExtensionLabel = new QLabel(extension, this);
    FileExtensionLabel->setObjectName(QStringLiteral("FileExtensionLabel"));
    row->addWidget(FileNameEdit, 1);
    row->addWidget(FileExtensionLabel);
    layout->addLayout(row);
    ExistingFileNamesLabel = new QLabel(QStringLiteral("Existerande filer för momentet:"), this);
    layout->addWidget(ExistingFileNamesLabel);
    ExistingFileNamesListBox = new QListWidget(this);
    ExistingFileNamesListBox->setObjectName(QStringLiteral("ExistingFileNamesListBox"));
    ExistingFileNamesListBox->addItems(existingNames);
    layout->addWidget(ExistingFileNamesListBox);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    OKButton->setEnabled(false);
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), this);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    // OK starts disabled because the edit is empty. Putting the proposed name into the edit emits
    // textChanged as well, so a valid proposal enables OK before the user types.
    connect(FileNameEdit, &QLineEdit::textChanged, this, [this] { OKButton->setEnabled(NameIsValid()); });
    connect(OKButton, &QPushButton::clicked, this, &TBureauSaveFileDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ExistingFileNamesListBox, &QListWidget::itemDoubleClicked, this,
            &TBureauSaveFileDialog::ListDoubleClicked);
}

void TBureauSaveFileDialog::showEvent(QShowEvent* event)
{
    // isVisibleTo answers for the list even while the dialog itself is not yet on screen. Once
    // hidden here the list fails this test, so showing the dialog again does not shrink it a
    // second time.
    if (ExistingFileNamesListBox->count() == 0 && ExistingFileNamesListBox->isVisibleTo(this)) {
        const int shrink = ExistingFileNamesListBox->sizeHint().height() + ExistingFileNamesLabel->sizeHint().height() + 10;
        ExistingFileNamesListBox->hide();
        ExistingFileNamesLabel->hide();
        resize(width(), std::max(minimumSizeHint().height(), height() - shrink));
    }
    QDialog::showEvent(event);
}

bool TBureauSaveFileDialog::NameIsValid() const
{
    const QString text = FileNameEdit->text();
    return !text.trimmed().isEmpty() && IsValidFileName(text);
}

void TBureauSaveFileDialog::OKButtonClick()
{
    if (!NameIsValid()) {
        ShowMsg(TZOLMessageKind::Error, kBureauBadFileNameMessage, QStringLiteral("Felaktigt filnamn."));
        FileNameEdit->setFocus();
        return;
    }
    accept();
}

void TBureauSaveFileDialog::ListDoubleClicked()
{
    const QList<QListWidgetItem*> selected = ExistingFileNamesListBox->selectedItems();
    if (selected.isEmpty())
        return;
    const QString name = selected.first()->text();
    // The cut goes by the length of the label's text: with ".docx", "report.docx" keeps 11 - 5 = 6
    // characters, "report". The max keeps the count from going negative for a name shorter than
    // the extension.
    FileNameEdit->setText(name.left(std::max<qsizetype>(0, name.size() - FileExtensionLabel->text().size())));
}

QString TBureauSaveFileDialog::ChosenFileName() const
{
    QString name = FileNameEdit->text();
    const QString extension = FileExtensionLabel->text();
    // Case is ignored, so "plan.DOCX" stays as typed with ".docx", while "plan.v2" becomes
    // "plan.v2.docx" because ".v2" is a different extension.
    if (BureauSaveExtension(name).compare(extension, Qt::CaseInsensitive) != 0)
        name += extension;
    return name;
}

bool ShowBureauSaveFileDialog(const QString& clientKey, const QString& secondKey, const QString&,
                              QString& fileName)
{
    TVorakConnection* connection = VorakConnection();
    if (!connection || !connection->EnsureLoggedIn())
        return false;
    const TBureauDocumentNamesProvider& names = BureauDocumentNamesProvider();
    if (!names)
        return false;
    const QString extension = BureauSaveExtension(fileName);
    TBureauSaveFileDialog dialog(extension, names(clientKey, secondKey, fileName));
    // "plan.docx" leaves 9 - 5 = 4 characters, "plan", in the edit. A name without an extension
    // goes in whole.
    dialog.FileNameEdit->setText(fileName.left(fileName.size() - extension.size()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fileName = dialog.ChosenFileName();
    return true;
}

#include "moc_BureauSaveFileDialog.cpp"
