#pragma once

#include "reports/ReportTypes.h"

#include <QDialog>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;

// One choice of the export dialog: a method, enabled when it applies to the container.
struct TExportFilterObj
{
    std::shared_ptr<IExportFilter> Method;
    bool Enabled = false;
};

// "Export report": the registered export methods under their categories (categories sorted,
// methods in registration order), one picked with a radio button; a method with an options frame
// shows it on a second page, and OK closes only when the frame accepts its values.
class TExportReportForm : public QDialog
{
    Q_OBJECT

public:
    TExportReportForm(std::shared_ptr<IRendableReportContainer> container, QString methodNames, bool showAll,
                      bool windowColour, QWidget* parent = nullptr);
    ~TExportReportForm() override;

    // The chosen method; none before a choice.
    std::shared_ptr<IExportFilter> SelectedMethod() const;
    // The radio buttons in their running order.
    const std::vector<QRadioButton*>& ChoiceButtons() const { return m_buttons; }
    QWidget* OptionsFrame() const { return m_optionsFrame.get(); }
    QPushButton* PreviousButton() const { return m_previous; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* OkButton() const { return m_ok; }
    bool OnOptionsPage() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TCategory
    {
        QString Text;
        std::vector<TExportFilterObj> Choices;
    };

    void BuildChoices();
    void LayOutChoices();
    void Choose(int position);
    void ShowPage(bool options);
    void UpdateButtons();
    void RemoveOptionsFrame();

    std::vector<TCategory> m_categories;
    const TExportFilterObj* m_selected = nullptr;
    std::unique_ptr<QWidget> m_optionsFrame;
    QString m_methodNames;
    bool m_showAll = true;
    std::shared_ptr<IRendableReportContainer> m_container;
    bool m_built = false;
    std::vector<const TExportFilterObj*> m_choices;
    std::vector<QRadioButton*> m_buttons;
    QStackedWidget* m_pages = nullptr;
    QScrollArea* m_methodPage = nullptr;
    QWidget* m_optionsPage = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_ok = nullptr;
};

// Lets the user pick an export method for the container and runs the export with it; true when
// the export ran.
bool RunExportDialog(const std::shared_ptr<IRendableReportContainer>& container, const QString& methodNames,
                     bool showAll, bool windowColour);
