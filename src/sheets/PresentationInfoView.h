#pragma once

#include "editor/EditPresentationInfoViewModel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QAbstractButton;
class QVBoxLayout;

namespace ovrin {

class PresentationViewModel;
class SegmentedControl;

// The information sheet of the open presentation: its brief on three pages (General,
// Audience, Purpose) in reading mode, and in edit mode a form over the same pages that Save
// writes into the view model in one undo step and Cancel drops. Reading pages are drawn from
// the view model's presentation each time it changes; nothing is cached. The page chosen
// survives switching modes. A new sheet starts on General in reading mode. Pressed by the
// keys, Edit hands them to the form's first field, and Cancel or Save back to Edit.
class PresentationInfoView : public QWidget {
    Q_OBJECT

public:
    explicit PresentationInfoView(PresentationViewModel& viewModel, QWidget* parent = nullptr);
    ~PresentationInfoView() override;

    enum Category { general = 0, audience = 1, purpose = 2 };

    bool isEditMode() const { return m_isEditMode; }
    int selectedCategory() const { return m_selectedCategory; }
    void setSelectedCategory(int category);
    // The form; only while editing.
    EditPresentationInfoViewModel* editViewModel() const { return m_editViewModel.get(); }

    // The edit button, "Cancel" and "Save".
    void beginEditing();
    void cancel();
    void save();

    // The label and value of each row of the reading page shown (the purpose lines as values
    // with empty labels); none in edit mode.
    QList<std::pair<QString, QString>> readingRows() const;
    // The tallest the sheet may be in its mode and on its page.
    int heightCap() const;
    QSize sizeHint() const override;

    SegmentedControl* pageSwitcher() const { return m_switcher; }
    QAbstractButton* editButton() const { return m_editButton; }
    QAbstractButton* cancelButton() const { return m_cancelButton; }
    QAbstractButton* saveButton() const { return m_saveButton; }
    // The page content now shown (a reading page or the edit form's scroll area).
    QWidget* pageContent() const { return m_page; }

    // Per page, the most the sheet may take in reading mode: not a minimum height.
    static constexpr std::array<int, 3> minimumHeights{260, 300, 220};
    static constexpr int editMaximumHeight = 500;
    static constexpr int minimumWidth = 300;
    // Purposes that can be ticked through the sheet.
    static constexpr int purposeLimit = 3;
    // The created date's pattern, in the user's locale and time zone.
    static QString formatCreated(const QDateTime& createdAt);

private:
    void refresh();
    QWidget* readingPage(int category);
    QWidget* editPage(int category, EditPresentationInfoViewModel* form);
    // The widest of every page in both modes for the presentation shown: the sheet keeps it
    // on all of them, so switching pages never moves the switcher under the pointer.
    int widestPage();
    void togglePurpose(PresentationPurpose purpose);

    QPointer<PresentationViewModel> m_viewModel;
    bool m_isEditMode = false;
    int m_selectedCategory = general;
    std::unique_ptr<EditPresentationInfoViewModel> m_editViewModel;

    SegmentedControl* m_switcher;
    QAbstractButton* m_editButton;
    QAbstractButton* m_cancelButton;
    QAbstractButton* m_saveButton;
    QWidget* m_pageHost;
    QVBoxLayout* m_pageLayout;
    QWidget* m_page = nullptr;
};

} // namespace ovrin
