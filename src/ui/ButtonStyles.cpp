/*
 * Keeps a button's look as dynamic properties on the widget and maps kinds and sizes to the
 * numbers for drawing it. apply writes kind, size and tint, and lookOf reads them back, so no
 * table of styled buttons is needed. The remaining functions are pure lookups that hold no state.
 */
#include "ui/ButtonStyles.h"

#include "platform/NamedColors.h"
#include "theme/SystemFont.h"

#include <QAbstractButton>
#include <QStyle>
#include <QVariant>

namespace ovrin {

namespace {

const char* const kindProperty = "ovrinButtonKind";
const char* const sizeProperty = "ovrinButtonSize";
const char* const tintProperty = "ovrinButtonTint";

} // namespace

void ButtonStyles::apply(QAbstractButton* button, Kind kind, Size size, std::optional<QColor> tint)
{
    button->setProperty(kindProperty, int(kind));
    button->setProperty(sizeProperty, int(size));
    // The accent is resolved now and stored as a plain colour, so a later change of accent reaches
    // this button only through another apply.
    button->setProperty(tintProperty, tint.value_or(NamedColors::accentColor()));
    // Makes Qt repaint the button when the pointer enters or leaves it.
    button->setAttribute(Qt::WA_Hover);
    // An agent button keeps the font it already has.
    if (kind != Kind::agent)
        button->setFont(SystemFont::font(fontSize(size), kind == Kind::borderedProminent ? QFont::Medium : QFont::Normal));
    button->updateGeometry();
    button->update();
}

ButtonStyles::Look ButtonStyles::lookOf(const QWidget* widget)
{
    Look look;
    look.tint = NamedColors::accentColor();
    if (!widget)
        return look;
    // A property never set reads as an invalid QVariant, which leaves the default from Look in
    // place.
    const QVariant kind = widget->property(kindProperty);
    if (kind.isValid())
        look.kind = Kind(kind.toInt());
    const QVariant size = widget->property(sizeProperty);
    if (size.isValid())
        look.size = Size(size.toInt());
    const QVariant tint = widget->property(tintProperty);
    if (tint.isValid())
        look.tint = tint.value<QColor>();
    return look;
}

bool ButtonStyles::isStyled(const QWidget* widget) { return widget && widget->property(kindProperty).isValid(); }

ButtonStyles::Kind ButtonStyles::prominentForm(Kind kind)
{
    switch (kind) {
    case Kind::glass: return Kind::glassProminent;
    case Kind::borderedProminent:
    case Kind::glassProminent: return kind;
    // Plain, borderless, tinted and agent kinds end here too, so quietForm does not undo this:
    // plain becomes borderedProminent, then bordered.
    default: return Kind::borderedProminent;
    }
}

ButtonStyles::Kind ButtonStyles::quietForm(Kind kind)
{
    switch (kind) {
    case Kind::borderedProminent: return Kind::bordered;
    case Kind::glassProminent: return Kind::glass;
    default: return kind;
    }
}

ButtonStyles::Kind ButtonStyles::drawnKind(Kind kind)
{
    // Glass belongs to platform versions this application does not imitate.
    switch (kind) {
    case Kind::glass: return Kind::bordered;
    case Kind::glassProminent: return Kind::borderedProminent;
    default: return kind;
    }
}

double ButtonStyles::fontSize(Size size)
{
    switch (size) {
    case Size::small: return 11;
    case Size::regular: return 13;
    case Size::large: return 15;
    case Size::extraLarge: return 17;
    }
    // Reached only by a value outside the enum, which lookOf's cast from int can yield; it gets
    // the regular size.
    return 13;
}

int ButtonStyles::height(Size size)
{
    switch (size) {
    case Size::small: return 22;
    case Size::regular: return 28;
    case Size::large: return 36;
    case Size::extraLarge: return 44;
    }
    return 28;
}

int ButtonStyles::horizontalPadding(Size size)
{
    switch (size) {
    case Size::small: return 8;
    case Size::regular: return 12;
    case Size::large: return 18;
    case Size::extraLarge: return 22;
    }
    return 12;
}

double ButtonStyles::cornerRadius(Size size)
{
    switch (size) {
    case Size::small: return 6;
    case Size::regular: return 7;
    case Size::large: return 10;
    case Size::extraLarge: return 12;
    }
    return 7;
}

} // namespace ovrin
