#pragma once

#include <QColor>

#include <optional>

class QAbstractButton;
class QWidget;

namespace ovrin {

// The button styles of the screens, set by one call and drawn by the application's style.
// No screen draws a button itself.
class ButtonStyles {
public:
    enum class Kind {
        plain,             // no bezel, the label in its own colour
        borderless,        // no bezel, the label in the tint
        bordered,          // a light bezel
        borderedProminent, // filled with the tint, a white label
        tinted,            // a pale wash of the tint, the label in the tint
        glass,             // the newer platforms' glass: drawn as bordered
        glassProminent,    // drawn as bordered prominent
        agent,             // the Director's capsule buttons: see AgentButtonStyle
    };
    enum class Size { small, regular, large, extraLarge };

    struct Look {
        Kind kind = Kind::bordered;
        Size size = Size::regular;
        // The tint (the accent when none was given); for agent buttons, the fill.
        QColor tint;
    };

    // Styles a button; without a tint the accent colour is used.
    static void apply(QAbstractButton* button, Kind kind, Size size = Size::regular,
                      std::optional<QColor> tint = std::nullopt);
    // How a widget is to be drawn; a push button nobody styled is bordered and regular. In a
    // sheet or an alert the style draws the button marked default (QPushButton::setDefault,
    // the one Return presses there) in its prominent form and every other in its quiet form.
    static Look lookOf(const QWidget* widget);
    static bool isStyled(const QWidget* widget);

    // A kind drawn as a default (bordered and plain kinds filled), and a prominent kind drawn as
    // a button that is not the default.
    static Kind prominentForm(Kind kind);
    static Kind quietForm(Kind kind);

    // The one place where the newer platforms' styles take their earlier form.
    static Kind drawnKind(Kind kind);

    static double fontSize(Size size);
    static int height(Size size);
    static int horizontalPadding(Size size);
    static double cornerRadius(Size size);
};

} // namespace ovrin
