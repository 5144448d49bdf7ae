/*
 * Gives the application its fonts, style, palette and application-wide helpers in one call.
 * palette() builds its colours afresh from NamedColors; AppStyle also returns it as its standard
 * palette and starts a calendar's colours from it, so a change there reaches further than apply().
 */
#include "ui/AppLook.h"

#include "platform/NamedColors.h"
#include "theme/FontRegistry.h"
#include "theme/SystemFont.h"
#include "ui/AppStyle.h"
#include "ui/DialogButtonRows.h"
#include "ui/FocusIndicator.h"
#include "ui/OwnedWindows.h"
#include "ui/TextUndoKeys.h"

#include <QApplication>

namespace ovrin {

// The fonts are registered before the application font is chosen, so that a shipped family can be
// found by then. The application takes ownership of the new style.
void AppLook::apply(QApplication& application)
{
    // The one start-up registration; after a late call it makes Qt list the fonts again, or
    // fails loudly.
    FontRegistry::shared().ensureRegistered();
    application.setStyle(new AppStyle);
    application.setPalette(palette());
    application.setFont(SystemFont::font(SystemFont::Style::body));
    FocusIndicator::install(application);
    TextUndoKeys::install(application);
    OwnedWindows::install(application);
    DialogButtonRows::install(application);
}

QPalette AppLook::palette()
{
    QPalette palette;
    const QColor text = NamedColors::label();
    const QColor window = NamedColors::windowBackground();
    const QColor base = NamedColors::simpleBackground();
    const QColor accent = NamedColors::accentColor();
    // Disabled text is the label colour at alpha 90 of 255, about 35 %, so it fades into whatever
    // lies behind it.
    const QColor disabledText = QColor(text.red(), text.green(), text.blue(), 90);
    // Each role is written for all three groups, as widgets read the group that matches their
    // state; a role set for one group alone would keep Qt's default in the others.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Base, disabled ? NamedColors::controlBackground() : base);
        palette.setColor(group, QPalette::AlternateBase, NamedColors::groupedBackground());
        palette.setColor(group, QPalette::Text, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Button, base);
        palette.setColor(group, QPalette::ButtonText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Highlight, disabled ? NamedColors::controlHovered() : accent);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, accent);
        palette.setColor(group, QPalette::LinkVisited, accent.darker(115));
        palette.setColor(group, QPalette::PlaceholderText, NamedColors::placeholder());
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Light, Qt::white);
        palette.setColor(group, QPalette::Midlight, NamedColors::controlBackground());
        palette.setColor(group, QPalette::Mid, NamedColors::controlHovered());
        palette.setColor(group, QPalette::Dark, NamedColors::gray());
        palette.setColor(group, QPalette::Shadow, QColor(0, 0, 0, 60));
    }
    // Must follow the loop, which gives the inactive group the full accent. AppStyle fills a
    // list's selected row from this entry when the row is not in an active window, so the
    // selection looks paler there.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, accent.lighter(130));
    return palette;
}

} // namespace ovrin
