/*
 * Lays out themes as selectable cards in a scrolling grid and passes the chosen one on. The view
 * model is the source of the selection: its presentationChanged signal runs rebuild(), which
 * clears the sections and makes new cards. A card's click runs choose(), which updates the view
 * model first and then calls the host's dismiss callback. The saved themes are loaded at
 * construction and reused by each rebuild.
 */
#include "sheets/ThemePickerView.h"

#include "editor/PresentationViewModel.h"
#include "ui/FittingScrollArea.h"
#include "sheets/SheetLayout.h"
#include "sheets/ThemePickerCard.h"
#include "theme/PredefinedThemes.h"
#include "ui/AdaptiveGridLayout.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ovrin {

// Members initialise in the order the header declares them; m_gridHost must stay before m_grid,
// which is built on it. The scroll area gets 380 - 2 * 12 = 356, the width left between the side
// paddings.
ThemePickerView::ThemePickerView(PresentationViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(&viewModel)
    , m_customThemes(CustomThemeSource::shared().load())
    , m_scroll(new FittingScrollArea(minimumWidth - 2 * SheetLayout::sidePadding, this))
    , m_gridHost(new QWidget)
    , m_grid(new AdaptiveGridLayout(minimumColumnWidth, std::nullopt, spacing, spacing, m_gridHost))
{
    setObjectName(QStringLiteral("themePickerView"));
    setMinimumWidth(minimumWidth);
    setMaximumHeight(maximumHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SheetLayout::sidePadding, 0, SheetLayout::sidePadding, 0);
    layout->setSpacing(0);
    QLabel* title = SheetLayout::title(QStringLiteral("Theme"), this);
    title->setContentsMargins(4, 16, 4, 12);
    layout->addWidget(title);

    m_grid->setContentsMargins(0, 2, 0, 12);
    m_gridHost->setObjectName(QStringLiteral("themeGrid"));
    m_scroll->setObjectName(QStringLiteral("themeScrollArea"));
    m_scroll->setContent(m_gridHost);
    layout->addWidget(m_scroll, 1);

    connect(m_viewModel, &PresentationViewModel::presentationChanged, this, &ThemePickerView::rebuild);
    rebuild();
}

QSize ThemePickerView::sizeHint() const { return QWidget::sizeHint().boundedTo(QSize(QWIDGETSIZE_MAX, maximumHeight)); }

QStringList ThemePickerView::sectionTitles() const
{
    QStringList titles;
    for (const auto& section : m_sections)
        titles.append(section.first);
    return titles;
}

QList<ThemePickerCard*> ThemePickerView::cards(const QString& section) const
{
    for (const auto& [title, cards] : m_sections)
        if (title == section)
            return cards;
    return {};
}

// Opens a section that the following cards join, so it must run before addCard, which appends to
// the last section.
void ThemePickerView::addSection(const QString& title)
{
    auto* header = SheetLayout::text(title, 15, QFont::DemiBold, QColor(), m_gridHost);
    header->setObjectName(QStringLiteral("themeSectionHeader"));
    header->setContentsMargins(2, 0, 2, 0);
    m_grid->addSectionRow(header);
    // Shown now, not on the layout's next round, so the grid's height counts it.
    header->setVisible(true);
    m_sections.append({title, {}});
}

void ThemePickerView::rebuild()
{
    if (!m_viewModel)
        return;
    // Both are emptied together: m_sections holds pointers to the cards in the grid and must not
    // keep those of the round before.
    m_grid->clear();
    m_sections.clear();
    const Theme current = m_viewModel->presentation().theme;
    const auto addCard = [this](const Theme& theme, const QString& name, bool selected, std::function<void()> onSelect) {
        auto* card = new ThemePickerCard(theme, name, selected, std::move(onSelect), m_gridHost);
        m_grid->addWidget(card);
        card->setVisible(true);
        m_sections.last().second.append(card);
    };

    const QList<PredefinedThemes> builtIn = PredefinedThemes::allCases();
    // Themes are compared by value, not by name: a document theme equal to a saved one marks that
    // card and gets no section of its own.
    const bool known = std::any_of(builtIn.begin(), builtIn.end(), [&](PredefinedThemes t) { return t.theme() == current; })
                       || std::any_of(m_customThemes.begin(), m_customThemes.end(),
                                      [&](const CustomThemeSource::Entry& entry) { return entry.theme == current; });
    if (!known) {
        // The document's own theme: shown as chosen, and choosing it again changes nothing.
        addSection(QStringLiteral("Document"));
        addCard(current, QStringLiteral("Custom"), true, {});
    }
    if (!m_customThemes.isEmpty()) {
        addSection(QStringLiteral("Custom"));
        for (const CustomThemeSource::Entry& entry : std::as_const(m_customThemes))
            addCard(entry.theme, entry.name, entry.theme == current, [this, theme = entry.theme] { choose(theme); });
    }
    addSection(QStringLiteral("Default"));
    for (const PredefinedThemes builtInTheme : builtIn) {
        const Theme theme = builtInTheme.theme();
        addCard(theme, builtInTheme.rawValue(), theme == current, [this, theme] { choose(theme); });
    }
    // The new cards can change the content's height, so the scroll area's old hint is given up
    // before the window is fitted.
    m_scroll->updateGeometry();
    SheetLayout::fitWindow(this);
}

void ThemePickerView::choose(const Theme& theme)
{
    // The view model is held by a QPointer, so it may be gone by now; the picker is dismissed all
    // the same.
    if (m_viewModel)
        m_viewModel->updateTheme(theme);
    if (m_dismiss)
        m_dismiss();
}

} // namespace ovrin
