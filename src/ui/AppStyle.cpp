#include "ui/AppStyle.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "platform/PixelRatio.h"
#include "ui/AppLook.h"
#include "ui/ButtonStyles.h"
#include "ui/ContinuousCorners.h"
#include "ui/FocusIndicator.h"
#include "ui/KeysHandedOnAccessible.h"
#include "ui/ListWidgetAccessible.h"
#include "ui/TintedCaret.h"
#include "ui/WindowTranslucency.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace ovrin {

namespace {

using Kind = ButtonStyles::Kind;

const char* const tintProperty = "ovrinTint";

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

double perceivedLightness(const QColor& colour)
{
    return 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
}

bool isEnabled(const QStyleOption* option) { return option->state & QStyle::State_Enabled; }
bool isHovered(const QStyleOption* option) { return isEnabled(option) && (option->state & QStyle::State_MouseOver); }
bool isPressed(const QStyleOption* option) { return isEnabled(option) && (option->state & QStyle::State_Sunken); }

// Whether a push button is drawn as its window's default: as its option says where it is drawn
// or measured (QStyleOptionButton::DefaultButton), else as the button says.
bool isMarkedDefault(const QStyleOption* option, const QWidget* widget)
{
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        return button->features & QStyleOptionButton::DefaultButton;
    const auto* push = qobject_cast<const QPushButton*>(widget);
    return push && push->isDefault();
}

// A push button's look; other buttons (tool buttons) are not styled by ButtonStyles.
std::optional<ButtonStyles::Look> buttonLook(const QWidget* widget, const QStyleOption* option = nullptr)
{
    const auto* button = qobject_cast<const QPushButton*>(widget);
    if (widget && !button)
        return std::nullopt;
    ButtonStyles::Look look = ButtonStyles::lookOf(widget);
    const bool markedDefault = isMarkedDefault(option, widget);
    if (button && qobject_cast<const QDialog*>(button->window())) {
        // In a sheet or an alert only the button Return presses is drawn as the default.
        look.kind = markedDefault ? ButtonStyles::prominentForm(look.kind) : ButtonStyles::quietForm(look.kind);
    } else if (button && !ButtonStyles::isStyled(button) && markedDefault) {
        look.kind = Kind::borderedProminent;
    }
    look.kind = ButtonStyles::drawnKind(look.kind);
    return look;
}

// The label colour of a button of a kind.
QColor labelColour(const ButtonStyles::Look& look, const QStyleOption* option, const QWidget* widget)
{
    QColor colour;
    switch (look.kind) {
    case Kind::borderedProminent: colour = Qt::white; break;
    case Kind::agent:
        // The caller may give the label a colour; else it contrasts with the capsule.
        colour = widget && widget->testAttribute(Qt::WA_SetPalette)
                         && widget->palette().isBrushSet(QPalette::Active, QPalette::ButtonText)
                     ? option->palette.color(QPalette::Active, QPalette::ButtonText)
                     : (perceivedLightness(look.tint) < 0.6 ? QColor(Qt::white) : NamedColors::label());
        break;
    case Kind::borderless:
    case Kind::tinted: colour = look.tint; break;
    default: colour = option->palette.color(QPalette::Active, QPalette::ButtonText); break;
    }
    if (!isEnabled(option))
        colour = withAlpha(colour, 0.4);
    else if (isPressed(option) && (look.kind == Kind::plain || look.kind == Kind::borderless))
        colour = withAlpha(colour, 0.55);
    return colour;
}

// The day grid of a calendar (a date field's pop-up or one on its own).
bool isCalendarGrid(const QWidget* widget)
{
    return qobject_cast<const QAbstractItemView*>(widget) && widget->parentWidget()
           && qobject_cast<const QCalendarWidget*>(widget->parentWidget());
}

// Text that is not the main text (the days of other months, days that cannot be chosen,
// the weekday names): quieter, yet readable on white and on the window's grey (contrast
// over 4.5).
QColor quietText() { return QColor(0x63, 0x63, 0x6B); }

// A calendar wears the application's colours wherever its date field sits: a pop-up takes
// its palette from the field's window, which may be dark (the onboarding's curtain), and
// the days outside the allowed range fill with the window colour. Weekends are days like
// the others; today is in the accent colour.
void polishCalendar(QCalendarWidget* calendar)
{
    QPalette palette = AppLook::palette();
    palette.setColor(QPalette::Window, NamedColors::windowBackground());
    palette.setColor(QPalette::AlternateBase, NamedColors::simpleBackground());
    palette.setColor(QPalette::Disabled, QPalette::Text, quietText());
    calendar->setPalette(palette);
    calendar->setWeekdayTextFormat(Qt::Saturday, {});
    calendar->setWeekdayTextFormat(Qt::Sunday, {});
    QTextCharFormat header;
    header.setForeground(quietText());
    header.setFontWeight(QFont::Medium);
    calendar->setHeaderTextFormat(header);
    QTextCharFormat today;
    today.setForeground(NamedColors::accentColor());
    today.setFontWeight(QFont::Bold);
    calendar->setDateTextFormat(QDate::currentDate(), today);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
}

// What setDrawsOwnFocus says of a widget, read only through drawsOwnFocus.
constexpr char drawsOwnFocusProperty[] = "drawsOwnFocus";

const int fieldRadius = 7;
const int focusRing = 3;

// A tab of a tab bar drawn as a segment of a segmented control.
QRectF tabSegment(const QRect& tab) { return QRectF(tab).adjusted(2, 3, -2, -3); }
const double tabSegmentRadius = 6;

// A list's chosen row: a rounded pill inset from the row's edges; a calendar's chosen day a
// pill of its own.
QRectF listRowPill(const QRect& row) { return QRectF(row).adjusted(3, 1, -3, -1); }
const double listRowPillRadius = 5;
QRectF calendarDayPill(const QRect& day) { return QRectF(day).adjusted(2, 1, -2, -1); }
const double calendarDayPillRadius = 6;

// Whether a control that draws its own ring shows it: while it holds the keys and its window
// is in keyboard use (FocusIndicator), not after a click.
bool showsFocusRing(const QStyleOption* option, const QWidget* widget)
{
    return isEnabled(option) && (option->state & QStyle::State_HasFocus)
           && (option->state & QStyle::State_KeyboardFocusChange) && !FocusIndicator::inWindowShowingNoFocus(widget);
}

// Alt held down: the shortcut letters show.
bool altHeld = false;

void setAltHeld(bool held)
{
    if (held == altHeld)
        return;
    altHeld = held;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->update();
}

// A sheet or an alert keeps its default where it was marked (QPushButton::setDefault), drawn
// there whichever button has the keys: Qt's auto-default would hand it to each push button the
// keys reach. It opens with the keys on its default where they would go to another button (one
// that comes first in the order of Tab, or that its content chose), so that what Return and
// Space press at first is what is drawn as the default; a field, list or check box that takes
// them keeps them.
void keepTheDefault(QDialog* dialog)
{
    QPushButton* marked = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->window() != dialog)
            continue;
        button->setAutoDefault(false);
        if (!marked && button->isDefault() && button->isVisibleTo(dialog))
            marked = button;
    }
    if (!marked || !marked->isEnabled() || !(marked->focusPolicy() & Qt::TabFocus))
        return;
    QWidget* focus = dialog->focusWidget();
    // None chosen: the first control in the order of Tab, which the window gives them to.
    for (QWidget* next = dialog->nextInFocusChain(); !focus && next != dialog; next = next->nextInFocusChain()) {
        if (next->window() == dialog && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled()
            && next->isVisibleTo(dialog))
            focus = next;
    }
    const auto* button = qobject_cast<QAbstractButton*>(focus);
    if (button && button != marked && !qobject_cast<const QCheckBox*>(button) && !qobject_cast<const QRadioButton*>(button))
        marked->setFocus(Qt::OtherFocusReason);
}

} // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    // Set before any window is made, as the look is: a text field alone is told as holding its
    // keys, never with its viewport, and a list's row only while the list holds them.
    KeysHandedOnAccessible::installForTextViewports();
    ListWidgetAccessible::install();
}

void AppStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // Text is shown as written: a user's "<b>Ada</b> & Co" or "<!--" is not markup. This covers
    // every label, Qt's own too (tool tips, message boxes); a label that mixes markup with
    // inserted text asks for Qt::RichText itself and escapes what it inserts.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->textFormat() == Qt::AutoText)
        label->setTextFormat(Qt::PlainText);
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) || qobject_cast<QSlider*>(widget)
        || qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    if (qobject_cast<QMenu*>(widget) && WindowTranslucency::isAvailable()) {
        // Rounded menus: the corners outside the panel stay see-through.
        widget->setAttribute(Qt::WA_TranslucentBackground);
        widget->setWindowFlag(Qt::FramelessWindowHint);
    }
    if (auto* calendar = qobject_cast<QCalendarWidget*>(widget))
        polishCalendar(calendar);
    // A push button a sheet or alert shows once it is open keeps its default where it was
    // marked, as those it opened with do (keepTheDefault).
    if (auto* button = qobject_cast<QPushButton*>(widget); button && qobject_cast<QDialog*>(button->window())
                                                            && button->window()->isVisible())
        button->setAutoDefault(false);
    // A container is no stop of Tab (what it holds is); a click into it still takes the keys,
    // so that a scroll area scrolls by its keys.
    if (isContainer(widget) && widget->focusPolicy() == Qt::StrongFocus)
        widget->setFocusPolicy(Qt::ClickFocus);
    if (isCalendarGrid(widget)) {
        // A day under the pointer lights up.
        auto* grid = static_cast<QAbstractItemView*>(widget);
        grid->setMouseTracking(true);
        grid->viewport()->setAttribute(Qt::WA_Hover);
    }
    if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        // A busy bar moves by itself; the timer runs only while it is shown and busy.
        auto* timer = new QTimer(bar);
        timer->setObjectName(QStringLiteral("ovrinBusyTimer"));
        timer->setInterval(33);
        QObject::connect(timer, &QTimer::timeout, bar, [bar] {
            if (bar->isVisible() && bar->minimum() == bar->maximum())
                bar->update();
        });
        timer->start();
    }
}

void AppStyle::setTint(QWidget* widget, const QColor& tint)
{
    widget->setProperty(tintProperty, tint);
    widget->update();
}

QColor AppStyle::tintOf(const QWidget* widget)
{
    const QVariant tint = widget ? widget->property(tintProperty) : QVariant();
    return tint.isValid() ? tint.value<QColor>() : NamedColors::accentColor();
}

