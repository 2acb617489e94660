/*
 * Asks which layouts to make again and hands the choice back as three flags.
 * ExecuteReCreateRowmanagerDialog runs the form modally; ReCreateClick accepts only with a box
 * ticked and a further question answered yes, and the flags are then read from the check boxes.
 * The form changes no layout itself.
 */
#include "tables/ui/ReCreateRowmanagerForm.h"

#include "System/Base/HelpSystem.h"
#include "group/GroupMessages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kQuestionReCreate = 407;
const QString kHelpTopic = QStringLiteral("DLG_ReCreateRowmanager");
} // namespace

TReCreateRowmanagerForm::TReCreateRowmanagerForm(QWidget* parent)
    : QDialog(parent)
    , m_statements(new QCheckBox(QStringLiteral("&Avsnittsindelning resultat-/balansräkning")))
    , m_cashFlow(new QCheckBox(QStringLiteral("Avs&nittsindelning kassaflöde")))
{
    setWindowTitle(QStringLiteral("Skapa om"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Observera"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(
        new QLabel(QStringLiteral("Manuella ändringar kan komma att försvinna.\r\nTryck på hjälp-knappen för mer information.")));
    layout->addWidget(m_statements);
    layout->addWidget(m_cashFlow);
    // An explicit hide survives the showing of the dialog. The user cannot tick this box, so
    // CashFlow() stays false unless code sets it.
    m_cashFlow->hide();
    auto* buttons = new QHBoxLayout;
    auto* create = new QPushButton(QStringLiteral("&Skapa om"));
    create->setObjectName(QStringLiteral("ReCreateButton"));
    create->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"));
    auto* help = new QPushButton(QStringLiteral("&Hjälp"));
    buttons->addStretch(1);
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(create, &QPushButton::clicked, this, &TReCreateRowmanagerForm::ReCreateClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { THelpSystem::ShowTopic(kHelpTopic); });
}

// With nothing ticked the click counts as a cancel and no question is asked. An answer other than
// yes leaves the dialog open with its ticks.
void TReCreateRowmanagerForm::ReCreateClick()
{
    if (!m_statements->isChecked() && !m_cashFlow->isChecked()) {
        reject();
        return;
    }
    if (AskGroupQuestion(kQuestionReCreate) == kGroupAnswerYes)
        accept();
}

void TReCreateRowmanagerForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        THelpSystem::ShowTopic(kHelpTopic);
        return;
    }
    // QDialog handles Escape and Enter, so keys other than F1 must reach it.
    QDialog::keyPressEvent(event);
}

bool ExecuteReCreateRowmanagerDialog(QWidget* parent, bool& income, bool& balance, bool& cashFlow)
{
    TReCreateRowmanagerForm form(parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Written only after acceptance: on a cancel the caller's variables keep their values. One box
    // feeds the first two, so they come out equal.
    income = form.Income();
    balance = form.Balance();
    cashFlow = form.CashFlow();
    return true;
}

#include "moc_ReCreateRowmanagerForm.cpp"
