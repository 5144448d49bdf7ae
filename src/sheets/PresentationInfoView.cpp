/*
 * Shows a presentation's information one page at a time, as read-only rows or as a form. Edit
 * builds a separate form object from the view model's presentation; the form's controls write only
 * to that object, Save applies it to the view model and Cancel drops it. Each change of mode or
 * page ends in refresh(), which retires the current page and builds a new one from the mode, the
 * category and the form. Edit pages hold a raw pointer to their form, so cancel() and save() keep
 * it alive until the page on it has been replaced.
 */
#include "sheets/PresentationInfoView.h"

#include "editor/PresentationViewModel.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "sheets/CaseSelector.h"
#include "ui/FittingScrollArea.h"
#include "sheets/SheetLayout.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"
#include "ui/FocusIndicator.h"
#include "ui/SegmentedControl.h"
#include "ui/SingleLineTextField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// A thin horizontal rule between rows.
QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    // A plain QWidget paints no background by itself; with this flag it is filled from the Window
    // colour set below, which is what makes the line visible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, NamedColors::separator());
    line->setPalette(palette);
    return line;
}

// A page's stack: padded 4 at the sides, rows `spacing` apart.
QVBoxLayout* pageStack(QWidget* page, int spacing)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A reading row: the gray label at the leading edge, the value at the trailing edge.
QWidget* infoRow(const QString& label, const QString& value, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("presentationInfoRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* labelText = SheetLayout::text(label, 14, QFont::Medium, NamedColors::gray(), row);
    // readingRows() finds the two labels by their object names and pairs them by position, so the
    // label has to be created before the value.
    labelText->setObjectName(QStringLiteral("infoLabel"));
    QLabel* valueText = SheetLayout::text(value, 14, QFont::Normal, NamedColors::simpleForeground(), row);
    valueText->setObjectName(QStringLiteral("infoValue"));
    layout->addWidget(labelText);
    layout->addStretch(1);
    layout->addWidget(valueText);
    return row;
}

// Builds a reading page from label and value pairs. A divider goes before each row but the first,
// so four rows get three dividers and none sits at the edges.
QWidget* rowsPage(const QList<std::pair<QString, QString>>& rows, QWidget* parent)
{
    auto* page = new QWidget(parent);
    QVBoxLayout* layout = pageStack(page, 8);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            layout->addWidget(divider(page));
        layout->addWidget(infoRow(rows[i].first, rows[i].second, page));
    }
    return page;
}

