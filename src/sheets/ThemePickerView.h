#pragma once

#include "sheets/CustomThemeSource.h"
#include "ui/FittingScrollArea.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ovrin {

class AdaptiveGridLayout;
class PresentationViewModel;
class ThemePickerCard;

// The content of the editor's Theme popover: the presentation's theme among the built-in
// themes and the user's saved ones, as cards in up to three sections ("Document" for a theme
// that is none of them, "Custom", "Default"). It keeps no copy of the theme: the cards are
// redrawn from the view model whenever its presentation changes. Choosing a card hands its
// theme to the view model and then dismisses the picker. The saved themes are read once,
// when the picker is made; the host makes a new one for every opening.
class ThemePickerView : public QWidget {
    Q_OBJECT

public:
    explicit ThemePickerView(PresentationViewModel& viewModel, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // Closes the popover around the picker; set by the host.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }
    QList<CustomThemeSource::Entry> customThemes() const { return m_customThemes; }

    // The section titles shown, in order.
    QStringList sectionTitles() const;
    // The cards of a section, in order; none for a section not shown.
    QList<ThemePickerCard*> cards(const QString& section) const;
    AdaptiveGridLayout* grid() const { return m_grid; }
    QScrollArea* scrollArea() const { return m_scroll; }

    static constexpr int minimumWidth = 380;
    static constexpr int maximumHeight = 420;
    static constexpr int minimumColumnWidth = 100;
    static constexpr int spacing = 20;

private:
    void rebuild();
    void addSection(const QString& title);
    void choose(const Theme& theme);

    QPointer<PresentationViewModel> m_viewModel;
    std::function<void()> m_dismiss;
    QList<CustomThemeSource::Entry> m_customThemes;
    FittingScrollArea* m_scroll;
    QWidget* m_gridHost;
    AdaptiveGridLayout* m_grid;
    QList<std::pair<QString, QList<ThemePickerCard*>>> m_sections;
};

} // namespace ovrin
