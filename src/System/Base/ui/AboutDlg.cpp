#include "System/Base/ui/AboutDlg.h"

#include "System/Base/MessageService.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/ZolGlobal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCreditsTop = 127;
constexpr int kCreditsInterval = 70;

bool OnBlueForm(const QWidget* widget)
{
    return widget->window()->palette().color(QPalette::Window) == QColor(Qt::blue);
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel* FixedLabel(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    SetHover(false);
}

QColor TLinkLabel::TextColor() const
{
    return palette().color(QPalette::WindowText);
}

void TLinkLabel::SetHover(bool hover)
{
    const bool blueForm = OnBlueForm(this);
    const Qt::GlobalColor normal = blueForm ? Qt::yellow : Qt::blue;
    const Qt::GlobalColor dark = blueForm ? Qt::darkYellow : Qt::darkBlue;
    SetTextColor(this, hover ? dark : normal);
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    SetHover(true);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    SetHover(false);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

TUiAboutDlg::TUiAboutDlg(QWidget* owner) : TUiDlgForm(owner)
{
    setWindowTitle(QStringLiteral("Om"));
    BuildControls();
}

QLabel* TUiAboutDlg::AddLabel(const QString& name)
{
    auto* label = new QLabel(this);
    label->setObjectName(name);
    return label;
}

TLinkLabel* TUiAboutDlg::AddMailLabel(const QString& name, int message)
{
    auto* label = new TLinkLabel(this);
    label->setObjectName(name);
    label->setText(GetMessageText(message));
    label->OnClick = [label] { OpenMailTo(label->text()); };
    return label;
}

void TUiAboutDlg::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    QLabel* name = AddLabel(QStringLiteral("ApplicationNameLabel"));
    QFont nameFont = name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.4);
    name->setFont(nameFont);
    layout->addWidget(name);
    layout->addWidget(AddLabel(QStringLiteral("GeneralInfoLabel")));
    layout->addWidget(AddLabel(QStringLiteral("UserNameLabel")));
    auto* years = new QHBoxLayout;
    years->addWidget(AddLabel(QStringLiteral("IncomeYearLabel")));
    years->addWidget(AddLabel(QStringLiteral("TaxYearLabel")));
    years->addStretch();
    layout->addLayout(years);
    auto* header = new QLabel(QStringLiteral("Programservice"), this);
    header->setObjectName(QStringLiteral("ServiceHeaderLabel"));
    QFont headerFont = header->font();
    headerFont.setBold(true);
    header->setFont(headerFont);
    layout->addWidget(header);
    layout->addLayout(BuildSupportBlock());
    layout->addLayout(BuildButtons());
    BuildCredits();
}

QGridLayout* TUiAboutDlg::BuildSupportBlock()
{
    auto* support = new QGridLayout;
    // Program support in the first two columns, technical support in the next two; each block is
    // a heading and phone, fax and e-mail from four messages in a row.
    struct TBlock
    {
        const char* prefix;
        const char* heading;
        int first;
    };
    const TBlock blocks[2] = {{"ProgS", "ProgramSupportLabel", 10445}, {"TechS", "TechnicalSupportLabel", 10449}};
    for (int column = 0; column < 2; ++column) {
        const TBlock& block = blocks[column];
        const QString prefix = QLatin1String(block.prefix);
        const int c = column * 2;
        QLabel* heading = AddLabel(QLatin1String(block.heading));
        heading->setText(GetMessageText(block.first));
        support->addWidget(heading, 0, c, 1, 2);
        QLabel* phone = AddLabel(prefix + QStringLiteral("TfnNumberLabel"));
        phone->setText(GetMessageText(block.first + 1));
        QLabel* fax = AddLabel(prefix + QStringLiteral("FaxNumberLabel"));
        fax->setText(GetMessageText(block.first + 2));
        support->addWidget(FixedLabel(QStringLiteral("Telefon:"), this), 1, c);
        support->addWidget(phone, 1, c + 1);
        support->addWidget(FixedLabel(QStringLiteral("Fax:"), this), 2, c);
        support->addWidget(fax, 2, c + 1);
        support->addWidget(FixedLabel(QStringLiteral("E-post:"), this), 3, c);
        support->addWidget(AddMailLabel(prefix + QStringLiteral("EMailAddressLabel"), block.first + 3), 3, c + 1);
    }
    m_webLabel = new TLinkLabel(this);
    m_webLabel->setObjectName(QStringLiteral("WebAddressLabel"));
    m_webLabel->setText(GetMessageText(10437));
    m_webLabel->OnClick = [this] { OpenWebAddressIfOnline(QStringLiteral("https://") + m_webLabel->text()); };
    support->addWidget(FixedLabel(QStringLiteral("Supporten:"), this), 4, 0);
    support->addWidget(m_webLabel, 4, 1, 1, 3);
    support->setColumnStretch(1, 1);
    support->setColumnStretch(3, 1);
    return support;
}