void AppStyle::unpolish(QWidget* widget)
{
    if (auto* bar = qobject_cast<QProgressBar*>(widget))
        delete bar->findChild<QTimer*>(QStringLiteral("ovrinBusyTimer"), Qt::FindDirectChildrenOnly);
    QProxyStyle::unpolish(widget);
}

void AppStyle::polish(QApplication* application)
{
    QProxyStyle::polish(application);
    application->installEventFilter(this);
}

void AppStyle::unpolish(QApplication* application)
{
    application->removeEventFilter(this);
    QProxyStyle::unpolish(application);
}

bool AppStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (const auto* key = static_cast<QKeyEvent*>(event); key->key() == Qt::Key_Alt)
            setAltHeld(event->type() == QEvent::KeyPress);
        else
            setAltHeld(key->modifiers() & Qt::AltModifier);
        break;
    case QEvent::WindowActivate:
        // Alt may have been let go while no window of ours had the keys (Alt+F4 on another).
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            setAltHeld(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
        break;
    case QEvent::ApplicationDeactivate:
        // Alt released in another application never reaches this one.
        setAltHeld(false);
        break;
    default:
        break;
    }
    // Before the dialog looks for a default of its own among its auto-default buttons.
    if (event->type() == QEvent::Show && !event->spontaneous())
        if (auto* dialog = qobject_cast<QDialog*>(watched))
            keepTheDefault(dialog);
    if (event->type() != QEvent::KeyPress)
        return QProxyStyle::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);

    // Return or Enter that no control took reaches the window: the focused button is pressed, as
    // Space presses it, in a sheet or an alert too. There the default answer (QDialog) takes it
    // only where the keys are on no button: on a field, a list, a check box. A text field, or a
    // control that answers Return otherwise, takes it before.
    auto* window = qobject_cast<QWidget*>(watched);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && window && window->isWindow()) {
        auto* button = qobject_cast<QAbstractButton*>(window->focusWidget());
        if (button && !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) {
            if (button->isEnabled() && !key->isAutoRepeat())
                button->click();
            return true;
        }
    }

    // A date field opens its calendar with Alt+Down or F4, as a menu button does; Qt's own
    // field opens it only for a press on its arrow, so the keys press there.
    auto* field = qobject_cast<QDateTimeEdit*>(watched);
    if (field && field->calendarPopup() && !field->isReadOnly()) {
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            QStyleOptionComboBox option;
            option.initFrom(field);
            option.editable = true;
            option.subControls = SC_All;
            const QPointF arrow = subControlRect(CC_ComboBox, &option, SC_ComboBoxArrow, field).center();
            QMouseEvent press(QEvent::MouseButtonPress, arrow, field->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(field, &press);
            return true;
        }
    }
    // A date field is one stop on the Tab road: Tab and Shift+Tab leave it at once (Qt's field
    // walks its parts first, so that what is typed after three presses lands in it), and the
    // arrows move between its parts, each chosen whole so that what is typed replaces it. Tab
    // leaves from its last part as Qt's own field does.
    if (field) {
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier)
            field->setCurrentSectionIndex(field->sectionCount() - 1);
        else if (key->key() == Qt::Key_Backtab && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
            field->setCurrentSectionIndex(0);
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && modifiers == Qt::NoModifier) {
            const bool forward = (key->key() == Qt::Key_Right) != field->isRightToLeft();
            const int part = field->currentSectionIndex() + (forward ? 1 : -1);
            if (part >= 0 && part < field->sectionCount()) {
                field->setCurrentSectionIndex(part);
                field->setSelectedSection(field->sectionAt(part));
            }
            return true;
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

void AppStyle::polish(QPalette& palette) { palette = AppLook::palette(); }

QPalette AppStyle::standardPalette() const { return AppLook::palette(); }

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent: return 10;
    case PM_ScrollBarSliderMin: return 32;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return 16;
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing: return 8;
    case PM_MenuPanelWidth: return 0;
    case PM_MenuHMargin: return 6;
    case PM_MenuVMargin: return 6;
    case PM_SubMenuOverlap: return 0;
    case PM_SliderThickness: return 22;
    case PM_SliderLength: return 18;
    case PM_SliderControlThickness: return 18;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical: return 0;
    case PM_TextCursorWidth:
        // A tinted caret draws the field's caret instead.
        if (TintedCaret::isInstalled(widget))
            return 0;
        break;
    case PM_DefaultFrameWidth:
        if (qobject_cast<const QLineEdit*>(widget))
            return 4;
        break;
    case PM_ToolTipLabelFrameWidth: return 6;
    default: break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_UnderlineShortcut:
        // An open menu shows its letters; elsewhere they show while Alt is held, as the desktop does.
        return altHeld || qobject_cast<const QMenu*>(widget) ? 1 : 0;
    case SH_MenuBar_AltKeyNavigation:
        // Alt alone does nothing, as in the desktop's own applications: it takes no keys away
        // into the menu bar. Alt with a title's letter opens that menu, F10 the first.
        return 0;
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
    case SH_ComboBox_Popup: return 1;
    case SH_ScrollBar_ContextMenu: return 0;
    case SH_ScrollView_FrameOnlyAroundContents: return 1;
    case SH_Menu_SupportsSections: return 1;
    case SH_ItemView_ShowDecorationSelected: return 1;
    default: break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    if (type == CT_PushButton) {
        if (const std::optional<ButtonStyles::Look> look = buttonLook(widget, option)) {
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            if (look->kind == Kind::agent) {
                // Exactly 26 high whatever the label; the width follows the label.
                const int text = button ? option->fontMetrics.horizontalAdvance(button->text) : size.width();
                return {text + 32, 26};
            }
            int width = size.width() + 2 * ButtonStyles::horizontalPadding(look->size);
            if (button && !button->icon.isNull() && !button->text.isEmpty())
                width += 4;
            const int minimum = look->kind == Kind::plain || look->kind == Kind::borderless ? 0 : 56;
            return {std::max(width, minimum), std::max(ButtonStyles::height(look->size), size.height() + 8)};
        }
    }
    if (type == CT_ItemViewItem && qobject_cast<const QListView*>(widget))
        return QProxyStyle::sizeFromContents(type, option, size, widget) + QSize(12, 8);
    if (type == CT_LineEdit)
        return QProxyStyle::sizeFromContents(type, option, size, widget).expandedTo({0, 28});
    if (type == CT_SpinBox) {
        // Room for the rounded field's padding, which the base style's measure leaves out.
        return QProxyStyle::sizeFromContents(type, option, size, widget).expandedTo({0, 28}) + QSize(12, 0);
    }
    if (type == CT_ComboBox)
        return QProxyStyle::sizeFromContents(type, option, size, widget).expandedTo({0, 28}) + QSize(10, 0);
    if (type == CT_MenuItem) {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator)
            return {result.width(), 9};
        return {result.width() + 8, std::max(result.height(), 26)};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                               const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // No arrow buttons: the whole bar is the groove.
            const QRect groove = bar->rect;
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const int length = horizontal ? groove.width() : groove.height();
            const int range = bar->maximum - bar->minimum;
            int sliderLength = length;
            if (range > 0) {
                sliderLength = int(double(bar->pageStep) / (range + bar->pageStep) * length);
                sliderLength = std::clamp(sliderLength, pixelMetric(PM_ScrollBarSliderMin, option, widget), length);
            }
            const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                      length - sliderLength, bar->upsideDown);
            switch (subControl) {
            case SC_ScrollBarAddLine:
            case SC_ScrollBarSubLine: return {};
            case SC_ScrollBarGroove: return groove;
            case SC_ScrollBarSlider:
                return horizontal ? QRect(groove.x() + start, groove.y(), sliderLength, groove.height())
                                  : QRect(groove.x(), groove.y() + start, groove.width(), sliderLength);
            case SC_ScrollBarSubPage:
                return horizontal ? QRect(groove.x(), groove.y(), start, groove.height())
                                  : QRect(groove.x(), groove.y(), groove.width(), start);
            case SC_ScrollBarAddPage:
                return horizontal ? QRect(groove.x() + start + sliderLength, groove.y(), length - start - sliderLength, groove.height())
                                  : QRect(groove.x(), groove.y() + start + sliderLength, groove.width(), length - start - sliderLength);
            default: break;
            }
        }
    }
    if (control == CC_ComboBox) {
        // Room for the rounded frame and the focus ring around the text, the chevron at the end.
        const QRect rect = option->rect;
        if (subControl == SC_ComboBoxArrow)
            return QRect(rect.right() - 24, rect.top(), 24, rect.height());
        if (subControl == SC_ComboBoxEditField)
            return rect.adjusted(6, 5, -26, -5);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QRect AppStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    if (element == SE_LineEditContents)
        return option->rect.adjusted(8, 1, -8, -1);
    return QProxyStyle::subElementRect(element, option, widget);
}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // Alerts show the application's symbols in the look's colours.
    switch (icon) {
    case SP_MessageBoxInformation: return Icons::symbol(QStringLiteral("info.circle.fill"), NamedColors::accentColor());
    case SP_MessageBoxWarning: return Icons::symbol(QStringLiteral("exclamationmark.triangle"), NamedColors::orange(), Icons::Weight::bold);
    case SP_MessageBoxCritical: return Icons::symbol(QStringLiteral("exclamationmark.octagon.fill"), NamedColors::red());
    case SP_MessageBoxQuestion: return Icons::symbol(QStringLiteral("questionmark.circle.fill"), NamedColors::accentColor());
    // Every menu bar asks for its overflow button's picture as it is made; Qt's own is a PNG,
    // and the first PNG read loads every image plugin, which would delay the first window.
    case SP_ToolBarHorizontalExtensionButton: return Icons::symbol(QStringLiteral("chevron.forward.2"));
    // A calendar's month arrows stand on its accent bar.
    case SP_ArrowLeft:
    case SP_ArrowRight:
        if (qobject_cast<const QCalendarWidget*>(widget))
            return Icons::symbol(icon == SP_ArrowLeft ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"),
                                 Qt::white, Icons::Weight::bold);
        break;
    default: break;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void AppStyle::drawField(const QRectF& rect, const QStyleOption* option, QPainter* painter, double radius) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool focused = (option->state & State_HasFocus) && isEnabled(option);
    const QRectF inner = rect.adjusted(focusRing - 0.5, focusRing - 0.5, -(focusRing - 0.5), -(focusRing - 0.5));
    painter->setBrush(isEnabled(option) ? option->palette.color(QPalette::Base) : NamedColors::controlBackground());
    painter->setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter->drawPath(ContinuousCorners::roundedRect(inner, radius));
    painter->restore();
    if (focused)
        drawFieldFocus(painter, rect, radius + focusRing);
}