// One purpose of the edit form: a tick circle and the purpose's label over the full width.
// Disabled while three other purposes are ticked.
class PurposeCheckboxRow : public QAbstractButton {
public:
    // The button is not checkable: a click only calls onToggle. The tick changes when the form
    // reports its new set and setState() is called with it.
    PurposeCheckboxRow(PresentationPurpose purpose, std::function<void()> onToggle, QWidget* parent)
        : QAbstractButton(parent), m_purpose(purpose)
    {
        setObjectName(QStringLiteral("purposeCheckboxRow"));
        setText(purpose.text());
        setAccessibleName(purpose.text());
        setFont(SystemFont::font(14));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::clicked, this, std::move(onToggle));
    }

    PresentationPurpose purpose() const { return m_purpose; }

    // A ticked row stays enabled at the limit, otherwise it could not be unticked again. With
    // three purposes ticked, an unticked row gets (false, false) and is disabled.
    void setState(bool isSelected, bool canSelect)
    {
        m_isSelected = isSelected;
        m_canSelect = canSelect;
        setEnabled(isSelected || canSelect);
        update();
    }

    QSize sizeHint() const override
    {
        return {iconSize + spacing + fontMetrics().horizontalAdvance(text()), std::max(iconSize, fontMetrics().height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QColor tick = NamedColors::accentColor();
        if (!m_isSelected) {
            tick = NamedColors::gray();
            tick.setAlphaF(m_canSelect ? 0.6 : 0.3);
        }
        const QString symbol = m_isSelected ? QStringLiteral("checkmark.circle") : QStringLiteral("circle");
        const QPixmap icon = Icons::pixmap(symbol, 16, tick, Icons::Weight::regular, devicePixelRatioF());
        // The pixmap is rendered for the screen's pixel ratio, so it is measured in logical units
        // for centring: at a ratio of 2, 36 pixels count as 18. The source rectangle below stays
        // in pixels.
        const QSizeF size = icon.deviceIndependentSize();
        painter.drawPixmap(QRectF(0, (height() - size.height()) / 2, size.width(), size.height()), icon, QRectF(icon.rect()));
        painter.setPen(NamedColors::simpleForeground());
        // The text starts at 18 + 8 = 26 whatever size the pixmap has, so labels line up in ticked
        // and unticked rows. sizeHint() counts the same 26.
        painter.drawText(rect().adjusted(iconSize + spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    static constexpr int spacing = 8;
    static constexpr int iconSize = 18;
    PresentationPurpose m_purpose;
    bool m_isSelected = false;
    bool m_canSelect = true;
};

} // namespace

// Builds the parts that stay for the sheet's whole life: the header, the switcher and an empty
// host for the pages. The first page comes from refresh(), called last because it uses the
// buttons, the switcher and the host's layout.
PresentationInfoView::PresentationInfoView(PresentationViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(&viewModel)
    , m_switcher(new SegmentedControl({tr("General"), tr("Audience"), tr("Purpose")}, this))
{
    setObjectName(QStringLiteral("presentationInfoView"));
    setMinimumWidth(minimumWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SheetLayout::sidePadding, 0, SheetLayout::sidePadding, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 16, 4, 0);
    headerLayout->addWidget(SheetLayout::title(tr("Information"), header));
    headerLayout->addStretch(1);
    auto* edit = new QToolButton(header);
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setAccessibleName(tr("Edit"));
    ButtonStyles::apply(edit, ButtonStyles::Kind::plain);
    edit->setIcon(Icons::symbol(QStringLiteral("pencil"), NamedColors::accentColor()));
    edit->setIconSize(QSize(Icons::iconSize(16), Icons::iconSize(16)));
    m_editButton = edit;
    auto* cancel = new QPushButton(tr("Cancel"), header);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    ButtonStyles::apply(cancel, ButtonStyles::Kind::plain);
    cancel->setFont(SystemFont::font(14));
    QPalette cancelPalette = cancel->palette();
    cancelPalette.setColor(QPalette::ButtonText, NamedColors::simpleForeground());
    cancel->setPalette(cancelPalette);
    m_cancelButton = cancel;
    auto* save = new QPushButton(tr("Save"), header);
    save->setObjectName(QStringLiteral("saveButton"));
    ButtonStyles::apply(save, ButtonStyles::Kind::borderless, ButtonStyles::Size::regular, NamedColors::accentColor());
    save->setFont(SystemFont::font(14, QFont::DemiBold));
    m_saveButton = save;
    headerLayout->addWidget(edit);
    headerLayout->addWidget(cancel);
    headerLayout->addSpacing(2);
    headerLayout->addWidget(save);
    // As high in both modes, so the switcher below it never moves when the buttons change.
    const int buttonsHeight = std::max({edit->sizeHint().height(), cancel->sizeHint().height(), save->sizeHint().height()});
    // The top margin plus the tallest button: with hints of 22, 26 and 28 the header is 16 + 28 =
    // 44 high. Hidden buttons are measured too, as sizeHint() does not depend on visibility.
    header->setFixedHeight(headerLayout->contentsMargins().top() + buttonsHeight);
    layout->addWidget(header);

    m_switcher->setObjectName(QStringLiteral("pageSwitcher"));
    auto* switcherRow = new QWidget(this);
    auto* switcherLayout = new QVBoxLayout(switcherRow);
    switcherLayout->setContentsMargins(0, 12, 0, 12);
    switcherLayout->addWidget(m_switcher);
    layout->addWidget(switcherRow);

    // The host stays while pages come and go inside it, so a new page takes the old one's place
    // under the switcher.
    m_pageHost = new QWidget(this);
    m_pageLayout = new QVBoxLayout(m_pageHost);
    m_pageLayout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(m_pageHost);
    // Takes the height left over below a short page, which keeps the page directly under the
    // switcher.
    layout->addStretch(1);

    connect(edit, &QAbstractButton::clicked, this, &PresentationInfoView::beginEditing);
    connect(cancel, &QAbstractButton::clicked, this, &PresentationInfoView::cancel);
    connect(save, &QAbstractButton::clicked, this, &PresentationInfoView::save);
    connect(m_switcher, &SegmentedControl::currentIndexChanged, this, &PresentationInfoView::setSelectedCategory);
    // New texts may be wider, so the width is measured again in both modes. The page is rebuilt
    // only when reading: a rebuild while editing would replace the controls the user is typing in.
    connect(m_viewModel, &PresentationViewModel::presentationChanged, this, [this] {
        setFixedWidth(widestPage());
        if (!m_isEditMode)
            refresh();
    });
    // The width is settled before the first page is built, because refresh() ends by fitting the
    // window to the sheet.
    setFixedWidth(widestPage());
    refresh();
}

// Builds the six pages off screen, one per category and mode, and keeps the largest width hint.
// The result never falls below minimumWidth, and the side padding is added twice because the
// sheet's layout insets a page on both sides.
int PresentationInfoView::widestPage()
{
    // A throwaway form, so measuring leaves one being edited untouched. Declared outside the
    // loops, it outlives the edit pages that point to it.
    EditPresentationInfoViewModel form(m_viewModel->presentation());
    int widest = minimumWidth;
    for (const int category : {general, audience, purpose}) {
        for (QWidget* made : {readingPage(category), editPage(category, &form)}) {
            // The pages are made without a parent, so nothing else would delete them.
            const std::unique_ptr<QWidget> page(made);
            widest = std::max(widest, page->sizeHint().width() + 2 * SheetLayout::sidePadding);
        }
    }
    return widest;
}

PresentationInfoView::~PresentationInfoView() = default;

void PresentationInfoView::setSelectedCategory(int category)
{
    // The test for the same category also ends the round trip with the switcher: refresh() sets
    // its index, and a signal sent back for that finds nothing to change. The range test keeps the
    // category usable as an index into minimumHeights.
    if (category == m_selectedCategory || category < general || category > purpose)
        return;
    m_selectedCategory = category;
    refresh();
}

void PresentationInfoView::beginEditing()
{
    // A second call while editing is ignored; a new form would lose the changes already made in
    // the current one.
    if (m_isEditMode || !m_viewModel)
        return;
    // The form must exist before refresh(), which builds an edit page only when both the flag and
    // the form are set.
    m_editViewModel = std::make_unique<EditPresentationInfoViewModel>(m_viewModel->presentation());
    m_isEditMode = true;
    refresh();
}

void PresentationInfoView::cancel()
{
    if (!m_isEditMode)
        return;
    m_isEditMode = false;
    refresh();
    // The form goes last: until refresh() has put a reading page in place, the controls on screen
    // still point to it.
    m_editViewModel.reset();
}

void PresentationInfoView::save()
{
    if (!m_isEditMode)
        return;
    // Leave edit mode first, so the presentation's change redraws the reading page at once.
    m_isEditMode = false;
    // The local keeps the form alive to the end of this function, past the refreshes that retire
    // the edit page. Meanwhile editViewModel() already returns null and togglePurpose() does
    // nothing.
    const std::unique_ptr<EditPresentationInfoViewModel> form = std::move(m_editViewModel);
    if (form && m_viewModel)
        form->apply(*m_viewModel);
    // Covers a save that brings no presentationChanged signal. When the signal did come, its
    // handler has already redrawn the page and this builds it once more.
    refresh();
}

// Only the height is cut, as QWIDGETSIZE_MAX sets no real limit on the width. A Purpose page that
// would like 280 when reading reports 220.
QSize PresentationInfoView::sizeHint() const { return QWidget::sizeHint().boundedTo(QSize(QWIDGETSIZE_MAX, heightCap())); }

int PresentationInfoView::heightCap() const
{
    // Editing uses one cap of 500 for all pages; reading uses 260, 300 or 220 by category.
    return m_isEditMode ? editMaximumHeight : minimumHeights[std::size_t(m_selectedCategory)];
}

QString PresentationInfoView::formatCreated(const QDateTime& createdAt)
{
    // The quotes keep "at" as plain text; without them its letters could be read as format codes.
    // The time is converted to local time first, whatever zone the stored value carries.
    return QLocale().toString(createdAt.toLocalTime(), QStringLiteral("dd.MM.yyyy 'at' HH:mm"));
}

// Reads the rows back from the labels on screen instead of from the presentation. It depends on
// findChildren() listing labels in creation order: "Kind" opens a row with an empty value, and the
// next infoValue label fills it. Labels with other object names, such as the heading of the
// Purpose page, are skipped.
QList<std::pair<QString, QString>> PresentationInfoView::readingRows() const
{
    QList<std::pair<QString, QString>> rows;
    if (m_isEditMode || !m_page)
        return rows;
    for (const QLabel* label : m_page->findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String("infoLabel"))
            rows.append({label->text(), QString()});
        else if (label->objectName() == QLatin1String("infoValue") && !rows.isEmpty())
            rows.last().second = label->text();
        else if (label->objectName() == QLatin1String("purposeLine"))
            rows.append({QString(), label->text()});
    }
    return rows;
}

// Replaces the page with one for the current mode and category. The order counts: the focus is
// noted before buttons hide, the old page is hidden before the new one is measured, and the focus
// is handed on only once the new page is visible.
void PresentationInfoView::refresh()
{
    // A header button that had the keys hides: they go on to what takes its place, the form's
    // first field after Edit, Edit after Cancel or Save.
    QWidget* keys = QApplication::focusWidget();
    // Asked before the buttons change, because Qt moves the focus away from a widget that is
    // hidden.
    const bool headerHadKeys = keys && (keys == m_editButton || keys == m_cancelButton || keys == m_saveButton);
    m_editButton->setVisible(!m_isEditMode);
    m_cancelButton->setVisible(m_isEditMode);
    m_saveButton->setVisible(m_isEditMode);
    // Brings the switcher in line when the category was set by a call and not by a click on it.
    m_switcher->setCurrentIndex(m_selectedCategory);
    // A hidden widget takes no room in a layout, so the old page does not count in the new sizes
    // although it is deleted only later.
    if (m_page) {
        // Later: the page may hold the control whose signal brought us here.
        m_page->hide();
        m_page->deleteLater();
    }
    const bool editing = m_isEditMode && m_editViewModel;
    // Both sit in a bar-less scroll area: the form scrolls, a reading page is only cut.
    auto* scroll = new FittingScrollArea(minimumWidth - 2 * SheetLayout::sidePadding, this);
    scroll->setObjectName(editing ? QStringLiteral("editContent") : QStringLiteral("readingContent"));
    scroll->setScrollable(editing);
    // The page is made without a parent and becomes the scroll area's child here, so deleting
    // m_page later deletes the page and its controls with it.
    scroll->setContent(editing ? editPage(m_selectedCategory, m_editViewModel.get()) : readingPage(m_selectedCategory));
    m_page = scroll;
    m_pageLayout->addWidget(m_page);
    // Shown now, not on the layout's next round, so the sizes below count it.
    m_page->setVisible(true);
    // The cap depends on mode and category, so it is renewed with each page: Edit on the Purpose
    // page raises it from 220 to 500. It has to be in place before the window is fitted.
    setMaximumHeight(heightCap());
    // The host's cached size is stale now; the window follows the new page at once.
    m_pageHost->updateGeometry();
    SheetLayout::fitWindow(this);
    // When no header button held the focus, for example after a click on the switcher during
    // typing, it is not moved from here.
    if (!headerHadKeys)
        return;
    if (editing)
        FocusIndicator::focusFirstControl(m_page);
    else
        m_editButton->setFocus(Qt::OtherFocusReason);
}

// The returned page has no parent and belongs to the caller: the scroll area in refresh(), a
// unique_ptr in widestPage(). Values are turned into label text once, so a page does not follow
// later changes and has to be rebuilt for them.
QWidget* PresentationInfoView::readingPage(int category)
{
    const Presentation& p = m_viewModel->presentation();
    switch (category) {
    case general:
        return rowsPage({{tr("Kind"), QStringLiteral("Ovrin Presentation")},
                         {tr("Author"), p.author},
                         {tr("Duration"), p.duration.text()},
                         {tr("Created"), formatCreated(p.createdAt)}},
                        nullptr);
    case audience:
        return rowsPage({{tr("Group Size"), p.audience.groupSize.text()},
                         {tr("Main Role"), p.audience.mainRole.text()},
                         {tr("Age Group"), p.audience.ageGroup.text()},
                         {tr("Knowledge Level"), p.audience.knowledgeLevel.text()},
                         {tr("Main Motivation"), p.audience.mainMotivation.text()}},
                        nullptr);
    default: {
        auto* page = new QWidget;
        QVBoxLayout* layout = pageStack(page, 2);
        QLabel* heading = SheetLayout::text(tr("Reasons"), 16, QFont::Medium, NamedColors::gray(), page);
        heading->setContentsMargins(0, 0, 0, 4);
        layout->addWidget(heading);
        // In stored order; a purpose stored twice shows twice.
        for (const PresentationPurpose purpose : p.purpose) {
            QLabel* line = SheetLayout::text(QStringLiteral("→ ") + purpose.text(), 14, QFont::Normal,
                                             NamedColors::simpleForeground(), page);
            line->setObjectName(QStringLiteral("purposeLine"));
            layout->addWidget(line);
        }
        return page;
    }
    }
}

// Returns a page without a parent, like readingPage(). Controls are filled from the form passed in
// and not from m_editViewModel, which lets widestPage() measure pages on a form of its own. The
// lambdas keep the raw pointer, so the form must stay alive as long as the page is in use.
QWidget* PresentationInfoView::editPage(int category, EditPresentationInfoViewModel* form)
{
    auto* page = new QWidget;
    switch (category) {
    case general: {
        QVBoxLayout* layout = pageStack(page, 8);
        auto* author = new SingleLineTextField(form->author(), tr("Author"), QStringLiteral("person"), page);
        author->setObjectName(QStringLiteral("authorField"));
        // Named beside the field like the selectors below it: a written author hides the placeholder.
        auto* authorRow = new QWidget(page);
        auto* authorLayout = new QHBoxLayout(authorRow);
        authorLayout->setContentsMargins(4, 2, 0, 2);
        auto* authorLabel = new QLabel(tr("Author"), authorRow);
        authorLabel->setObjectName(QStringLiteral("authorLabel"));
        // The buddy is the inner line edit because that is the widget which takes the focus, not
        // the field around it.
        authorLabel->setBuddy(author->lineEdit());
        authorLayout->addWidget(authorLabel);
        authorLayout->addWidget(author, 1);
        connect(author, &SingleLineTextField::textChanged, form, &EditPresentationInfoViewModel::setAuthor);
        // The comparison stops an echo: typing calls setAuthor(), authorChanged comes back, and
        // the texts are already equal, so the field is not set again under the cursor. Only a
        // change from elsewhere reaches setText().
        connect(form, &EditPresentationInfoViewModel::authorChanged, author, [author, form] {
            if (author->text() != form->author())
                author->setText(form->author());
        });
        layout->addWidget(authorRow);
        layout->addWidget(divider(page));
        // The selector reaches the form through a getter and a setter, and is given the signal of
        // the same property. A choice made here therefore stays in the form until Save.
        layout->addWidget(CaseSelector<PresentationDuration>::make(
            tr("Duration"),
            {QStringLiteral("Elevator pitch"), QStringLiteral("Demo or teaser"), QStringLiteral("TED-style talk"),
             QStringLiteral("Workshop or investor deck"), QStringLiteral("Keynote or training")},
            form, [form] { return form->selectedDuration(); },
            [form](PresentationDuration value) { form->setSelectedDuration(value); },
            &EditPresentationInfoViewModel::selectedDurationChanged, page));
        break;
    }
    case audience: {
        QVBoxLayout* layout = pageStack(page, 4);
        using Form = EditPresentationInfoViewModel;
        // The five audience selectors repeat the binding of the duration. Getter, setter and
        // signal must name the same property, or a selector would show one value and write
        // another.
        layout->addWidget(CaseSelector<Audience::GroupSize>::make(
            tr("Group Size"), {}, form, [form] { return form->groupSize(); },
            [form](Audience::GroupSize value) { form->setGroupSize(value); }, &Form::groupSizeChanged, page));
        layout->addWidget(divider(page));
        layout->addWidget(CaseSelector<Audience::MainRole>::make(
            tr("Main Role"),
            {QStringLiteral("Investors, execs, managers"), QStringLiteral("Students, trainees, curious public"),
             QStringLiteral("Developers, creatives, professionals"), QStringLiteral("Team members, fans, employees"),
             QString()},
            form, [form] { return form->mainRole(); }, [form](Audience::MainRole value) { form->setMainRole(value); },
            &Form::mainRoleChanged, page));
        layout->addWidget(divider(page));
        layout->addWidget(CaseSelector<Audience::AgeGroup>::make(
            tr("Age Group"), {}, form, [form] { return form->ageGroup(); },
            [form](Audience::AgeGroup value) { form->setAgeGroup(value); }, &Form::ageGroupChanged, page));
        layout->addWidget(divider(page));
        layout->addWidget(CaseSelector<Audience::KnowledgeLevel>::make(
            tr("Knowledge Level"), {}, form, [form] { return form->knowledgeLevel(); },
            [form](Audience::KnowledgeLevel value) { form->setKnowledgeLevel(value); }, &Form::knowledgeLevelChanged, page));
        layout->addWidget(divider(page));
        layout->addWidget(CaseSelector<Audience::MainMotivation>::make(
            tr("Main Motivation"), {}, form, [form] { return form->mainMotivation(); },
            [form](Audience::MainMotivation value) { form->setMainMotivation(value); }, &Form::mainMotivationChanged, page));
        break;
    }
    default: {
        QVBoxLayout* layout = pageStack(page, 6);
        QLabel* instruction = SheetLayout::text(tr("Select up to 3 purposes"), 16, QFont::Medium, NamedColors::gray(), page);
        instruction->setContentsMargins(0, 0, 0, 4);
        layout->addWidget(instruction);
        QList<PurposeCheckboxRow*> rows;
        for (const PresentationPurpose purpose : PresentationPurpose::allCases()) {
            // The click goes to togglePurpose(), which works on m_editViewModel; for a page built
            // by refresh() that is the same object as form. The row's tick comes back through
            // selectedPurposesChanged.
            auto* row = new PurposeCheckboxRow(purpose, [this, purpose] { togglePurpose(purpose); }, page);
            layout->addWidget(row);
            rows.append(row);
        }
        // Every row follows the set: ticking a third purpose disables the others at once.
        const auto refreshRows = [form, rows] {
            const QSet<PresentationPurpose> selected = form->selectedPurposes();
            for (PurposeCheckboxRow* row : rows) {
                const bool isSelected = selected.contains(row->purpose());
                // With two ticked, 2 < 3 holds and each row can be chosen. With three, 3 < 3
                // fails, so unticked rows get false while ticked ones still get true and can be
                // cleared.
                row->setState(isSelected, selected.size() < purposeLimit || isSelected);
            }
        };
        // The page is the context object, so Qt drops the connection with it and the lambda cannot
        // run later on deleted rows.
        connect(form, &EditPresentationInfoViewModel::selectedPurposesChanged, page, refreshRows);
        // The signal only tells of changes, so the rows need this first call to show the purposes
        // already selected.
        refreshRows();
        break;
    }
    }
    return page;
}

// Changes a copy of the set and hands it back whole, so the rows update from the form's signal.
// Removal is tested before the limit: with three ticked, a ticked purpose can still be taken out,
// while a fourth leaves the set as it was.
void PresentationInfoView::togglePurpose(PresentationPurpose purpose)
{
    if (!m_editViewModel)
        return;
    QSet<PresentationPurpose> selected = m_editViewModel->selectedPurposes();
    if (selected.contains(purpose))
        selected.remove(purpose);
    else if (selected.size() >= purposeLimit)
        return;
    else
        selected.insert(purpose);
    m_editViewModel->setSelectedPurposes(selected);
}

} // namespace ovrin
