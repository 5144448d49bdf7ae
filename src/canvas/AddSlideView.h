#pragma once

#include "model/Slide.h"
#include "theme/Theme.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace ovrin {

// The "Add Slide" panel: five slide templates, each drawn in the theme twice side by side,
// in its own colour scheme and in the other one. Each drawing is a button: a click on it (or
// Return or Space) hands a new slide made from it to addFunction; the panel never closes
// itself and never touches a presentation.
class AddSlideView : public QWidget {
    Q_OBJECT

public:
    AddSlideView(Theme theme, std::function<void(Slide)> addFunction, QWidget* parent = nullptr);

    const Theme& theme() const { return m_theme; }
    // The templates in their own scheme, and the same in the other one.
    const QList<Slide>& templateSlides() const { return m_templateSlides; }
    const QList<Slide>& templateAltSlides() const { return m_templateAltSlides; }

    // The row captions, top to bottom.
    static QStringList captions();
    // The five templates, with fresh ids; `inverted` swaps each one's scheme.
    static QList<Slide> makeTemplates(bool inverted);
    // The slide a pick of a template gives: its blocks, arrangement and scheme under fresh
    // slide and block ids (blocks are found by id, so no two slides may share one).
    static Slide pick(const Slide& templateSlide);

    static constexpr int minimumWidth = 400;
    static constexpr int maximumHeight = 640;
    static constexpr double thumbnailRadius = 10;

private:
    Theme m_theme;
    std::function<void(Slide)> m_addFunction;
    QList<Slide> m_templateSlides;
    QList<Slide> m_templateAltSlides;
};

} // namespace ovrin