void AppStyle::drawFieldFocus(QPainter* painter, const QRectF& rect, double radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF outer = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF inner = rect.adjusted(focusRing - 0.5, focusRing - 0.5, -(focusRing - 0.5), -(focusRing - 0.5));
    const double innerRadius = std::max(0.0, radius - focusRing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withAlpha(NamedColors::accentColor(), 0.35));
    painter->drawPath(ContinuousCorners::roundedRect(outer, radius).subtracted(ContinuousCorners::roundedRect(inner, innerRadius)));
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(NamedColors::accentColor(), 1));
    painter->drawPath(ContinuousCorners::roundedRect(inner, innerRadius));
    painter->restore();
}

void AppStyle::repaintOnFocusOf(QWidget* field, QWidget* holder)
{
    // The holder's child, so it goes with the holder; the field's focus events pass it by.
    class Repaint : public QObject {
    public:
        Repaint(QWidget* field, QWidget* holder) : QObject(holder), m_holder(holder) { field->installEventFilter(this); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
                m_holder->update();
            return QObject::eventFilter(watched, event);
        }

    private:
        QWidget* m_holder;
    };
    new Repaint(field, holder);
}

void AppStyle::setDrawsOwnFocus(QWidget* widget, bool draws)
{
    widget->setProperty(drawsOwnFocusProperty, draws);
}

