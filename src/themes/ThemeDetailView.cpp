/*
 * Lays out the theme editor as a window-modal sheet: heading, preview, scrolled controls and a row
 * of buttons. The sheet holds the model, and the four control sections all work on it; its signals
 * for a changed theme or colour scheme lead to refreshPreview(). Save and Delete run as coroutines
 * that wait for the model and then either close the sheet with accept() or keep it open and say
 * why. Cancel closes it with reject() and writes nothing. Since the sheet may be gone when a wait
 * ends, both coroutines check a QPointer before they touch a member again.
 */
#include "themes/ThemeDetailView.h"

#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "platform/Prompter.h"
#include "platform/Text.h"
#include "theme/SystemFont.h"
#include "themes/ColorControlsSection.h"
#include "themes/LayoutControlsSection.h"
#include "themes/SectionCard.h"
#include "themes/TableStyleControlsSection.h"
#include "themes/ThemePreviewSection.h"
#include "themes/TypographyControlsSection.h"
#include "themes/ThemeStorageManager.h"
#include "ui/SingleLineTextField.h"
#include "ui/SoftScrollView.h"
#include "ui/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ovrin {

namespace {
constexpr int sideMargin = 20;
}

// The preview is built from m_model within the initialiser list. Members are initialised in the
// order of their declaration, so m_model must stay declared ahead of m_preview.
ThemeDetailView::ThemeDetailView(const QString& title, const QString& subtitle, std::optional<Theme> theme,
                                 bool isEditable, std::optional<QUuid> themeId, QWidget* parent)
    : QDialog(parent)
    , m_model(title, subtitle, std::move(theme), isEditable, themeId)
    , m_preview(new ThemePreviewSection(ThemeDetailViewModel::previewSlide(m_model.colorScheme()),
                                        m_model.editableTheme(), this))
    , m_scroll(new QScrollArea(this))
    , m_buttons(new QDialogButtonBox(this))
{
    setObjectName(QStringLiteral("themeDetailView"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);

    auto* heading = new QWidget(this);
    auto* headingLayout = new QVBoxLayout(heading);
    headingLayout->setContentsMargins(sideMargin, sideMargin, sideMargin, 0);
    headingLayout->setSpacing(4);
    auto* titleLabel = new QLabel(title, heading);
    titleLabel->setObjectName(QStringLiteral("themeTitle"));
    titleLabel->setFont(SystemFont::font(18, QFont::Bold));
    auto* subtitleLabel = new QLabel(subtitle, heading);
    subtitleLabel->setObjectName(QStringLiteral("themeSubtitle"));
    subtitleLabel->setFont(SystemFont::font(15));
    QPalette gray = subtitleLabel->palette();
    gray.setColor(QPalette::WindowText, NamedColors::gray());
    subtitleLabel->setPalette(gray);
    headingLayout->addWidget(titleLabel);
    headingLayout->addWidget(subtitleLabel);

    // Made without a parent, because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto* controls = new QWidget;
    auto* controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(sideMargin, 0, sideMargin, sideMargin);
    controlsLayout->setSpacing(20);
    // Without a name group, m_nameGroup and m_nameField get no widget, so code that uses them must
    // allow for that.
    if (m_model.showsNameGroup()) {
        m_nameGroup = new QWidget(controls);
        m_nameGroup->setObjectName(QStringLiteral("themeNameGroup"));
        auto* nameLayout = new QVBoxLayout(m_nameGroup);
        nameLayout->setContentsMargins(0, 0, 0, 0);
        nameLayout->setSpacing(8);
        nameLayout->addWidget(SectionCard::title(QStringLiteral("Theme Name"), textSize, m_nameGroup));
        m_nameField = new SingleLineTextField(m_model.themeName(), QStringLiteral("Enter theme name"),
                                              QStringLiteral("paintbrush"), m_nameGroup);
        m_nameField->setObjectName(QStringLiteral("themeNameField"));
        // No longer a name than a read of the store shows whole.
        m_nameField->lineEdit()->setMaxLength(int(ThemeStorageManager::maximumNameLength));
        nameLayout->addWidget(m_nameField);
        controlsLayout->addWidget(m_nameGroup);
        // Typing goes to the model first; its themeNameChanged then decides whether Save is
        // enabled.
        connect(m_nameField, &SingleLineTextField::textChanged, &m_model, &ThemeDetailViewModel::setThemeName);
    }
    // The sections share one model and do not know each other. An edit in one reaches the rest
    // through the model's signals, as when the table section reads its wells again after a theme
    // change.
    m_layoutSection = new LayoutControlsSection(textSize, 24, 10, m_model, controls);
    m_colorSection = new ColorControlsSection(m_model, controls);
    m_typographySection = new TypographyControlsSection(textSize, 24, 10, m_model, controls);
    m_tableSection = new TableStyleControlsSection(m_model, controls);
    controlsLayout->addWidget(m_layoutSection);
    controlsLayout->addWidget(m_colorSection);
    controlsLayout->addWidget(m_typographySection);
    controlsLayout->addWidget(m_tableSection);
    controlsLayout->addStretch(1);

    m_scroll->setObjectName(QStringLiteral("themeControlsScroll"));
    SoftScrollView::applyLook(m_scroll, {});
    // Comes after the layout is filled, as QScrollArea expects the widget's layout to be in place
    // by now.
    m_scroll->setWidget(controls);

    // Titles only, in the platform's places for a destructive, a cancelling and a confirming action.
    if (m_model.isEditable()) {
        // Delete and Save exist for an editable theme only. deleteTapped() and saveTapped() use
        // their buttons unchecked, which holds because those same buttons start them.
        m_delete = m_buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::DestructiveRole);
        m_delete->setObjectName(QStringLiteral("deleteThemeButton"));
        connect(m_delete, &QPushButton::clicked, this, &ThemeDetailView::deleteTapped);
    }
    m_cancel = m_buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("cancelThemeButton"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (m_model.isEditable()) {
        m_save = m_buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
        m_save->setObjectName(QStringLiteral("saveThemeButton"));
        // Return presses Save unless another control takes the key.
        m_save->setDefault(true);
        // The signal below reports changes only, so the state for the name the sheet opens with is
        // set here.
        m_save->setEnabled(m_model.canSave());
        connect(m_save, &QPushButton::clicked, this, &ThemeDetailView::saveTapped);
        connect(&m_model, &ThemeDetailViewModel::themeNameChanged, this,
                [this] { m_save->setEnabled(m_model.canSave()); });
    }
    auto* buttonRow = new QWidget(this);
    auto* buttonLayout = new QVBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(sideMargin, 10, sideMargin, 16);
    buttonLayout->addWidget(m_buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addWidget(m_preview);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(buttonRow);

    // Connected after the preview got its first content in the initialiser list, so only later
    // changes lead here.
    connect(&m_model, &ThemeDetailViewModel::editableThemeChanged, this, &ThemeDetailView::refreshPreview);
    connect(&m_model, &ThemeDetailViewModel::colorSchemeChanged, this, &ThemeDetailView::refreshPreview);
    WindowPlacement::fitOver(this, QSize(560, 720));
}

// Serves both signals, as the slide depends on the scheme and its look on the theme. The two are
// passed on together, so the preview does not mix an old slide with a new theme.
void ThemeDetailView::refreshPreview()
{
    m_preview->setContent(ThemeDetailViewModel::previewSlide(m_model.colorScheme()), m_model.editableTheme());
}

void ThemeDetailView::saveTapped()
{
    // One save at a time: a second press would store a new theme twice.
    m_save->setEnabled(false);
    ErrorBoundary::spawn(this, QStringLiteral("ThemeDetailView"), [this]() -> QCoro::Task<> {
        // Taken before the first wait and kept in the coroutine's own frame, so it can still be
        // asked after the sheet is destroyed.
        QPointer<ThemeDetailView> self(this);
        QCoro::Task<ThemeDetailViewModel::Saved> saving = m_model.save();
        const ThemeDetailViewModel::Saved saved = co_await std::move(saving);
        // Must stay directly after the wait: the lines below use members through `this`.
        if (!self)
            co_return;
        // canSave() is asked again instead of simply enabling the button, since the name may have
        // changed during the wait.
        m_save->setEnabled(m_model.canSave());
        if (saved.result == ThemeDetailViewModel::SaveResult::done) {
            accept();
            co_return;
        }
        // The sheet stays open with its edit, for another try once what is said is put right.
        Alert alert;
        alert.window = this;
        alert.style = Alert::Style::warning;
        // An empty name leaves nothing to quote, so the title is a plain "Error" and the reason
        // stands in the text below. Other failures name the theme, shortened if it is long.
        alert.message = saved.result == ThemeDetailViewModel::SaveResult::emptyName
            ? QStringLiteral("Error")
            : QStringLiteral("The theme \u201c%1\u201d was not saved.").arg(text::elided(m_model.themeName()));
        alert.informativeText = saved.why;
        alert.buttons = {QStringLiteral("OK")};
        co_await Prompter::shared().ask(alert);
    });
}

void ThemeDetailView::deleteTapped()
{
    ErrorBoundary::spawn(this, QStringLiteral("ThemeDetailView"), [this]() -> QCoro::Task<> {
        QPointer<ThemeDetailView> self(this);
        Alert alert;
        alert.window = this;
        alert.style = Alert::Style::warning;
        alert.message = QStringLiteral("Delete Theme");
        alert.informativeText = ThemeDetailViewModel::deleteQuestion(m_model.themeName());
        // The answer is an index into this list: 0 is "Delete", 1 is "Cancel", which cancelButton
        // names as well. Changing the order means changing cancelButton and the test for 0 below.
        alert.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
        alert.cancelButton = 1;
        const int answer = co_await Prompter::shared().ask(alert);
        // The sheet may have gone while the question was open, so self is tested before the answer
        // counts.
        if (!self || answer != 0)
            co_return;
        // The question's name, as typed when it was asked.
        const QString name = m_model.themeName();
        // One delete at a time, as one save.
        m_delete->setEnabled(false);
        QCoro::Task<ThemeDetailViewModel::Deleted> deleting = m_model.deleteTheme();
        const ThemeDetailViewModel::Deleted deleted = co_await std::move(deleting);
        if (!self)
            co_return;
        // Done before the results are told apart, so the button works again in each case where the
        // sheet stays open.
        m_delete->setEnabled(true);
        // With notStored the sheet stays open and no message appears.
        if (deleted.result == ThemeDetailViewModel::DeleteResult::notStored)
            co_return;
        if (deleted.result == ThemeDetailViewModel::DeleteResult::done) {
            // The same result as after a save, so the dialog's result code alone does not tell a
            // deletion from a save.
            accept();
            co_return;
        }
        // The theme is still stored: the sheet stays with it, as after a save the disk refused.
        Alert failed;
        failed.window = this;
        failed.style = Alert::Style::warning;
        // Uses the copy taken before the deletion began, so typing in the name field during the
        // wait does not alter the message.
        failed.message = ThemeDetailViewModel::notDeletedMessage(name);
        failed.informativeText = deleted.why;
        failed.buttons = {QStringLiteral("OK")};
        co_await Prompter::shared().ask(failed);
    });
}

} // namespace ovrin
