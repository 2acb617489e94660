/*
 * Builds a titled dialog without a close button, placed by hand in fixed pixels rather than by a
 * layout. The constructor makes the labels and the bar first, then picks the icon, lets
 * SetInfoText fill and measure the labels, and derives the widths of window and bar from the
 * result. That happens once, so a label changed later does not widen the window.
 */
#include "System/Base/ui/WaitForm.h"

#include "System/Base/FileUtils.h"

#include "platform/Exception.h"
#include "System/Base/ui/UIHelpMethods.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>

namespace {

constexpr int kIconSize = 32;
constexpr int kTextLeft = 48;
constexpr int kClientWidth = 169;
constexpr int kClientHeight = 72;
// Equals the top of the bar, so a window without one ends where the bar would start.
constexpr int kClientHeightWithoutProgress = 48;
constexpr int kBarLeft = 8;

// Without characters up to the blank at either end.
} // namespace

TWaitForm::TWaitForm(QWidget* owner, bool showProgress, int maximum, const QPixmap& ownPicture, int iconKind,
                     const QString& infoText, const QString& caption)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WaitForm"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image"));
    m_image->setGeometry(8, 8, kIconSize, kIconSize);
    m_infoLabel = new QLabel(this);
    m_infoLabel->setObjectName(QStringLiteral("InfoLabel"));
    m_infoLabel->move(kTextLeft, 16);
    m_infoLabel2 = new QLabel(this);
    m_infoLabel2->setObjectName(QStringLiteral("InfoLabel2"));
    m_infoLabel2->move(kTextLeft, 24);
    m_infoLabel2->hide();
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setGeometry(kBarLeft, 48, 153, 16);
    resize(kClientWidth, kClientHeight);

    // An own icon with a null picture falls back to siDefault, because TranslateStandardIconToIcon
    // throws on siOwnIcon.
    if (iconKind == siOwnIcon && !ownPicture.isNull())
        m_image->setPixmap(ownPicture);
    else
        m_image->setPixmap(TranslateStandardIconToIcon(iconKind == siOwnIcon ? siDefault : iconKind)
                               .pixmap(kIconSize, kIconSize));
    setWindowTitle(TrimControls(caption));
    // The minimum stays 0, so a maximum of 0 turns the bar into a busy indicator.
    m_progressBar->setMaximum(maximum);
    SetInfoText(TrimControls(infoText));
    // The labels have their final widths only after SetInfoText. Text 120 pixels wide gives a
    // window of 120 + 48 + 8 = 176 and a bar of 176 - 16 = 160.
    const int textWidth = std::max(m_infoLabel->width(), m_infoLabel2->width());
    int height = kClientHeight;
    if (!showProgress) {
        m_progressBar->setEnabled(false);
        m_progressBar->hide();
        height = kClientHeightWithoutProgress;
    }
    setFixedSize(textWidth + kTextLeft + 8, height);
    // The bar stretches with the window.
    m_progressBar->resize(width() - 2 * kBarLeft, m_progressBar->height());
    TUIHelpMethods::CenterWindowOver(this, nullptr);
}

TWaitForm::~TWaitForm()
{
    // Event handlers run inside this call, while the labels and the bar still exist.
    QCoreApplication::processEvents();
}

void TWaitForm::SetInfoText(const QString& text)
{
    // "Reading\r\nfile 3" gives 7: the first label takes the 7 characters before the break and
    // moves up, the second starts at character 9. A further CR LF stays in the second label.
    const qsizetype lineEnd = text.indexOf(QStringLiteral("\r\n"));
    if (lineEnd >= 0) {
        m_infoLabel->setText(text.left(lineEnd));
        m_infoLabel->move(kTextLeft, 8);
        m_infoLabel2->setText(text.mid(lineEnd + 2));
        m_infoLabel2->show();
    } else {
        m_infoLabel->setText(text);
    }
    m_infoLabel->adjustSize();
    m_infoLabel2->adjustSize();
}

QIcon TWaitForm::TranslateStandardIconToIcon(int kind) const
{
    switch (kind) {
    case siDefault:
    case siInformation: return style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
    case siWarning: return style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
    case siSpreadsheet: return GetExcelIcon();
    case siOwnIcon:
        throw Exception(QStringLiteral("Internal Error: Should not get to siOwnIcon in TranslateStandardIconToIcon"));
    default: return QIcon();
    }
}

QIcon TWaitForm::GetExcelIcon()
{
    return QIcon::fromTheme(QStringLiteral("x-office-spreadsheet"));
}

#include "moc_WaitForm.cpp"