bool AppStyle::drawsOwnFocus(const QWidget* widget)
{
    if (!widget)
        return true;
    if (const QVariant says = widget->property(drawsOwnFocusProperty); says.isValid())
        return says.toBool();
    // A menu bar shows the keys on its highlighted title.
    if (qobject_cast<const QMenuBar*>(widget))
        return true;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
        || qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)
        || (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget)))
        return true;
    // The bezels that draw a ring of their own (drawButtonBezel's last case).
    const std::optional<ButtonStyles::Look> look = buttonLook(widget);
    if (!look)
        return false;
    switch (look->kind) {
    case Kind::plain:
    case Kind::borderless:
    case Kind::agent:
    case Kind::borderedProminent:
    case Kind::tinted:
        return false;
    default:
        return true;
    }
}

FocusRing::Outline AppStyle::focusOutline(const QWidget* control)
{
    // A list shows its focus on its current row (a calendar on its chosen day), as this style
    // draws the row.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(control)) {
        const QModelIndex current = view->currentIndex();
        const QRect cell = current.isValid() ? view->visualRect(current).translated(view->viewport()->pos()) : QRect();
        if (!cell.isEmpty()) {
            // The row shows in the list's viewport alone.
            const QRectF shown(view->viewport()->geometry());
            if (isCalendarGrid(control))
                return {calendarDayPill(cell), calendarDayPillRadius, shown};
            if (qobject_cast<const QListView*>(control))
                return {listRowPill(cell), listRowPillRadius, shown};
            return {QRectF(cell), 4, shown};
        }
    }
    if (const auto* bar = qobject_cast<const QTabBar*>(control); bar && bar->currentIndex() >= 0)
        return {tabSegment(bar->tabRect(bar->currentIndex())), tabSegmentRadius};
    const QRectF whole(control->rect());
    if (const std::optional<ButtonStyles::Look> look = buttonLook(control)) {
        switch (look->kind) {
        case Kind::agent: return {whole, whole.height() / 2};
        case Kind::plain:
        case Kind::borderless: break;
        default: return {whole, ButtonStyles::cornerRadius(look->size)};
        }
    }
    return {whole};
}

bool AppStyle::isContainer(const QWidget* widget)
{
    if (!widget || widget->isWindow())
        return false;
    if (qobject_cast<const QAbstractScrollArea*>(widget))
        return !qobject_cast<const QAbstractItemView*>(widget) && !qobject_cast<const QTextEdit*>(widget)
               && !qobject_cast<const QPlainTextEdit*>(widget);
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()); area && area->viewport() == widget)
        return true;
    const QMetaObject* type = widget->metaObject();
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject
           || type == &QStackedWidget::staticMetaObject;
}

