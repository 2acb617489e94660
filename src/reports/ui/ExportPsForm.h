#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Bits of the allowed exports of a page-engine preview.
constexpr int kPsExportRtf = 1;
constexpr int kPsExportTabFile = 4;
constexpr int kPsExportTabClipboard = 8;
constexpr int kPsExportExcel = 16;
constexpr int kPsExportWord = 32;
constexpr int kPsExportPdf = 64;

// Choices the export question answers.
enum TPsExportChoice {
    pecNone = 0,
    pecRtf = 1,
    pecTabFile = 3,
    pecTabClipboard = 4,
    pecExcel = 5,
    pecWord = 6,
    pecPdf = 7,
    pecPdfOpened = 8
};

// "Export": which export of a page-engine document the user wants. Choices that are not allowed are
// hidden, the rows below close up and an empty group loses its heading.
class TExportPsForm : public QDialog
{
    Q_OBJECT

public:
    // A set of 0 or 127 shows every choice.
    explicit TExportPsForm(int allowed, QWidget* parent = nullptr);

    // In the running order: RTF, Word, tab clipboard, tab file, Excel, PDF.
    QRadioButton* Choice(int index) const { return m_choices.at(std::size_t(index)); }
    QCheckBox* OpenInReader() const { return m_openInReader; }
    QLabel* Heading(int group) const { return m_headings.at(std::size_t(group)); }
    QPushButton* OkButton() const { return m_ok; }
    TPsExportChoice Chosen() const;

private:
    void UpdateReaderBox();

    std::array<QRadioButton*, 6> m_choices{};
    std::array<QLabel*, 3> m_headings{};
    QCheckBox* m_openInReader = nullptr;
    QPushButton* m_ok = nullptr;
};

// Shows the question modally; pecNone when it was cancelled. Tests replace the question.
TPsExportChoice ExportPsChoice(int allowed, QWidget* parent);
void SetExportPsChoiceHook(std::function<TPsExportChoice(int allowed)> hook);
