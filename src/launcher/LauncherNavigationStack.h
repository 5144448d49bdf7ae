#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace ovrin {

// A page of the launcher with its navigation: the title of the page on top, a Back button
// once a page was pushed onto the root, and the pages themselves. A pushed page is made anew
// by its pusher; going back deletes it.
class LauncherNavigationStack : public QWidget {
    Q_OBJECT

public:
    LauncherNavigationStack(QWidget* root, const QString& title, QWidget* parent = nullptr);

    // Shows `page` above the current one; the stack takes ownership.
    void push(QWidget* page, const QString& title);
    // Back to the page below; nothing at the root.
    void pop();

    int depth() const { return m_titles.size(); }
    QString title() const { return m_titles.constLast(); }
    QWidget* currentPage() const;
    QPushButton* backButton() const { return m_back; }

Q_SIGNALS:
    void depthChanged();

private:
    void update();

    QList<QString> m_titles;
    QLabel* m_title;
    QPushButton* m_back;
    QStackedWidget* m_pages;
};

} // namespace ovrin