void AppStyle::drawButtonBezel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const std::optional<ButtonStyles::Look> look = buttonLook(widget, option);
    const ButtonStyles::Look drawn = look.value_or(ButtonStyles::Look{Kind::bordered, ButtonStyles::Size::regular, NamedColors::accentColor()});
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = ButtonStyles::cornerRadius(drawn.size);
    const bool enabled = isEnabled(option);
    const bool checked = option->state & State_On;
    switch (drawn.kind) {
    case Kind::plain:
    case Kind::borderless:
        if (checked) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(NamedColors::controlHovered());
            painter->drawPath(ContinuousCorners::roundedRect(rect, radius));
        }
        break;
    case Kind::agent: {
        // Capsule in the caller's colour, shrunk about its centre while pressed.
        QRectF capsule = rect;
        if (isPressed(option)) {
            const QPointF centre = capsule.center();
            capsule = QRectF(0, 0, capsule.width() * 0.95, capsule.height() * 0.95);
            capsule.moveCenter(centre);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? drawn.tint : withAlpha(drawn.tint, 0.5));
        painter->drawPath(ContinuousCorners::capsule(capsule));
        break;
    }
    case Kind::borderedProminent: {
        QColor fill = drawn.tint;
        if (!enabled)
            fill = withAlpha(fill, 0.4);
        else if (isPressed(option))
            fill = fill.darker(118);
        else if (isHovered(option))
            fill = fill.lighter(108);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawPath(ContinuousCorners::roundedRect(rect, radius));
        break;
    }
    case Kind::tinted: {
        const double alpha = !enabled ? 0.08 : isPressed(option) ? 0.28 : isHovered(option) ? 0.2 : 0.14;
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(drawn.tint, alpha));
        painter->drawPath(ContinuousCorners::roundedRect(rect, radius));
        break;
    }
    default: {
        QColor fill = NamedColors::simpleBackground();
        if (enabled && (isPressed(option) || checked))
            fill = NamedColors::controlHovered();
        else if (isHovered(option))
            fill = NamedColors::controlBackground();
        painter->setPen(QPen(QColor(0, 0, 0, enabled ? 38 : 20), 1));
        painter->setBrush(enabled ? fill : NamedColors::controlBackground());
        painter->drawPath(ContinuousCorners::roundedRect(rect, radius));
        if (showsFocusRing(option, widget)) {
            // Inside the bezel, in the window ring's look: a row of buttons has no room outside.
            painter->setPen(FocusRing::pen());
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(ContinuousCorners::roundedRect(rect.adjusted(1, 1, -1, -1), radius - 1));
        }
        break;
    }
    }
    painter->restore();
}

