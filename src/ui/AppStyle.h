#pragma once

#include "ui/FocusRing.h"

#include <QProxyStyle>

namespace ovrin {

// The application's one style, over Fusion: a light, modern look for every standard control
// (rounded fields with an accent focus ring, thin scroll bars, rounded menus) and the
// button styles of ButtonStyles. Screens never draw standard controls themselves. Labels show
// their text as plain text unless they ask for rich text.
class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    AppStyle();

    // The colour a control draws in where it would use the accent (a progress bar's fill);
    // the accent unless a tint was set.
    static void setTint(QWidget* widget, const QColor& tint);
    static QColor tintOf(const QWidget* widget);

    // Whether `widget` shows its keyboard focus itself: a text field by its frame (or the one its
    // holder draws), a check box, radio button, slider or bordered button by the ring this style
    // draws, a menu bar by its highlighted title; setDrawsOwnFocus overrides this (a control
    // whose own drawing shows where the keys are sets it true; a text field with neither frame
    // nor holder, a blank in a sentence, sets it false). Every other control is ringed by
    // FocusIndicator.
    static bool drawsOwnFocus(const QWidget* widget);
    static void setDrawsOwnFocus(QWidget* widget, bool draws);

    // Whether `widget` only holds other widgets: a scroll area (not a list or text view) or
    // its viewport, a plain widget or frame. A container is no stop of Tab and shows no ring.
    static bool isContainer(const QWidget* widget);

    // The shape this style draws a control in, which its keyboard focus ring runs round: a
    // list's current row, a tab bar's current segment, a button's bezel, else the control's
    // rectangle.
    static FocusRing::Outline focusOutline(const QWidget* control);

    // A text field whose frame a holder draws (a capsule or box round a frameless field) shows
    // the keys as this style's own fields do: while the field has them the holder draws the
    // accent edge and its halo along the inside of its shape, `rect` with corners of `radius`.
    static void drawFieldFocus(QPainter* painter, const QRectF& rect, double radius);
    // Draws `holder` again whenever `field` takes or gives up the keys.
    static void repaintOnFocusOf(QWidget* field, QWidget* holder);

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void polish(QApplication* application) override;
    void unpolish(QApplication* application) override;
    void polish(QPalette& palette) override;
    QPalette standardPalette() const override;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;

    // Installed on the application: the keys every standard control answers alike (Return that
    // no control took pressing the focused button, outside sheets and alerts, which press their
    // default; Alt showing the shortcut letters; a date field's calendar keys), and a sheet or
    // alert keeping its default where it was marked and opening with the keys on it rather than
    // on another button.
    bool eventFilter(QObject* watched, QEvent* event) override;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

private:
    void drawButtonBezel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawButtonLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawField(const QRectF& rect, const QStyleOption* option, QPainter* painter, double radius) const;
};

} // namespace ovrin
