#pragma once

#include "theme/Theme.h"
#include "themes/ThemeDetailViewModel.h"

#include <QDialog>
#include <QUuid>

#include <optional>

class QDialogButtonBox;
class QPushButton;
class QScrollArea;

namespace ovrin {

class ColorControlsSection;
class LayoutControlsSection;
class SingleLineTextField;
class TableStyleControlsSection;
class ThemePreviewSection;
class TypographyControlsSection;

// The theme editor, a window-modal sheet: the heading, the live preview pinned above the
// scrolling controls (name, layout, colours, typography, table style), and "Delete",
// "Cancel" and "Save". It works on a copy; only Save and Delete reach the store, and each
// closes the sheet (accepted).
class ThemeDetailView : public QDialog {
    Q_OBJECT

public:
    ThemeDetailView(const QString& title, const QString& subtitle, std::optional<Theme> theme, bool isEditable,
                    std::optional<QUuid> themeId, QWidget* parent = nullptr);

    ThemeDetailViewModel& model() { return m_model; }
    ThemePreviewSection* preview() const { return m_preview; }
    SingleLineTextField* nameField() const { return m_nameField; }
    QWidget* nameGroup() const { return m_nameGroup; }
    QScrollArea* controlsScroll() const { return m_scroll; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* deleteButton() const { return m_delete; }
    LayoutControlsSection* layoutSection() const { return m_layoutSection; }
    ColorControlsSection* colorSection() const { return m_colorSection; }
    TypographyControlsSection* typographySection() const { return m_typographySection; }
    TableStyleControlsSection* tableStyleSection() const { return m_tableSection; }

    static constexpr double textSize = 14;

private:
    void saveTapped();
    void deleteTapped();
    void refreshPreview();

    ThemeDetailViewModel m_model;
    ThemePreviewSection* m_preview;
    QScrollArea* m_scroll;
    QWidget* m_nameGroup = nullptr;
    SingleLineTextField* m_nameField = nullptr;
    LayoutControlsSection* m_layoutSection;
    ColorControlsSection* m_colorSection;
    TypographyControlsSection* m_typographySection;
    TableStyleControlsSection* m_tableSection;
    QDialogButtonBox* m_buttons;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_delete = nullptr;
};

} // namespace ovrin