void AppStyle::drawButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return;
    const std::optional<ButtonStyles::Look> look = buttonLook(widget, option);
    const ButtonStyles::Look drawn = look.value_or(ButtonStyles::Look{Kind::bordered, ButtonStyles::Size::regular, NamedColors::accentColor()});
    const QColor colour = labelColour(drawn, option, widget);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRectF area = button->rect;
    if (drawn.kind == Kind::agent && isPressed(option)) {
        // The label shrinks with its capsule.
        const QPointF centre = area.center();
        painter->translate(centre);
        painter->scale(0.95, 0.95);
        painter->translate(-centre);
    }
    const QFontMetricsF metrics(painter->font());
    // Measured as drawn: a shortcut letter's "&" takes no room.
    const double textWidth = button->text.isEmpty() ? 0 : metrics.size(Qt::TextShowMnemonic, button->text).width();
    const bool hasIcon = !button->icon.isNull();
    const QSizeF iconSize = hasIcon ? QSizeF(button->iconSize) : QSizeF();
    const double gap = hasIcon && textWidth > 0 ? 6 : 0;
    const double total = iconSize.width() + gap + textWidth;
    double x = area.center().x() - total / 2;
    if (hasIcon) {
        const QRectF iconRect(x, area.center().y() - iconSize.height() / 2, iconSize.width(), iconSize.height());
        if (const std::optional<QString> symbol = Icons::symbolName(button->icon)) {
            const double ratio = pixelRatioOf(*painter);
            const QImage image = Icons::image(*symbol, qRound(iconSize.width() * ratio), colour,
                                              Icons::weightFor(painter->font().weight()));
            painter->drawImage(iconRect, image);
        } else {
            button->icon.paint(painter, iconRect.toRect(), Qt::AlignCenter, isEnabled(option) ? QIcon::Normal : QIcon::Disabled);
        }
        x += iconSize.width() + gap;
    }
    if (textWidth > 0) {
        painter->setPen(colour);
        painter->drawText(QRectF(x, area.top(), textWidth + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft
                              | (styleHint(SH_UnderlineShortcut, option, widget, nullptr) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic),
                          button->text);
    }
    painter->restore();
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_PanelButtonCommand:
        drawButtonBezel(option, painter, widget);
        return;
    case PE_FrameDefaultButton:
        return;
    case PE_FrameFocusRect:
        // Buttons and fields draw their own focus; the window's ring shows a list's current row
        // and a tab bar's current tab.
        if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
            || qobject_cast<const QListView*>(widget) || qobject_cast<const QTabBar*>(widget) || isCalendarGrid(widget))
            return;
        break;
    case PE_PanelLineEdit:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && frame->lineWidth > 0)
            drawField(option->rect, option, painter, fieldRadius);
        else if (frame)
            painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
        return;
    case PE_FrameLineEdit:
        return;
    case PE_PanelButtonTool: {
        const bool on = option->state & State_On;
        if (!isHovered(option) && !isPressed(option) && !on)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(isPressed(option) || on ? NamedColors::controlHovered() : NamedColors::controlBackground());
        painter->drawPath(ContinuousCorners::roundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 6));
        painter->restore();
        return;
    }
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool on = option->state & State_On;
        const bool partial = option->state & State_NoChange;
        const bool enabled = isEnabled(option);
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = element == PE_IndicatorRadioButton ? ContinuousCorners::capsule(box)
                                                                       : ContinuousCorners::roundedRect(box, 4);
        QColor accent = NamedColors::accentColor();
        if (isPressed(option))
            accent = accent.darker(115);
        if (on || partial) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(enabled ? accent : withAlpha(accent, 0.35));
            painter->drawPath(shape);
            painter->setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            const QPointF c = box.center();
            const double s = box.width() / 16;
            if (element == PE_IndicatorRadioButton) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(Qt::white);
                painter->drawEllipse(c, 3 * s, 3 * s);
            } else if (partial) {
                painter->drawLine(QPointF(c.x() - 4 * s, c.y()), QPointF(c.x() + 4 * s, c.y()));
            } else {
                QPainterPath tick;
                tick.moveTo(c.x() - 4 * s, c.y() + 0.2 * s);
                tick.lineTo(c.x() - 1.2 * s, c.y() + 3 * s);
                tick.lineTo(c.x() + 4.2 * s, c.y() - 3.2 * s);
                painter->drawPath(tick);
            }
        } else {
            painter->setPen(QPen(QColor(0, 0, 0, enabled ? (isHovered(option) ? 90 : 60) : 30), 1));
            painter->setBrush(enabled ? (isPressed(option) ? NamedColors::controlHovered() : NamedColors::simpleBackground())
                                      : NamedColors::controlBackground());
            painter->drawPath(shape);
        }
        if (showsFocusRing(option, widget)) {
            painter->setPen(QPen(withAlpha(NamedColors::accentColor(), 0.45), 3));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(element == PE_IndicatorRadioButton ? ContinuousCorners::capsule(box.adjusted(-1.5, -1.5, 1.5, 1.5))
                                                                 : ContinuousCorners::roundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 5.5));
        }
        painter->restore();
        return;
    }
    case PE_PanelMenu:
    case PE_FrameMenu: {
        if (element == PE_FrameMenu)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // An opaque menu (no compositor) is square; its corners are filled in its own colour.
        const bool seeThrough = widget && widget->testAttribute(Qt::WA_TranslucentBackground);
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(option->rect, seeThrough ? QColor(Qt::transparent) : NamedColors::simpleBackground());
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->setPen(QPen(QColor(0, 0, 0, 45), 1));
        painter->setBrush(NamedColors::simpleBackground());
        painter->drawPath(ContinuousCorners::roundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), seeThrough ? 9 : 0));
        painter->restore();
        return;
    }
    case PE_PanelItemViewRow:
        // A calendar's chosen day is a pill of its own, not a filled cell.
        if (isCalendarGrid(widget))
            return;
        break;
    case PE_PanelItemViewItem:
        if (isCalendarGrid(widget)) {
            // A day: the chosen one (where the keys are) an accent pill, one under the pointer a grey one.
            const bool selected = option->state & State_Selected;
            if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
                item && item->backgroundBrush.style() != Qt::NoBrush)
                painter->fillRect(option->rect, item->backgroundBrush);
            if (!selected && !isHovered(option))
                return;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(selected ? NamedColors::accentColor() : NamedColors::controlHovered());
            painter->drawPath(ContinuousCorners::roundedRect(calendarDayPill(option->rect), calendarDayPillRadius));
            painter->restore();
            return;
        }
        // List rows: a rounded selection inset from the edges; tables and trees keep rows.
        if (qobject_cast<const QListView*>(widget) && (option->state & State_Selected)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            const bool active = option->state & State_Active;
            painter->setBrush(option->palette.color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
            painter->drawPath(ContinuousCorners::roundedRect(listRowPill(option->rect), listRowPillRadius));
            painter->restore();
            return;
        }
        break;
    case PE_FrameTabBarBase:
        return;
    case PE_FrameTabWidget: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0, 0, 0, 30), 1));
        painter->setBrush(NamedColors::simpleBackground());
        painter->drawPath(ContinuousCorners::roundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 8));
        painter->restore();
        return;
    }
    case PE_PanelTipLabel: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0, 0, 0, 30), 1));
        painter->setBrush(NamedColors::simpleBackground());
        painter->drawPath(ContinuousCorners::roundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 6));
        painter->restore();
        return;
    }
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case CE_ItemViewItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item && isCalendarGrid(widget) && !isEnabled(option)) {
            // A day that cannot be chosen (before the first allowed one) is quiet but readable.
            QStyleOptionViewItem quiet(*item);
            quiet.palette.setColor(QPalette::Text, quietText());
            QProxyStyle::drawControl(element, &quiet, painter, widget);
            return;
        }
        break;
    case CE_PushButtonBevel:
        drawButtonBezel(option, painter, widget);
        return;
    case CE_PushButtonLabel:
        drawButtonLabel(option, painter, widget);
        return;
    case CE_ProgressBarGroove: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (!bar)
            break;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(option->rect.x(), option->rect.center().y() - 3, option->rect.width(), 6);
        painter->setPen(Qt::NoPen);
        painter->setBrush(NamedColors::controlHovered());
        painter->drawPath(ContinuousCorners::capsule(track));
        painter->restore();
        return;
    }
    case CE_ProgressBarContents: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (!bar)
            break;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(option->rect.x(), option->rect.center().y() - 3, option->rect.width(), 6);
        QColor fill = tintOf(widget);
        if (!isEnabled(option))
            fill = withAlpha(fill, 0.4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->setClipPath(ContinuousCorners::capsule(track));
        if (bar->minimum == bar->maximum) {
            // Busy: a segment a third of the track sweeps across, in time with the clock.
            const double segment = track.width() / 3;
            const double phase = (QTime::currentTime().msecsSinceStartOfDay() % 1400) / 1400.0;
            const double x = track.left() - segment + phase * (track.width() + segment);
            painter->drawPath(ContinuousCorners::capsule(QRectF(x, track.top(), segment, track.height())));
        } else {
            const double fraction = std::clamp(double(bar->progress - bar->minimum) / (bar->maximum - bar->minimum), 0.0, 1.0);
            painter->drawPath(ContinuousCorners::capsule(QRectF(track.left(), track.top(), track.width() * fraction, track.height())));
        }
        painter->restore();
        return;
    }
    case CE_ProgressBarLabel:
        return;
    case CE_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item)
            break;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            painter->save();
            painter->setPen(QPen(NamedColors::separator(), 1));
            const int y = option->rect.center().y();
            painter->drawLine(option->rect.left() + 8, y, option->rect.right() - 8, y);
            painter->restore();
            return;
        }
        QStyleOptionMenuItem copy(*item);
        const bool selected = (item->state & State_Selected) && isEnabled(option);
        if (selected) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(NamedColors::accentColor());
            painter->drawPath(ContinuousCorners::roundedRect(QRectF(option->rect).adjusted(0, 1, 0, -1), 5));
            painter->restore();
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText, QPalette::HighlightedText})
                copy.palette.setColor(role, Qt::white);
            if (const std::optional<QString> symbol = Icons::symbolName(copy.icon))
                copy.icon = Icons::symbol(*symbol, Qt::white);
        }
        // Fusion draws the text and marks; its own highlight is replaced by ours.
        copy.state &= ~State_Selected;
        painter->save();
        painter->setBrushOrigin(0, 0);
        QProxyStyle::drawControl(element, &copy, painter, widget);
        painter->restore();
        return;
    }
    case CE_MenuEmptyArea:
        return;
    case CE_ShapedFrame: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->frameShape == QFrame::NoFrame || frame->frameShape == QFrame::HLine || frame->frameShape == QFrame::VLine)
            break;
        // Views get a light hairline instead of a bevel.
        painter->save();
        painter->setPen(QPen(QColor(0, 0, 0, 36), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    case CE_TabBarTabShape: {
        // Tabs as a segmented control: the selected one a raised white segment.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF segment = tabSegment(option->rect);
        if (option->state & State_Selected) {
            painter->setPen(QPen(QColor(0, 0, 0, 30), 1));
            painter->setBrush(NamedColors::simpleBackground());
            painter->drawPath(ContinuousCorners::roundedRect(segment.adjusted(0.5, 0.5, -0.5, -0.5), tabSegmentRadius));
        } else if (isHovered(option)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(NamedColors::controlHovered());
            painter->drawPath(ContinuousCorners::roundedRect(segment, tabSegmentRadius));
        }
        painter->restore();
        return;
    }
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    switch (control) {
    case CC_ScrollBar: {
        // A thin rounded handle on a clear track, darker under the pointer.
        const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
        if (handle.isEmpty() || !isEnabled(option))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool active = (option->state & State_MouseOver) || (option->activeSubControls & SC_ScrollBarSlider);
        QRectF shape = QRectF(handle).adjusted(2, 2, -2, -2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 0, active ? 110 : 70));
        painter->drawPath(ContinuousCorners::capsule(shape));
        painter->restore();
        return;
    }
    case CC_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider || slider->orientation != Qt::Horizontal)
            break;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect handle = subControlRect(control, option, SC_SliderHandle, widget);
        const QRectF track(option->rect.left() + 2, option->rect.center().y() - 2, option->rect.width() - 4, 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(NamedColors::controlHovered());
        painter->drawPath(ContinuousCorners::capsule(track));
        QColor accent = isEnabled(option) ? NamedColors::accentColor() : withAlpha(NamedColors::accentColor(), 0.4);
        painter->setBrush(accent);
        painter->drawPath(ContinuousCorners::capsule(QRectF(track.left(), track.top(), handle.center().x() - track.left(), track.height())));
        const QRectF knob = QRectF(handle.center().x() - 9, option->rect.center().y() - 9, 18, 18);
        painter->setBrush(QColor(0, 0, 0, 30));
        painter->drawEllipse(knob.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
        painter->setPen(QPen(QColor(0, 0, 0, 45), 1));
        painter->setBrush(isPressed(option) && (option->activeSubControls & SC_SliderHandle) ? NamedColors::controlBackground()
                                                                                             : NamedColors::simpleBackground());
        painter->drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
        if (showsFocusRing(option, widget)) {
            painter->setPen(QPen(withAlpha(NamedColors::accentColor(), 0.45), 3));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(knob.adjusted(-1.5, -1.5, 1.5, 1.5));
        }
        painter->restore();
        return;
    }
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo)
            break;
        if (combo->editable) {
            drawField(option->rect, option, painter, fieldRadius);
        } else {
            QStyleOptionButton bezel;
            bezel.QStyleOption::operator=(*option);
            drawButtonBezel(&bezel, painter, nullptr);
        }
        const QRect arrow = subControlRect(control, option, SC_ComboBoxArrow, widget);
        const QColor colour = isEnabled(option) ? NamedColors::secondaryLabel() : withAlpha(NamedColors::secondaryLabel(), 0.5);
        const double ratio = pixelRatioOf(*painter);
        const int edge = 12;
        const QRectF iconRect(arrow.center().x() - edge / 2.0 - 2, arrow.center().y() - edge / 2.0, edge, edge);
        painter->drawImage(iconRect, Icons::image(QStringLiteral("chevron.down"), qRound(edge * ratio), colour, Icons::Weight::bold));
        return;
    }
    default: break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace ovrin