QHBoxLayout* TUiAboutDlg::BuildButtons()
{
    auto* bottom = new QHBoxLayout;
    m_showStart = new QCheckBox(QStringLiteral("&Visa vid start"), this);
    m_showStart->setObjectName(QStringLiteral("ShowStartCheckBox"));
    m_sysInfoButton = new QPushButton(QStringLiteral("&Systeminformation"), this);
    m_sysInfoButton->setObjectName(QStringLiteral("SysInfoButton"));
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setDefault(true);
    bottom->addWidget(m_showStart);
    bottom->addStretch();
    bottom->addWidget(m_sysInfoButton);
    bottom->addWidget(m_okButton);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_sysInfoButton, &QPushButton::clicked, this, [this] {
        if (m_sysInfoHandler)
            m_sysInfoHandler(QStringLiteral("SD05"), m_sysInfoButton);
    });
    return bottom;
}

void TUiAboutDlg::BuildCredits()
{
    // The credits lie over the box once Ctrl+C starts them: a white panel the lines fade in on.
    m_creditsPanel = new QWidget(this);
    m_creditsPanel->setObjectName(QStringLiteral("CreditsPanel"));
    m_creditsPanel->setAutoFillBackground(true);
    QPalette panelPalette = m_creditsPanel->palette();
    panelPalette.setColor(QPalette::Window, Qt::white);
    m_creditsPanel->setPalette(panelPalette);
    m_creditsLabel = new QLabel(m_creditsPanel);
    m_creditsLabel->setObjectName(QStringLiteral("CreditsLabel"));
    m_creditsLabel->setAlignment(Qt::AlignCenter);
    auto* creditsLayout = new QVBoxLayout(m_creditsPanel);
    creditsLayout->addWidget(m_creditsLabel);
    m_creditsPanel->hide();
    m_creditsTimer = new QTimer(this);
    m_creditsTimer->setInterval(kCreditsInterval);
    connect(m_creditsTimer, &QTimer::timeout, this, &TUiAboutDlg::CreditsTimerTimer);
}

void TUiAboutDlg::Setup(const QStringList& credits, TSysInfoRequestHandler sysInfoHandler,
                        const QString& versionSuffix, int showAtStart)
{
    m_credits = credits;
    m_sysInfoHandler = std::move(sysInfoHandler);
    const QString title = ApplicationTitle();
    setWindowTitle(GetMessageText(10438) + u' ' + title);
    findChild<QLabel*>(QStringLiteral("ApplicationNameLabel"))
        ->setText(title + u' ' + GetZOLGlobal().ShortVersion() + versionSuffix);
    findChild<QLabel*>(QStringLiteral("GeneralInfoLabel"))->setText(GetMessageText(10440));
    const QString user = GetZOLGlobal().UserName();
    findChild<QLabel*>(QStringLiteral("UserNameLabel"))->setText(user.isEmpty() ? QString()
                                                                              : GetMessageText(10441, {user}));
    findChild<QLabel*>(QStringLiteral("IncomeYearLabel"))->setText(GetMessageText(10443));
    findChild<QLabel*>(QStringLiteral("TaxYearLabel"))->setText(GetMessageText(10444));
    m_showStart->setVisible(showAtStart != 0);
    m_showStart->setChecked(showAtStart == 1);
    m_sysInfoButton->setVisible(bool(m_sysInfoHandler));
}

void TUiAboutDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier) {
        if (!m_credits.isEmpty() && !m_creditsTimer->isActive()) {
            m_creditsPanel->setGeometry(0, kCreditsTop, width(), m_creditsLabel->sizeHint().height() * 2);
            m_creditsPanel->show();
            m_creditsPanel->raise();
            m_creditsTimer->start();
        }
        return;
    }
    TUiDlgForm::keyPressEvent(event);
}

void TUiAboutDlg::SetCreditsColor(const QColor& color)
{
    SetTextColor(m_creditsLabel, color);
}

void TUiAboutDlg::CreditsTimerTimer()
{
    if (m_credits.isEmpty())
        return;
    if (m_fadeStep >= 17) {
        SetCreditsColor(Qt::white);
        m_creditIndex = (m_creditIndex + 1) % int(m_credits.size());
        m_creditsLabel->setText(m_credits[m_creditIndex]);
        m_fadeStep = 0;
        return;
    }
    if (m_fadeStep == 0 || m_fadeStep == 16)
        SetCreditsColor(QColor(0xC0, 0xC0, 0xC0));
    else if (m_fadeStep == 1 || m_fadeStep == 15)
        SetCreditsColor(QColor(0x80, 0x80, 0x80));
    else
        SetCreditsColor(Qt::black);
    ++m_fadeStep;
}

void ShowAboutBox(const QStringList& credits, TSysInfoRequestHandler sysInfoHandler, const QString& versionSuffix,
                  int& showAtStart)
{
    TUiAboutDlg box;
    box.Setup(credits, std::move(sysInfoHandler), versionSuffix, showAtStart);
    box.exec();
    if (box.ShowStartCheckBox()->isVisibleTo(&box))
        showAtStart = box.ShowStartCheckBox()->isChecked() ? 1 : 2;
}

#include "moc_AboutDlg.cpp"
