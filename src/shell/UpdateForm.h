#pragma once

#include "shell/update/ServicePackages.h"

#include <QDialog>
#include <QLabel>
#include <memory>
#include <vector>

class QFrame;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// A link of the update dialog: tag 1 is a file address, tag 2 the support page.
class TUpdateLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TUpdateLinkLabel(QWidget* parent = nullptr);
    int Tag() const { return m_tag; }
    void SetLink(const QString& text, int tag);
    // Yellow on a pure blue form, else blue; darker while the pointer is over it.
    void SetLinkColors(const QColor& normal, const QColor& hover);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyColor(const QColor& color);

    int m_tag = 0;
    QColor m_normal;
    QColor m_hover;
};

// The update dialog: the applicable service packs of the installed version in two check lists,
// critical and recommended, and the newer release or next year's version when one is published.
class TUpdateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUpdateForm(QWidget* parent = nullptr);
    ~TUpdateForm() override;

    // True when the service-pack list could not be loaded (declined question or a fault in it).
    bool Cancelled() const { return m_cancelled; }
    void SetHeader(const QString& applicationTitle);
    // The item text of a pack: "<description> (SP<id>, <size> kb)".
    static QString PackItemText(const TServicePack& pack);

    QListWidget* CriticalCheckListBox = nullptr;
    QListWidget* RecommendedCheckListBox = nullptr;
    QPushButton* UpdateButton = nullptr;
    QFrame* NewVersionMessagePanel = nullptr;
    QLabel* NewVersionMessageHeaderLabel = nullptr;
    QLabel* NewVersionMessageLabel = nullptr;
    TUpdateLinkLabel* NewVersionLinkLabel = nullptr;
    QFrame* NewYearVersionMessagePanel = nullptr;
    QLabel* NewYearVersionMessageLabel = nullptr;
    TUpdateLinkLabel* NewYearVersionLinkLabel = nullptr;

public slots:
    // Download: backs up the chosen packs' files and installs them.
    void UpdateButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildCheckListPanel(const QString& title, QListWidget*& list);
    struct TOfferedFiles
    {
        bool release = false;
        bool nextYear = false;
    };

    void FillForm();
    TServicePackages::TFetch FetchList(const QString& url, const QString& file);
    TOfferedFiles ProbeOfferedFiles();
    void FillNewVersionPanel(bool packsListed, bool fileReachable);
    void FillNewYearPanel(bool fileReachable);
    void Activate();
    void UpdateDownloadEnabled();
    QStringList BackUpCheckedPacks();
    void NewVersionLinkClick();
    void NewYearVersionLinkClick();

    QLabel* m_boldHeaderLabel = nullptr;
    QVBoxLayout* m_mainPanelLayout = nullptr;
    QString m_headerDesign;
    std::unique_ptr<TServicePackages> m_packages;
    bool m_cancelled = false;
    QString m_helpTopic = QStringLiteral("TKABUpdate");
    QString m_newVersionAddress;
    QString m_newYearAddress;
};
