/*
 * Shows a stack of widgets under a header with the top page's title and a Back button. m_titles
 * and m_pages grow and shrink together, one title to a page, so the depth is read off the titles.
 * The constructor, push and pop change both first and then call update, which brings the header in
 * line.
 */
#include "launcher/LauncherNavigationStack.h"

#include "platform/Icons.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ovrin {

LauncherNavigationStack::LauncherNavigationStack(QWidget* root, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("launcherNavigationStack"));
    m_back = new QPushButton(Icons::symbol(QStringLiteral("chevron.left")), tr("Back"), this);
    m_back->setObjectName(QStringLiteral("navigationBack"));
    ButtonStyles::apply(m_back, ButtonStyles::Kind::borderless);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("navigationTitle"));
    m_title->setFont(SystemFont::font(SystemFont::Style::title2));
    m_pages = new QStackedWidget(this);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 8);
    header->setSpacing(8);
    header->addWidget(m_back);
    header->addWidget(m_title, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_pages, 1);
    connect(m_back, &QPushButton::clicked, this, &LauncherNavigationStack::pop);

    // The first widget added to a QStackedWidget becomes the current one, so the root needs no
    // setCurrentWidget.
    m_pages->addWidget(root);
    m_titles.append(title);
    update();
}

void LauncherNavigationStack::push(QWidget* page, const QString& title)
{
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    m_titles.append(title);
    update();
}

void LauncherNavigationStack::pop()
{
    // The root stays, so m_titles is never empty and constLast stays valid.
    if (m_titles.size() < 2)
        return;
    // With three pages, the one at index 2 goes and index 1 shows.
    QWidget* page = m_pages->widget(m_pages->count() - 1);
    m_pages->removeWidget(page);
    // removeWidget does not delete. Deletion waits for the event loop, as the page may itself have
    // asked to go back.
    page->deleteLater();
    m_titles.removeLast();
    m_pages->setCurrentIndex(m_pages->count() - 1);
    update();
}

QWidget* LauncherNavigationStack::currentPage() const { return m_pages->currentWidget(); }

// Hides QWidget::update: inside this class the name refreshes the header, not the painting.
void LauncherNavigationStack::update()
{
    m_title->setText(m_titles.constLast());
    m_back->setVisible(m_titles.size() > 1);
    Q_EMIT depthChanged();
}

} // namespace ovrin
