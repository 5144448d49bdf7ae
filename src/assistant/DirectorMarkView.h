#pragma once

#include <QWidget>

namespace ovrin {

// The application's monochrome mark as the Director panels show it: 60 x 60, stretched to
// the square, at 20 % opacity.
class DirectorMarkView : public QWidget {
    Q_OBJECT
public:
    static constexpr int edge = 60;
    static constexpr double opacity = 0.2;

    explicit DirectorMarkView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ovrin
